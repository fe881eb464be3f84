// Sicoob (bank 756) in either format, by the layout index: 0 the FEBRABAN
// CNAB 240 with Sicoob's values (the reference's Sicoob member and what this
// export changes of it), 1 Sicoob's own CNAB 400.
#pragma once

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_sicoob.
const Layout& RemessaSicoob();

}  // namespace cobranca::layouts
