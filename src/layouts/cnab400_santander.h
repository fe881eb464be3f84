// Banco Santander CNAB 400 (bank 033, the former Banespa portfolios included):
// the layout of the transmission code in two fields, its version 2.0 with the
// code whole, and the Banespa layout.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_santander, _santanderV2_0 and _banespa.
const std::vector<const Layout*>& LayoutsSantander();

}  // namespace cobranca::layouts
