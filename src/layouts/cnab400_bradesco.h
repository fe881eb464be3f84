// Bradesco CNAB 400, with its CNAB 444 variant that carries the NF-e access key:
// the reference of the largest family of CNAB 400 members, which declare
// themselves as this layout plus their differences.
#pragma once

#include <string_view>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_bradesco.
const Layout& RemessaBradesco();

// The our-number rule of the detail (positions 71-82) on a column: the value
// upper-cased and trimmed; twelve zeros when that is empty, "." or "0",
// otherwise A(12) of it.
Cell NossoNumeroBradesco(std::string_view column);

}  // namespace cobranca::layouts
