// Factoring companies' CNAB 400 files, in their two shapes of their own:
//
// - "FATURIZACAO" (pseudo bank "999", the layout's version at 381-385):
//   ex_gera_remessa_cobranca_factoring_na, and creditpartners, its member with
//   the fund's title identifier, an invoice record (type 4) and a fine record
//   (type 3), numbered by its own counter;
// - the short header (the company's code in eight digits at 33-40, the detail's
//   number in five digits at 396-400): ex_gera_remessa_cobranca_zfac, and its
//   members trend_bank (cut to the width of every field, details counted by the
//   file) and kobold (the open amount, and the title number with a check digit
//   the database works out).
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// The five layouts, for the catalogue.
const std::vector<const Layout*>& LayoutsFactoring();

}  // namespace cobranca::layouts
