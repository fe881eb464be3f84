// Small helpers of the return routines' statements.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "db/query.h"

namespace cobranca::retorno {

// Binds a key or a number read from a file: whole numbers as integers.
inline void DefineNumero(db::Param& p, double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9e15) p.SetInteger(static_cast<int64_t>(v));
  else p.SetFloat(v);
}

// SQL that reads a text column as a number only when it holds nothing but digits,
// so one account number written with a dash never fails the whole statement.
// `coluna` is the code's own expression, never input.
inline std::string ComoNumero(std::string_view coluna) {
  std::string c(coluna);
  return "TO_NUMBER(DECODE(KORAX.SO_NUMERO(" + c + "), " + c + ", " + c + ", NULL))";
}

}  // namespace cobranca::retorno
