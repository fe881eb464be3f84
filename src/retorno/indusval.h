// The CNAB 400 return of Banco Indusval (653): the common market detail of the
// Banco Industrial family's reading, with the bank's number of the title at
// 63-82 and the credit date at 315-320.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

std::vector<Importador> ImportadoresIndusval();

}  // namespace cobranca::retorno
