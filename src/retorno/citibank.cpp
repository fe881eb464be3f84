#include "retorno/citibank.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "retorno/industrial.h"
#include "retorno/itau.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

// The company's code at 18-37 is also kept as a number; the title key at
// 48-62 is taken as read; other costs (189-201) add to the fee; a
// collateralised account credits on the occurrence date.
Leitura Citibank() {
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 37, "Código da empresa"})
      .Mais("detalhe", {Col("CODIGO_EMPRESA_BANCO"), 18, 37, "Código da empresa", Reading::Digits})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 65, 76, "Nosso número"})
      .Mais("detalhe", {Col("VALOR_DESPESA"), 189, 201, "Outras despesas", Reading::Amount, 2})
      .Com("detalhe", {Col("DATA_CREDITO"), 296, 301, "Data do crédito", Reading::DateDdMmYy})
      .Com("detalhe", {Entrada::Motivos, 302, 321, "Motivos da ocorrência"})
      .ComRegra("detalhe", CreditoCaucionado)
      .TambemComo("detalhe", {"7", "8"});
}

}  // namespace

// None of the codes (06: 01 to 05, 07; 10: 09 to 14; 15: 08; 17: 01 to 04, 09,
// 11, 15, 16, 18, 19, 22 to 34, 38, 39, 41, 43, 44, 46 to 50, 52) is described
// until its text is taken from Citibank's return manual: a reason gives no
// text rather than a guessed one.
const TabelaMotivos& MotivosCitibank() {
  static const TabelaMotivos tabela({});
  return tabela;
}

std::vector<Importador> ImportadoresCitibank() {
  return {
      Importador{"ex_importa_retorno_cobranca_citibank",
                 "o Banco CitiBank",
                 "o CitiBank.",
                 {.nome = 745, .titulo = kTituloComoLido, .conta = 745, .liquida = 745},
                 {{{1}, std::nullopt, Citibank()}},
                 MotivosCitibank}
          .Resumo("chave do título como lida, sem consulta do título"),
  };
}

}  // namespace cobranca::retorno
