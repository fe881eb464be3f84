// The CNAB 400 return of Banco Fibra (224): the common market detail of Banco
// Industrial's frame with Fibra's company code (18-29), its number (63-70),
// the credit date at 296-301 and up to ten reasons at 302-321. (fibrav3 and
// fibrav4 read the correspondent-bank layout.)
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

std::vector<Importador> ImportadoresFibra();

}  // namespace cobranca::retorno
