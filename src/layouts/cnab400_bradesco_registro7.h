// Bradesco-based layouts that follow every detail with the address of the
// guarantor (sacador/avalista) named on the bank account, a record of type 7,
// and number their records themselves.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_bradesco_sacador_registro7, _qi_quata, _uy3 and _bocombbm.
const std::vector<const Layout*>& Registro7Bradesco();

}  // namespace cobranca::layouts
