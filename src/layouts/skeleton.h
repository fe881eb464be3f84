// The parts of a record that every layout of a family shares, so that a layout
// declares only its own fields:
//
//   Cnab400Header({
//       {27, 46, "Código da empresa", N(Col("CODIGO_EMPRESA_BANCO"))},
//       ...
//   })
//
// CNAB 400 (the frame of every CNAB 400 member): the header opens with "0",
// "1", "REMESSA", "01" and "COBRANCA" (1-26) and ends with its number
// "000001" (395-400); the trailer is "9", blanks and its number.
// CNAB 240 (FEBRABAN): every record opens with the bank, the lot and the
// record type (1-8); a detail segment goes on with its number in the lot,
// its letter, a blank and the movement code (9-17).
#pragma once

#include <string>
#include <vector>

#include "layouts/record.h"

namespace cobranca::layouts {

// A CNAB 400 header record: the opening, `fields` (27-394) and "000001".
Record Cnab400Header(std::vector<Field> fields);
// A CNAB 400 trailer record: "9", blanks (2-394) and `numero` (395-400).
Record Cnab400Trailer(Cell numero);

// A CNAB 240 record of the lot `lote` ("0000", "0001", "9999") and type
// `tipo`: the opening (1-8), then `fields` from 9 on.
Record Cnab240Record(std::string name, const char* lote, const char* tipo, std::vector<Field> fields);
// A CNAB 240 detail segment of lot "0001": the opening and 9-17, then
// `fields` from 18 on.
Record Cnab240Segment(std::string name, const char* letra, std::vector<Field> fields);

}  // namespace cobranca::layouts
