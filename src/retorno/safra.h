// The CNAB 400 return of Banco Safra (422): one detail record, read by the
// safra member and by safrav1, which also dates the event's operation. The
// reason of a refused entry or instruction is one three-character code at
// 105-107.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// Safra, Cobrança CNAB 400, arquivo retorno: the common market detail of
// Banco Industrial's frame with Safra's company identification (18-31), its
// number without the digit (63-70), the reason (105-107), the other costs
// (189-201) beside the fee and the credit date (296-301).
Leitura RetornoSafra400();

std::vector<Importador> ImportadoresSafra();

}  // namespace cobranca::retorno
