// Banco Votorantim, Cobrança CNAB 400, arquivo retorno: the reasons at
// 367-374. The two-character codes of a refused entry (03), a write-off (15),
// a refused instruction (16), a data change (17) and a refused change (18),
// and the four-character instruction codes of occurrences 24 and 25, are not
// described until their texts are taken from the bank's return manual: a code
// gives no text rather than a guessed one. Occurrence 57 carries the
// instruction the bank did not carry out.
#include "retorno/votorantim.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosVotorantim() {
  static const TabelaMotivos tabela({}, 2, Separador::AntesDeCadaDescricao);
  return tabela;
}

const TabelaMotivos& MotivosVotorantimInstrucoes() {
  static const TabelaMotivos tabela(
      {
          {57, "1156", "NÃO PROTESTAR"},
          {57, "2261", "DISPENSAR JUROS/COMISSÃO DE PERMANÊNCIA"},
      },
      4, Separador::AntesDeCadaDescricao);
  return tabela;
}

}  // namespace cobranca::retorno
