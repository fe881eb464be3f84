// The CNAB 400 return of Banco Itaú (the January 2000 layout) and the members
// that read the same record: Voiter's (another bank code, its own reasons), the
// pledged portfolio's (UBS Pactual) and two factoring companies' (Kobold,
// TrendBank: a detail of their own, four-character reasons), each declared as
// the Itaú reference plus its differences.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// Itaú, Cobrança CNAB 400, arquivo retorno: header, detail (type 1) and trailer.
Leitura RetornoItau400();

std::vector<Importador> ImportadoresItau();

// Collateralised collection (COBRANCA_CAUCIONADA 1) credits on the occurrence
// date: DATA_CREDITO becomes the record's DATA_MOVIMENTO.
void CreditoCaucionado(RegistroLido& r);

}  // namespace cobranca::retorno
