// The rows of the Banco Real layout (Q_ArquivoReal of the remittance detail
// form): the remittance rows of the batch, each value in the form and width
// the Banco Real layout writes it, and the numbers of a file of two records a row.
#pragma once

#include <string>

namespace cobranca::remessa::sql {

// Parameters CODIGO_BANCO (the batch's bank) and SEQUENCIAL_REMESSA (the batch).
const std::string& ArquivoReal();

}  // namespace cobranca::remessa::sql
