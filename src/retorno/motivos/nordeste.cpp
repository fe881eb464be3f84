// Banco do Nordeste, Cobrança CNAB 400, arquivo retorno: the error flags at
// 280-356, whatever the occurrence. Only the codes whose texts are at hand are
// described (01 to 03 and 77); the others give no text until they are taken
// from the bank's return manual.
#include "retorno/votorantim.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosNordeste() {
  static const TabelaMotivos tabela(
      {
          {kQualquerOcorrencia, "01", "Falta valor do IOC"},
          {kQualquerOcorrencia, "02", "Não permite desconto / abatimento"},
          {kQualquerOcorrencia, "03", "Código do serviço inválido"},
          {kQualquerOcorrencia, "77", "Dias vencidos superior ao prazo de devolução"},
      },
      2, Separador::AntesDeCadaDescricao);
  return tabela;
}

}  // namespace cobranca::retorno
