// The CNAB 400 returns of Banco Votorantim (655), Banco do Nordeste (004),
// Banco Rural (453) and Banco Cruzeiro do Sul (229): the common market
// detail, each bank reading its own positions of it. Nordeste and Rural
// report their errors as a row of flags, one position a reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// Banco Votorantim, Cobrança CNAB 400, retorno: the reasons at 367-374, read
// as two-character codes (occurrences 03, 15, 16, 17, 18) and as
// four-character instruction codes (occurrences 24, 25, 57).
const TabelaMotivos& MotivosVotorantim();
const TabelaMotivos& MotivosVotorantimInstrucoes();
// Banco do Nordeste, Cobrança CNAB 400, retorno: the error flags at 280-356,
// flag p standing for the error code p ("01" to "77").
const TabelaMotivos& MotivosNordeste();
// Banco Rural, Cobrança CNAB 400, retorno: the error flags at 334-394, flag p
// standing for the code p ("01" to "61").
const TabelaMotivos& MotivosRural();

// The codes of a row of flags: "01" for a "1" at its first position, "02" at
// its second, and so on, in order ("1010" gives "0103").
std::string CodigosDosIndicadores(std::string_view indicadores);

std::vector<Importador> ImportadoresVotorantim();

}  // namespace cobranca::retorno
