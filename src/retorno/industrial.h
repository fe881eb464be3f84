// The CNAB 400 returns of Banco Industrial do Brasil (604), Banco Pine (643),
// Banestes (021) and Banco Paulista (611): one detail record of the common
// market layout, each bank reading its own positions of it.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// The detail every member reads: occurrence 109-110, its date 111-116, the
// fee 176-188, the amount paid 254-266, the record's number 395-400, and the
// keys the remittance wrote into the company's field (account 38-47, title
// 48-62); header and trailer carry nothing the import needs.
Leitura RetornoIndustrial400();

std::vector<Importador> ImportadoresIndustrial();

}  // namespace cobranca::retorno
