// Banco Real (356): a CNAB 400 layout of its own on the detail form's
// Q_ArquivoReal, without a guard, each row a detail and a message record
// (type 8) with the interest per day and the protest instruction.
#pragma once

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_real.
const Layout& RemessaReal();

}  // namespace cobranca::layouts
