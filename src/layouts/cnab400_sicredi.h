// Sicredi CNAB 400 (bank 748): the detail followed by the boleto message
// (type 2), the guarantor (type 6) and the discount (type 7) records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_sicrediv1 and the older ex_gera_remessa_cobranca_sicredi.
const std::vector<const Layout*>& LayoutsSicredi();

// The message in four lines of 80 characters, as a memo box of that width
// breaks it: at the text's own line breaks, and at the last blank that keeps a
// line within 80 (a longer word is cut at 80). Blank lines are dropped, the
// first four kept, each filled with blanks to 80.
std::string QuatroLinhasDe80(std::string_view mensagem);

}  // namespace cobranca::layouts
