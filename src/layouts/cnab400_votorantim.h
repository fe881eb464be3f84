// The CNAB 400 layouts of Banco Votorantim (655, a compressed detail), Banco
// do Nordeste (004), Banco Rural (453) and the two correspondent layouts with
// an almost empty header, Prosper and Cruzeiro do Sul. Each is a layout of its
// own, CNAB 400 only, numbered by the remittance rows, built from the blocks
// they share (the drawee's address, the title's dates and amounts).
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_votorantim, _banconordeste, _rural, _prosper and _cruzeirodosul.
const std::vector<const Layout*>& LayoutsVotorantim();

}  // namespace cobranca::layouts
