// The CNAB 400 return of BIC Banco (320): the common market detail with the
// company's code at 18-27 (also kept as a number), BIC's number of the title at
// 127-134, one reason code at 135-136 and the credit date at 293-298, its
// events in records of type "1", "7" or "8". The settlements (06, 07, 08 and
// 15) move the account, whatever the instruction configuration says.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

std::vector<Importador> ImportadoresBic();

}  // namespace cobranca::retorno
