// The CNAB 400 layouts whose header carries "01600" and "BPI" at 101-108:
// Citibank (745), HSBC (399), Unibanco (409) and BIC (320, with a second
// record, type 2, after every detail). Each is a layout of its own built from
// the blocks they share.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_citibank, _hsbc, _unibanco and _bic.
const std::vector<const Layout*>& LayoutsCitibank();

}  // namespace cobranca::layouts
