// The CNAB 400 return of Banco Santander and of its former Banespa portfolios:
// one record, read by the Santander member and by the Banespa one (no account
// number, its own movement rule). Neither decodes reasons.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// Santander, Cobrança CNAB 400 posições, arquivo retorno: header, detail (type 1), trailer.
Leitura RetornoSantander400();

std::vector<Importador> ImportadoresSantander();

}  // namespace cobranca::retorno
