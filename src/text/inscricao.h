// The inscription of a person or a company at the Receita Federal: a CPF (11
// digits) or a CNPJ (14 characters). Since July 2026 a new CNPJ may carry
// upper-case letters in its first twelve characters (12.ABC.345/01DE-35); its
// two check digits stay digits. Every place that writes, compares or looks up
// an inscription uses these routines, so that the letters are never lost.
#pragma once

#include <string>
#include <string_view>

namespace cobranca::text {

// The inscription as typed or stored, reduced to its letters and digits, the
// letters upper-cased: "12.abc.345/01de-35" gives "12ABC34501DE35". A label
// "CPF" before or after the digits of a CPF ("CPF 123.456.789-09") is no part
// of it and is dropped, as the stored payers have always been read.
std::string NormalizaInscricao(std::string_view texto);

// 11 digits with the CPF's check digits.
bool CpfValido(std::string_view inscricao);
// 14 characters, the first 12 digits or upper-case letters and the last 2 the
// check digits, each character worth its ASCII code minus 48 (a digit its
// value, A 17, B 18...): a numeric CNPJ checks exactly as it always did.
bool CnpjValido(std::string_view inscricao);
// A valid CPF or CNPJ, as normalised (no punctuation, upper case).
bool InscricaoValida(std::string_view inscricao);

}  // namespace cobranca::text
