// Banco ABC Brasil CNAB 400 (bank 246): the common market layout of Banco
// Industrial's frame, with the title number of a correspondent bank (Itaú
// 341, Bradesco 237) that collects the title. abc_brasil numbers its records
// from the remittance rows; abc_brasilv2 numbers them itself and adds the
// guarantor (type 5) and invoice (type 4) records of Banco Industrial.
//
// The generic correspondent layout (cnab400_correspondente.h) is a member of
// abc_brasil.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_abc_brasil: the reference of the family.
const Layout& RemessaAbcBrasil();

// Detail 90-107 of abc_brasil: with a fine, its code "2", the percentage with
// four decimals and "01"; without, blanks.
std::vector<Field> MultaAbc();
// The portfolio is "6" (the bank's own number goes in the record).
Condition CarteiraSeis();

// What the later members change alike: the title's bank at 140-142 for every
// bank, the portfolio's two instructions at 157-160, and the file's own
// counter at 395-400 of the details and the trailer.
Layout& ComBancoInstrucoesEContador(Layout& layout);

// abc_brasil and abc_brasilv2, for the catalogue.
const std::vector<const Layout*>& LayoutsAbc();

}  // namespace cobranca::layouts
