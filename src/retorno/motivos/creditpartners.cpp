// The Credit Partners fund's return reasons. Its file is the "FATURIZACAO"
// layout in a later version than Factoring NA's, and the codes the two share
// (refused entries, 03: 01 to 05, 07 to 26, 28, 32, 33; refused instructions,
// 39: 01 to 25, 27, 30, 31, 34) read alike. The fund's other codes (03: 36 to
// 43, 46, 50, 51, 52, 55, 60, 61; 39: 44, 45; 42: 56 to 59; 75: 53, 54; 05:
// 62) give no text until it is taken from the fund's return manual: a reason
// gives no text rather than a guessed one.
#include "retorno/creditpartners.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosCreditPartners() {
  static const TabelaMotivos tabela(MotivosFactoringNa().entradas(), 2, Separador::AntesDeCadaDescricao);
  return tabela;
}

}  // namespace cobranca::retorno
