// The statements of the remittance detail form: the remittance rows every layout
// generator writes from, and the bank, company and account configuration.
#pragma once

namespace cobranca::remessa::sql {

// Parameters CODIGO_BANCO (the batch's bank) and SEQUENCIAL_REMESSA (the batch).
extern const char* const kRemessaCNAB400;
// Parameters CODIGO_BANCO and SEQUENCIAL_CONTA (0 or null: any account of the bank).
extern const char* const kBanco;
// Parameter EMPRESA.
extern const char* const kParametros;
// Parameter SEQUENCIAL_CONTA.
extern const char* const kContaCorrente;

}  // namespace cobranca::remessa::sql
