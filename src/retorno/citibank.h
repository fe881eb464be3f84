// The CNAB 400 returns of Citibank (745) and of the banks read the same way
// (HSBC, Unibanco and BIC as they are added). Citibank answers with the title
// key its remittance wrote, so the title is taken as read, and sends its
// events in records of type "1", "7" or "8".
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
