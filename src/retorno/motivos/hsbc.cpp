// HSBC, Cobrança Registrada CNAB 400, arquivo retorno: the error code at
// 302-303 (01 to 99), described for a settlement (06) only; one code, so its
// text is the whole reason. Only the text of 01 is at hand: the others give no
// text until they are taken from HSBC's return manual, rather than a guessed one.
#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosHsbc() {
  static const TabelaMotivos tabela({
      {6, "01", "Valor do desconto não informado/inválido"},
  });
  return tabela;
}

}  // namespace cobranca::retorno
