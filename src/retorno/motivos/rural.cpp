// Banco Rural, Cobrança CNAB 400, arquivo retorno: the 61 error flags at
// 334-394, whatever the occurrence. Only the flags whose texts are at hand are
// described (1, 2, 3, 5 and 10); the others give no text until they are taken
// from the bank's return manual.
#include "retorno/votorantim.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosRural() {
  static const TabelaMotivos tabela(
      {
          {kQualquerOcorrencia, "01", "CÓDIGO MOEDA INVÁLIDO"},
          {kQualquerOcorrencia, "02", "CÓDIGO MOEDA INVÁLIDO PARA SEGURO - REAIS"},
          {kQualquerOcorrencia, "03", "CÓDIGO MOEDA / MORA INCONSISTENTES"},
          {kQualquerOcorrencia, "05", "PROIBIDO PROTESTAR - TÍTULO NÃO VENCIDO"},
          {kQualquerOcorrencia, "10", "CONTRATO PROIBIDO PARA ESTA CARTEIRA"},
      },
      2, Separador::AntesDeCadaDescricao);
  return tabela;
}

}  // namespace cobranca::retorno
