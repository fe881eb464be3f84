// BIC Banco, Cobrança CNAB 400, arquivo retorno: one reason code at 135-136
// (08, 12 to 19 and 99). None is described here until its text is taken from
// BIC's return manual, so a reason gives no text rather than a guessed one.
#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosBic() {
  static const TabelaMotivos tabela({});
  return tabela;
}

}  // namespace cobranca::retorno
