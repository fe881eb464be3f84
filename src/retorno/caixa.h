// The CNAB 400 return of Caixa Econômica Federal (SIGCB): the layout of the
// six-digit beneficiary code, whose header gives the account number, and the
// one of seven-digit codes, declared on it.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// Caixa, Cobrança Bancária SIGCB CNAB 400, arquivo retorno: header, detail (type 1), trailer.
Leitura RetornoCaixa400();

std::vector<Importador> ImportadoresCaixa();

}  // namespace cobranca::retorno
