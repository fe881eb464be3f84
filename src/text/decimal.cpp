#include "text/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace cobranca::text {

namespace {

// |value| = digits * 10^exponent, digits without leading or trailing zeros
// ("0" with exponent 0 for zero).
struct Decimal {
  bool negative = false;
  std::string digits = "0";
  int exponent = 0;
};

Decimal ToDecimal(double v) {
  if (!std::isfinite(v)) throw std::invalid_argument("not a finite number");
  Decimal d;
  if (v == 0) return d;
  d.negative = v < 0;
  // Scientific with 14 decimals gives exactly 15 significant digits,
  // correctly rounded: d.dddddddddddddde+XX.
  char buf[40];
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, 14);
  *r.ptr = '\0';
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits += *p;  // whatever the locale's point is
  }
  int exp10 = std::atoi(p + 1) - 14;
  size_t last = digits.find_last_not_of('0');
  exp10 += static_cast<int>(digits.size() - 1 - last);
  digits.erase(last + 1);
  d.digits = std::move(digits);
  d.exponent = exp10;
  return d;
}

enum class Mode { kRound, kTrunc };

// Digits of |d| * 10^places made whole by `mode`.
std::string ScaleToWhole(const Decimal& d, int places, Mode mode) {
  if (d.digits == "0") return "0";
  const long long shift = static_cast<long long>(d.exponent) + places;
  if (shift >= 0) return d.digits + std::string(static_cast<size_t>(shift), '0');
  const long long keep = static_cast<long long>(d.digits.size()) + shift;
  if (keep < 0) return "0";
  std::string head = d.digits.substr(0, static_cast<size_t>(keep));
  const bool up = mode == Mode::kRound && d.digits[static_cast<size_t>(keep)] >= '5';
  if (up) {
    size_t i = head.size();
    while (i > 0 && head[i - 1] == '9') head[--i] = '0';
    if (i == 0) {
      head.insert(head.begin(), '1');
    } else {
      ++head[i - 1];
    }
  }
  size_t first = head.find_first_not_of('0');
  return first == std::string::npos ? "0" : head.substr(first);
}

double ParseDouble(const std::string& text) {
  double out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec == std::errc::result_out_of_range) {
    if (text.find("e-") != std::string::npos) return 0.0;
    return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return out;
}

double ToWholeThenBack(double v, int places, Mode mode) {
  const Decimal d = ToDecimal(v);
  // Nothing beyond the requested place: the value is its own result.
  if (static_cast<long long>(d.exponent) + places >= 0) {
    return v == 0 ? 0.0 : ParseDouble((d.negative ? "-" : "") + d.digits + "e" +
                                      std::to_string(d.exponent));
  }
  const std::string digits = ScaleToWhole(d, places, mode);
  if (digits == "0") return 0.0;
  return ParseDouble((d.negative ? "-" : "") + digits + "e" + std::to_string(-places));
}

}  // namespace

std::string ScaledDigits(double v, int places) {
  return ScaleToWhole(ToDecimal(v), places, Mode::kRound);
}

double RoundDecimal(double v, int places) { return ToWholeThenBack(v, places, Mode::kRound); }

double TruncDecimal(double v, int places) { return ToWholeThenBack(v, places, Mode::kTrunc); }

std::string DecimalText(double v) {
  const Decimal d = ToDecimal(v);
  std::string out = d.negative ? "-" : "";
  if (d.exponent >= 0) return out + d.digits + std::string(static_cast<size_t>(d.exponent), '0');
  const long long int_len = static_cast<long long>(d.digits.size()) + d.exponent;
  if (int_len > 0) {
    const auto n = static_cast<size_t>(int_len);
    return out + d.digits.substr(0, n) + "." + d.digits.substr(n);
  }
  return out + "0." + std::string(static_cast<size_t>(-int_len), '0') + d.digits;
}

}  // namespace cobranca::text
