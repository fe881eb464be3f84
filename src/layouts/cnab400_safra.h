// Banco Safra CNAB 400 (bank 422): a layout of its own whose trailer carries
// the count and total of the titles, and its versions: v1 with the fine
// instructions and the discount sent together with the abatement, v2 with the
// abatement of an entry in a record of its own (type 6) and its own record
// counter, v3 with the fine sent at 206-218 instead of being spread over the
// daily interest.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_safra, _safrav1, _safrav2 and _safrav3.
const std::vector<const Layout*>& LayoutsSafra();

// Detail 174-192 of a member that sends the abatement with the discount: the
// discount date (the due date when there is none but an amount to send) and
// VALOR_DESCONTO plus VALOR_ABATIMENTO.
std::vector<Field> DescontoSomadoAoAbatimento();

}  // namespace cobranca::layouts
