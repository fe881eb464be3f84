#include "retorno/indusval.h"

#include <optional>

#include "retorno/industrial.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

// The bank's reason codes (51 to 83 at 334-335) are read into the row's reason
// field undecoded: no description of them is at hand.
const TabelaMotivos& MotivosIndusval() {
  static const TabelaMotivos tabela({});
  return tabela;
}

// The title key is the one the remittance wrote after the account key (48-62);
// the title is looked up under Banco ABC Brasil (246), its correspondent.
Leitura Indusval() {
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 37, "Identificação da empresa"})
      .Com("detalhe", {Col("IDENTIFICACAO_EMPRESA"), 18, 37, "Identificação da empresa"})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 82, "Nosso número"})
      .Com("detalhe", {Col("DATA_CREDITO"), 315, 320, "Data do crédito", Reading::DateDdMmYy})
      .Com("detalhe", {Entrada::Motivos, 334, 335, "Motivo da ocorrência"});
}

}  // namespace

std::vector<Importador> ImportadoresIndusval() {
  return {Importador{"ex_importa_retorno_cobranca_indusval",
                     "o Indusval",
                     "o Abc Brasil.",
                     {653, 246, 653, 653},
                     {{{1}, std::nullopt, Indusval()}},
                     MotivosIndusval}
              .Resumo("nosso número em 63-82")};
}

}  // namespace cobranca::retorno
