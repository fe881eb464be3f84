// The CNAB 400 return of HSBC (399), Cobrança Registrada: the common market
// detail with HSBC's number of the title at 63-73, the account at 25-35 as its
// remittance writes it, the credit on the occurrence date and one error code
// at 302-303 that describes a settlement (06) only.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

std::vector<Importador> ImportadoresHsbc();

}  // namespace cobranca::retorno
