// The return of the Credit Partners fund: the Bradesco CNAB 400 record with the
// fund's own fields. Its titles are found by the fund's identifier (189-197),
// else by the nosso número among Itaú's titles (341); no account is looked up.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// The fund's reasons at 378-385, four two-character codes.
const TabelaMotivos& MotivosCreditPartners();

std::vector<Importador> ImportadoresCreditPartners();

}  // namespace cobranca::retorno
