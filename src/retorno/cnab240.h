// The FEBRABAN CNAB 240 return of the collection service, segments T and U, for
// any bank. One event spans two records: segment T opens the row and identifies
// the title, segment U completes it with dates and amounts. Itaú (341) has
// positions of its own, and layout index 1 its own nosso número.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// Segments T and U as every bank but Itaú writes them, for layout index 0.
Leitura RetornoCnab240();

// Collateralised collection credits on the occurrence date, else on the date a
// header kept as DATA_CREDITO (read by `data`; zeros are none): the batch's in
// CNAB 240, the file's in the CNAB 400 records dated like Banco do Brasil's.
void CreditoCaucionadoNaOcorrencia(RegistroLido& r, std::optional<double> (*data)(std::string_view));

std::vector<Importador> ImportadoresCnab240();

}  // namespace cobranca::retorno
