// Banco do Brasil, Cobrança CBR643 (convênios de 7 posições), arquivo retorno:
// the "natureza do recebimento" (positions 87-88 of the type 7 record), whose
// meaning depends on the comando (occurrence). The system's own texts where it
// quotes them, the bank's published descriptions for the other codes.
#include "retorno/motivos/motivos.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace cobranca::retorno {

namespace {

// The same codes with the same meaning for every occurrence of the group.
struct Grupo {
  // The occurrence (comando) codes that share this group's reasons; each becomes its own set of
  // entries.
  std::initializer_list<int> ocorrencias;
  // Code and description pairs. Like ocorrencias, this only refers to its braced array, so a Grupo
  // stays valid only within the full expression that builds it, here the call to Expande.
  std::initializer_list<std::pair<const char*, const char*>> codigos;
};

// Flattens the groups into one list of entries by crossing each occurrence of a group with each of
// its codes. Example: the baixa group, with 3 occurrences (9, 10, 20) and 12 codes, gives 36
// entries.
std::vector<Motivo> Expande(std::initializer_list<Grupo> grupos) {
  std::vector<Motivo> entradas;
  // Entries come out group by group, then occurrence by occurrence, then in the order the codes
  // are written. The occurrence sets of the groups below do not overlap, so no occurrence and code
  // pair is emitted twice.
  for (const Grupo& g : grupos)
    for (int ocorrencia : g.ocorrencias)
      for (const auto& [codigo, descricao] : g.codigos) entradas.push_back({ocorrencia, codigo, descricao});
  // The table below expands to 154 entries: 5 for occurrence 2, 76 for 3, 35 for the five
  // liquidation occurrences, 36 for the baixas and 2 for 72.
  return entradas;
}

}  // namespace

