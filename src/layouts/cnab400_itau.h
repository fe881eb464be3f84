// Banco Itaú CNAB 400, with its 444-character variant that carries the NF-e
// access key (the January 2000 layout), the same layout for a portfolio pledged
// through Itaú (caução de recebíveis), and the older layout that walks the
// detail form's Itaú query instead of the remittance rows.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_itau_jan00, _ubspactual and _itau.
const std::vector<const Layout*>& LayoutsItau();

}  // namespace cobranca::layouts
