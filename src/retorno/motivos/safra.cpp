// Banco Safra, Cobrança CNAB 400, arquivo retorno: the reason of a refused entry
// or instruction, one three-character code at 105-107 ("000" to "099"). None is
// described here until its text is taken from Safra's return manual, so a
// reason gives no text rather than a guessed one.
#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosSafra() {
  static const TabelaMotivos tabela({}, 3);
  return tabela;
}

}  // namespace cobranca::retorno
