// FEBRABAN CNAB 240 for collection: one lot of segments P, Q and R per row,
// with the particulars of Banco do Brasil (1), Sicoob (756) and Itaú (341).
#pragma once

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_cnab240.
const Layout& RemessaCnab240();

}  // namespace cobranca::layouts
