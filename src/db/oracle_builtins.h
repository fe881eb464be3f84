// Oracle SQL built-in functions (NVL, DECODE, TO_CHAR, TRUNC, SUBSTR, ...) as
// pure functions on Values, so that statements written for the home database
// run unchanged on the embedded one.
//
// They follow Oracle's rules rather than SQLite's:
//   - an empty text is null, and a text result that would be empty is null
//     (NVL alone returns its second argument as it is, so NVL(x,'') stays "");
//   - lengths and positions count characters (code points), not bytes;
//   - numbers are decimal: doubles are taken at 15 significant digits before
//     rounding, and whole results come back as Integer;
//   - dates are day numbers (days since 1899-12-30); date results are DateTime;
//   - the session's national settings are Brazilian: 'D' writes ',' and 'G'
//     writes '.', month and day names are Portuguese, dates read and write as
//     DD/MM/YYYY. TO_CHAR(n) without a picture writes '.': the connection puts
//     in the decimal character its session has set (sqlite_functions.cpp).
// Errors throw std::runtime_error carrying an Oracle-style message
// ("ORA-01722: invalid number").
#pragma once

#include <vector>

#include "db/value.h"

namespace cobranca::db {

using BuiltinFn = Value (*)(const Value* args, int argc);

struct BuiltinDef {
  const char* name;  // upper case
  int min_args;
  int max_args;  // -1: any number
  BuiltinFn fn;
};

const std::vector<BuiltinDef>& OracleBuiltins();

}  // namespace cobranca::db
