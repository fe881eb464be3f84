// Banco Rendimento (633) CNAB 400 and the banks that take variants of its
// common market layout: Intercap (630), Banco Indusval (653, bank code "037"
// in the detail) and Voiter (653, Itaú's record shape). rendimento_v2 adds the
// fine fields and the Banco Industrial family's guarantor (type 5) and invoice
// (type 4) records, numbered with its own counter; the others take the
// numbers the remittance rows carry.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_rendimento: the family's reference.
const Layout& RemessaRendimento();

// The five layouts of the family, for the catalogue.
const std::vector<const Layout*>& LayoutsRendimento();

}  // namespace cobranca::layouts
