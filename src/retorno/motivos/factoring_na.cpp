// The factoring company's return reasons: one list of codes 01 to 25 shared by
// refused entries (occurrence 03) and refused instructions (occurrence 39), each
// group with codes of its own; code 12 reads differently in the two.
#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

// Built once, on the first call, as a function-local static and returned by reference for the
// program's life, so callers may keep the reference and the descriptions' string_views, which
// point at literals. Width 2 and the default separator AntesDeCadaCodigo apply here, while
// MotivosCreditPartners copies these same entries with AntesDeCadaDescricao instead.
const TabelaMotivos& MotivosFactoringNa() {
  // Procura returns the first entry that matches both occurrence and code, and no entry here uses
  // a wildcard, so a code reads only under the occurrence it is listed for: 06 gives text under 39
  // but none under 03. With this separator an unmatched code after a matched one still adds ", ":
  // the field "0106" under 03 gives "CEP Inválido, ", while "0601" gives just "CEP Inválido"
  // because nothing had been added before the unknown code.
  static const TabelaMotivos tabela({
      // 03 entrada rejeitada
      {3, "01", "CEP Inválido"},
      {3, "02", "Estado Inválido"},
      {3, "03", "Título já Baixado"},
      {3, "04", "Título já Liquidado"},
      {3, "05", "CPF ou CNPJ Inválido"},
      {3, "07", "Nosso Número Duplicado"},
      {3, "08", "Valor de Abatimento Inválido"},
      {3, "09", "Título em Cartório"},
      {3, "10", "Registro Duplicado"},
      {3, "11", "Título já Cadastrado"},
      {3, "12", "Código de Ocorrência Inválido"},
      {3, "13", "Valor Inválido"},
      {3, "14", "Data de Vencimento Inválida"},
      {3, "15", "Data de Emissão Inválida"},
      {3, "16", "Dados do Sacado Inválidos"},
      {3, "17", "Dados do Desconto Inválidos"},
      {3, "18", "Prazo de Protesto Inválido"},
      {3, "19", "Protesto Emitido"},
      {3, "20", "Protesto não Permitido"},
      {3, "21", "Dados do Sacador Avalista Inválidos"},
      {3, "22", "Número Inválido"},
      {3, "23", "Título não Cadastrado"},
      {3, "24", "Banco Inválido"},
      {3, "25", "Abatimento + Desconto Maior que o Valor do Título"},
      {3, "26", "Título não Aceito para a Operação"},
      {3, "28", "Sacado Proibido de Operar"},
      {3, "32", "DANFE Inválido"},
      {3, "33", "Homologação de Pré-Impresso não Realizada"},
      // 39 instrução rejeitada
      {39, "01", "CEP Inválido"},
      {39, "02", "Estado Inválido"},
      {39, "03", "Título já Baixado"},
      {39, "04", "Título já Liquidado"},
      {39, "05", "CPF ou CNPJ Inválido"},
      {39, "06", "Nosso Número Inválido"},
      {39, "07", "Nosso Número Duplicado"},
      {39, "08", "Valor de Abatimento Inválido"},
      {39, "09", "Título em Cartório"},
      {39, "10", "Registro Duplicado"},
      {39, "11", "Título já Cadastrado"},
      {39, "12", "Código da Instrução/Ocorrência Inválido"},
      {39, "13", "Valor Inválido"},
      {39, "14", "Data de Vencimento Inválida"},
      {39, "15", "Data de Emissão Inválida"},
      {39, "16", "Dados do Sacado Inválidos"},
      {39, "17", "Dados do Desconto Inválidos"},
      {39, "18", "Prazo de Protesto Inválido"},
      {39, "19", "Protesto Emitido"},
      {39, "20", "Protesto não Permitido"},
      {39, "21", "Dados do Sacador Avalista Inválidos"},
      {39, "22", "Número Inválido"},
      {39, "23", "Título não Cadastrado"},
      {39, "24", "Banco Inválido"},
      {39, "25", "Abatimento + Desconto Maior que o Valor do Título"},
      {39, "27", "Instrução não Permitida para a Conta"},
      {39, "30", "Título já Vencido"},
      {39, "31", "Prazo de Prorrogação Inválido"},
      {39, "34", "Instrução não Autorizada pela Agência Bancária"},
  });
  // Any other occurrence, such as 02 or 06, finds no entry, and its reasons yield an empty text.
  return tabela;
}

}  // namespace cobranca::retorno
