// The CNAB 400 return of Banco Bradesco and the members that read the same
// record for receivables funds and factoring companies, each declared as the
// Bradesco reference plus its differences: positions, the bank code each
// routine gets, the movement rule and the reason table.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// Bradesco, Cobrança CNAB 400, arquivo retorno: header, detail (type 1), credit
// split (type 3) and trailer.
Leitura RetornoBradesco400();

std::vector<Importador> ImportadoresBradesco();

}  // namespace cobranca::retorno
