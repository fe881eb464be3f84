// Decimal arithmetic on amounts carried in doubles.
//
// Amounts are decimal numbers on the home database; here a double carries them,
// so 0.1 + 0.2 arrives as 0.30000000000000004 and 1.005 as 1.00499999999999989.
// Each routine first takes the double at 15 significant digits -- the decimal
// it stands for -- and then works on decimal digits, so rounding agrees with
// the database's. Rounding is half away from zero.
//
// Non-finite input throws std::invalid_argument.
#pragma once

#include <string>

namespace cobranca::text {

// Decimal digits of |v| * 10^places rounded to a whole number: no sign, no
// leading zeros, "0" for zero. ScaledDigits(12.5, 2) = "1250".
std::string ScaledDigits(double v, int places);

// v rounded (or truncated toward zero) to `places` decimal places; negative
// places round to tens, hundreds... The result is the double nearest to the
// decimal result, and never negative zero.
double RoundDecimal(double v, int places);
double TruncDecimal(double v, int places);

// Plain decimal text of v: no exponent, no trailing zeros, "-" for negatives.
// DecimalText(0.1 + 0.2) = "0.3", DecimalText(1e-6) = "0.000001".
std::string DecimalText(double v);

}  // namespace cobranca::text
