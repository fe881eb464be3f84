// The CNAB 400 return of Citibank (745). Citibank answers with the title key
// its remittance wrote, so the title is taken as read, and sends its events in
// records of type "1", "7" or "8", as BIC does.
#pragma once

#include <string>
#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// Citibank, Cobrança CNAB 400, arquivo retorno: the reasons at 302-321, up to
// ten two-character codes for the occurrences 06, 10, 15 and 17.
const TabelaMotivos& MotivosCitibank();

std::vector<Importador> ImportadoresCitibank();

}  // namespace cobranca::retorno
