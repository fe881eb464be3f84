// Banco Fibra (224) CNAB 400: the common market layout of Banco Industrial's
// frame with Fibra's header and company code, the bank's number at 63-74 and
// the numbers the remittance rows carry. fibra_v3 moves our number to 71-83
// and sends the title's bank; fibra_v4 adds the correspondent's number, the
// fine fields and the invoice record (type 4), numbering every record with its
// own counter; fibra_v5 is version 4 with the guarantor's inscription.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_fibra, _fibra_v3, _fibra_v4 and _fibra_v5.
const std::vector<const Layout*>& LayoutsFibra();

}  // namespace cobranca::layouts
