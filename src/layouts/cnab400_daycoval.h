// Banco Daycoval CNAB 400 (bank 707), for its own titles and those it collects
// through a correspondent bank: the common market detail of Banco Industrial's
// frame with Daycoval's header, the correspondent's our number and bank use
// for portfolio 4, and the invoice record (type 4) after every title that has
// an invoice. Its versions: v1 sends the abatement with the discount and no
// interest, 102018 names the guarantor as beneficiary and the correspondent's
// our number by the title's bank, v2 is 102018 with the discount of v1.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_daycoval, _daycovalv1, _daycoval_102018 and _daycovalv2.
const std::vector<const Layout*>& LayoutsDaycoval();

}  // namespace cobranca::layouts
