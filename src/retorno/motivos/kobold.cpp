// The factoring companies that return Itaú's CNAB 400 record with a reason of
// four characters at 302-305: Kobold's codes (for any occurrence) and
// TrendBank's (for refused entries, 03, write-offs, 27, and instructions, 32),
// in each company's own words. Only the descriptions known from the companies'
// layouts are listed; a code without one gives no text.
#include "retorno/motivos/motivos.h"

#include <initializer_list>
#include <utility>

namespace cobranca::retorno {

const TabelaMotivos& MotivosKobold() {
  static const TabelaMotivos tabela(
      {
          {kQualquerOcorrencia, "0002", "Código do registro de detalhe inválido"},
          {kQualquerOcorrencia, "0008", "\tNosso número inválido"},
          {kQualquerOcorrencia, "0113", "\tSacado com limite de crédito ultrapassado *"},
          {kQualquerOcorrencia, "9001", "\tNome do arquivo inválido *"},
      },
      4);
  return tabela;
}

const TabelaMotivos& MotivosTrendBank() {
  static const TabelaMotivos tabela = [] {
    const std::pair<std::string_view, std::string_view> textos[] = {
        {"0000", "Instrução Aprovada"},
        {"0002", "Código do Registro de Detalhe Inválido"},
        {"0007", "Código da empresa inválido"},
        {"0109", "Códido do registro de detalhe inválido"},
        {"9013", "Título já existente com o código informado"},
    };
    std::vector<Motivo> entradas;
    for (int ocorrencia : {3, 27, 32})
      for (const auto& [codigo, descricao] : textos) entradas.push_back({ocorrencia, codigo, descricao});
    return TabelaMotivos(std::move(entradas), 4);
  }();
  return tabela;
}

}  // namespace cobranca::retorno
