// The generic correspondent-bank CNAB 400 layout, ex_gera_remessa_cobranca_
// correspondente_autbank: Banco ABC Brasil's layout steered by the batch's
// bank. Banks 212 and 623 write their own number and the fine in 63-107 and
// the bank's name in the header; bank 212 adds after every detail a notice
// (type 2) that the credit is assigned to Banco Original. Every record is
// numbered with the file's own counter.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

const std::vector<const Layout*>& LayoutsCorrespondente();

}  // namespace cobranca::layouts
