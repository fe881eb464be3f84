// Caixa, Cobrança Bancária SIGCB CNAB 400, arquivo retorno: the reason code
// (the last two characters of 80-82). The codes Caixa returns there are 01, 02,
// 08, 09, 10, 12, 13, 20, 21, 22, 45, 49, 50, 54 to 59, 76, 77 and 81 to 84;
// none is described here until its text is taken from Caixa's manual, so a
// reason gives no text rather than a guessed one.
#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosCaixa() {
  static const TabelaMotivos tabela({});
  return tabela;
}

}  // namespace cobranca::retorno