// A function-local static is built once, on the first call; C++ makes that initialization
// thread-safe, and every call returns the same table.
const TabelaMotivos& MotivosBrasil() {
  // Entries exist only for occurrences 2, 3, 5 to 10, 15, 20 and 72; any other occurrence has no
  // entries here. Codes are written as two-character strings, so "01" and "1" are different codes.
  // Codes 46 and 47 of the baixas carry the same text under separate codes.
  static const TabelaMotivos tabela(Expande({
      // 02 entrada confirmada: como o título chegou
      {{2},
       {
           {"00", "Por meio Magnético/Teletransmissao"},
           {"11", "Por Via Convencional"},
           {"16", "Por Alteração de Código do Cedente"},
           {"17", "Por Alteração da Variação"},
           {"18", "Por Alteração da Carteira"},
       }},
      // 03 entrada rejeitada: motivo da recusa
      {{3},
       {
           {"01", "Identificacao invalida"},
           {"02", "Variacao da carteira invalida"},
           {"03", "valor dos juros por um dia inválido"},
           {"04", "valor do desconto inválido"},
           {"05", "Especie de titulo invalida para carteira/variação"},
           {"06", "espécie de valor invariável inválido"},
           {"07", "prefixo da agência usuária inválido"},
           {"08", "Valor do titulo/apolice invalido"},
           {"09", "data de vencimento inválida"},
           {"10", "fora do prazo/só admissível na carteira"},
           {"11", "inexistência de margem para desconto"},
           {"12", "o banco não tem agência na praça do sacado"},
           {"13", "razões cadastrais"},
           {"14", "sacado interligado com o sacador (só admissível em cobrança simples- cart. 11 e 17)"},
           {"15", "Titulo sacado contra órgão do Poder Público (só admissível na carteira 11 e sem ordem de protesto)"},
           {"16", "Titulo preenchido de forma irregular"},
           {"17", "Titulo rasurado"},
           {"18", "Endereço do sacado não localizado ou incompleto"},
           {"19", "Código do cedente inválido"},
           {"20", "Nome/endereço do cliente não informado (ECT)"},
           {"21", "Carteira inválida"},
           {"22", "Quantidade de valor variável inválida"},
           {"23", "Faixa nosso-numero excedida"},
           {"24", "Valor do abatimento inválido"},
           {"25", "Novo número do título dado pelo cedente inválido (Seu número)"},
           {"26", "Valor do IOF de seguro inválido"},
           {"27", "Nome do sacado/cedente inválido"},
           {"28", "Data do novo vencimento inválida"},
           {"29", "Endereço não informado"},
           {"30", "Registro de título já liquidado (carteira 17-tipo 4)"},
           {"31", "Numero do borderô inválido"},
           {"32", "Nome da pessoa autorizada inválido"},
           {"33", "Nosso número já existente"},
           {"34", "Numero da prestação do contrato inválido"},
           {"35", "percentual de desconto inválido"},
           {"36", "Dias para fichamento de protesto inválido"},
           {"37", "Data de emissão do título inválida"},
           {"38", "Data do vencimento anterior à data da emissão do título"},
           {"39", "Comando de alteração indevido para a carteira"},
           {"40", "Tipo de moeda inválido"},
           {"41", "Abatimento não permitido"},
           {"42", "CEP/UF inválido/não compatíveis (ECT)"},
           {"43", "Código de unidade variável incompatível com a data de emissão do título"},
           {"44", "Dados para debito ao sacado inválidos"},
           {"45", "Carteira/variação encerrada"},
           {"46", "Convenio encerrado"},
           {"47", "Titulo tem valor diverso do informado"},
           {"48", "Motivo de baixa invalido para a carteira"},
           {"49", "Abatimento a cancelar não consta do título"},
           {"50", "Comando incompatível com a carteira"},
           {"51", "Código do convenente invalido"},
           {"52", "Abatimento igual ou maior que o valor do titulo"},
           {"53", "Titulo já se encontra na situação pretendida"},
           {"54", "Titulo fora do prazo admitido para a conta 1"},
           {"55", "Novo vencimento fora dos limites da carteira"},
           {"56", "Titulo não pertence ao convenente"},
           {"57", "Variação incompatível com a carteira"},
           {"58", "Impossível a variação única para a carteira indicada"},
           {"59", "Titulo vencido em transferência para a carteira 51"},
           {"60", "Titulo com prazo superior a 179 dias em variação única para carteira 51"},
           {"61", "Titulo já foi fichado para protesto"},
           {"62", "Alteração da situação de debito inválida para o código de responsabilidade"},
           {"63", "DV do nosso número inválido"},
           {"64", "Titulo não passível de débito/baixa – situação anormal"},
           {"65", "Titulo com ordem de não protestar – não pode ser encaminhado a cartório"},
           {"67", "Titulo/carne rejeitado"},
           {"69", "Valor/Percentual de Juros Inválido"},
           {"70", "Título já se encontra isento de juros"},
           {"71", "Código de Juros Inválido"},
           {"72", "Prefixo da Ag. cobradora inválido"},
           {"80", "Nosso numero inválido"},
           {"81", "Data para concessão do desconto inválida. Gerada nos seguintes casos: 11 - erro na data do desconto; 12 - data do desconto anterior à data de emissão"},
           {"82", "CEP do sacado inválido"},
           {"83", "Carteira/variação não localizada no cedente"},
           {"84", "Titulo não localizado na existência"},
           {"99", "Outros motivos"},
       }},
      // 05, 06, 07, 08 e 15 liquidações: natureza da liquidação
      {{5, 6, 7, 8, 15},
       {
           {"01", "Liquidação Normal"},
           {"02", "Liquidação por Conta"},
           {"03", "Liquidação por Saldo"},
           {"04", "Liquidação com Cheque a Compensar"},
           {"05", "liquidação de título sem registro (carteira 7 tipo 4)"},
           {"07", "Liquidação na Apresentação"},
           {"09", "Liquidação em Cartório"},
       }},
      // 09, 10 e 20 baixas: natureza da baixa
      {{9, 10, 20},
       {
           {"00", "Solicitada pelo Cliente"},
           {"15", "Por protesto do título"},
           {"18", "por alteração da carteira"},
           {"19", "débito automático"},
           {"31", "liquidado anteriormente"},
           {"32", "habilitado em processo"},
           {"33", "Incobrável por Nosso Intermédio"},
           {"34", "transferido para créditos em liquidação"},
           {"46", "por alteração da variação"},
           {"47", "por alteração da variação"},
           {"51", "acerto"},
           {"90", "Automática"},
       }},
      // 72 transferência de carteira
      {{72},
       {
           {"00", "Transferencia de titulo de Cobrança Simples para Descontada"},
           {"52", "Reembolso de titulo Vendor ou Descontado"},
       }},
  }));
  // The reference stays valid until the program ends, so callers may keep it.
  return tabela;
}

}  // namespace cobranca::retorno
