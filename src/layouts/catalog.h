// Every remittance layout of the library, by the export name the host and the
// bank configuration use, and the one entry every layout export goes through.
#pragma once

#include <string_view>
#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

const std::vector<const Layout*>& Layouts();

// By exact, case-sensitive export name; null when there is none.
const Layout* FindLayout(std::string_view export_name);

// Writes the remittance of the layout named, with the generation context
// behind the one pointer the host passes (the address of a variable that holds
// the remittance detail form).
void GeraRemessa(std::string_view export_name, void* contexto);

}  // namespace cobranca::layouts
