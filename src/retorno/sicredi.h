// The CNAB 400 return of Sicredi (bank 748): a first pass finds the
// beneficiary code in the trailer and asks before it imports a file of an
// account other than the screen's; the fee records are skipped, and titles
// are looked up within the file's account.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// Sicredi, Manual do Beneficiário, Cobrança CNAB 400, arquivo retorno: header,
// detail (type 1), trailer.
Leitura RetornoSicredi400();

std::vector<Importador> ImportadoresSicredi();

}  // namespace cobranca::retorno
