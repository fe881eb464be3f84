// Bradesco CNAB 400, with its CNAB 444 variant that carries the NF-e access key:
// the reference of the largest family of CNAB 400 members, which declare
// themselves as this layout plus their differences.
#pragma once

#include <string>
#include <string_view>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_bradesco.
const Layout& RemessaBradesco();

// The beneficiary identification of the detail (positions 21-37), worked out
// on the first row: a zero, the three-digit portfolio, agency, account and its
// digit (17 characters).
Source BeneficiarioBradesco();

// The our-number rule of the detail (positions 71-82) on a column: the value
// upper-cased and trimmed; twelve zeros when that is empty, "." or "0",
// otherwise A(12) of it.
Cell NossoNumeroBradesco(std::string_view column);
// The first half of that rule: the column trimmed is empty, "." or "0".
Condition NossoNumeroVazio(std::string_view column);

// A discounted portfolio (collection type 2) whose instruction is not only an
// abatement sends the abatement together with the discount (positions 180-218).
Condition DescontoComAbatimento();
// VALOR_DESCONTO plus VALOR_ABATIMENTO: both arrive as digits in cents.
double DescontoMaisAbatimento(const Row& r);
// That sum as plain digits.
Source SomaDescontoAbatimento();

}  // namespace cobranca::layouts
