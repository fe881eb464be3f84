// The CNAB 400 return of Unibanco (409), Cobrança Registrada: the common market
// detail with Unibanco's number of the title at 63-72, agency, account and
// digit as the company's code at 18-28, other costs beside the fee, the credit
// on the occurrence date and up to three reason codes at 380-385.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

std::vector<Importador> ImportadoresUnibanco();

}  // namespace cobranca::retorno
