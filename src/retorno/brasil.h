// The CNAB 400 returns dated the Banco do Brasil way (header date at 95-100,
// credit date at 176-181, costs at 182-201): Banco do Brasil's CBR643 with its
// type 7 records, and the members that read the same record as type 1 (the
// FIDCS EXODUS fund, Sicoob's CNAB 400, whose CNAB 240 reads as FEBRABAN's).
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// Banco do Brasil, Cobrança CBR643 (convênios de 7 posições), arquivo retorno:
// header, detail (type 7) and trailer.
Leitura RetornoBrasil400();

std::vector<Importador> ImportadoresBrasil();

}  // namespace cobranca::retorno
