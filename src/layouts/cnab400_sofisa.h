// Banco Sofisa (637) CNAB 400 and 444: the common market layout of Banco
// Industrial's frame with Sofisa's header, the correspondent bank's number at
// 63-70, the payer's and guarantor's addresses in letters and digits only, and
// the NF-e access key after the detail (401-444) for accounts on CNAB 444.
// sofisav2 adds the fine fields and the guarantor's address (type 5);
// sofisav2_sacador is version 2 without the guarantor's inscription and
// record, and sofisav3_sacador names the correspondent bank in the header.
// Every one numbers its records with its own counter.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_sofisa, _sofisav2, _sofisav2_sacador and _sofisav3_sacador.
const std::vector<const Layout*>& LayoutsSofisa();

}  // namespace cobranca::layouts
