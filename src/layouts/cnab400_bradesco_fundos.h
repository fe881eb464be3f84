// Receivables funds, factoring companies and correspondent banks that take the
// Bradesco CNAB 400 file with small changes of their own. Each member is the
// Bradesco layout plus its differences.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_bradesco_factoring, _sulinvest, _vale_cred, _athena,
// _sifra_bradesco, _sifra_opiniao and _bradesco_sacador.
const std::vector<const Layout*>& FundosBradesco();

// ex_gera_remessa_cobranca_bradesco_sacador: the guarantor (or the company)
// in the detail's last block and the street alone as the payer's address.
const Layout& RemessaBradescoSacador();

// Detail 335-394 of bradesco_sacador: the guarantor's CPF/CNPJ and name, the
// company's name when the account prints no guarantor.
Field SacadorAvalistaPreenchido();

// Positions 395-400 numbered by the file itself: the record's number in the
// file, so the trailer holds the number of records.
Field NumeroProprio();

}  // namespace cobranca::layouts
