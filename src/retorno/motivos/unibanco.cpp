// Unibanco, Cobrança Registrada CNAB 400, arquivo retorno: up to three reason
// codes at 380-385, one table for every occurrence (05, 07 to 13, 15, 16, 18,
// 20, 21, 23, 24, 26, 27, 30, 32 to 39, 41 to 44, 46, 48, 53, 57, 58, 60, 61 and
// 99). None is described here until its text is taken from Unibanco's return
// manual, so a reason gives no text rather than a guessed one.
#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosUnibanco() {
  static const TabelaMotivos tabela({});
  return tabela;
}

}  // namespace cobranca::retorno
