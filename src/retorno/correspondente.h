// The CNAB 400 return of the correspondent-bank collection systems, which a
// group of smaller banks answer in: correspondente_autbank reads it for the
// bank of the return batch and is the reference; Banco ABC Brasil (246),
// Daycoval (707), Fibra (224), Sofisa (637), Rendimento (633) and Prosper
// (638) read variants of it.
#pragma once

#include <vector>

#include "retorno/importador.h"

namespace cobranca::retorno {

// The reference detail: the company's identification at 18-37, the title and
// account keys the remittance wrote at 38-62, the bank's number at 63-70, the
// occurrence 109-110 and its date, the fee 176-188, the amount paid 254-266,
// the interest 267-279, up to four reasons at 378-385, the credit date
// 386-391 and the record's number 395-400.
Leitura RetornoCorrespondente400();

std::vector<Importador> ImportadoresCorrespondente();

}  // namespace cobranca::retorno
