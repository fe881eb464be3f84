// Banco do Brasil CNAB 400 in its CBR641 form, for agreements (convênios) of
// seven digits: a detail record of type 7 and, for entries, a fine record of
// type 5. The base layout and its members (the 40-character address variant
// and the receivables fund that sends the same records as type 1).
#pragma once

#include <string_view>
#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_brasil.
const Layout& RemessaBrasil();

// The family: the base, brasil_cbr641_7pos and fidcs_exodus.
const std::vector<const Layout*>& MembrosBrasil();

// The column's first character is "S" in either case (an acceptance "Sim").
Condition PrimeiraLetraS(std::string_view column);

// Banco do Brasil's block of agency prefix (4), its digit, account (8) and its
// digit from `first` on, as Sicoob writes it too: `conta` names the account's
// columns (the account, or the client code at the cooperative).
std::vector<Field> PrefixoEConta(int first, const char* conta, const char* digito, const char* rotulo);

}  // namespace cobranca::layouts
