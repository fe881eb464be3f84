// Banco Pine, Cobrança CNAB 400, arquivo retorno: up to twenty-five reason codes
// at 302-351, one table for every occurrence (codes 02 to 31, 33, 34, 49 to 52,
// 86, 87, 88, 98 and 99). None is described here until its text is taken from
// Pine's manual, so a reason gives no text rather than a guessed one.
#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosPine() {
  static const TabelaMotivos tabela({});
  return tabela;
}

}  // namespace cobranca::retorno
