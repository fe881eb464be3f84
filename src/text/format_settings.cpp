#include "text/format_settings.h"

#include <charconv>
#include <system_error>

#include "text/decimal.h"

namespace cobranca::text {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

FormatSettings& DefaultFormatSettings() {
  static FormatSettings settings;
  return settings;
}

bool TryTextToFloat(std::string_view text, double& out, const FormatSettings& fs) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  std::string plain;  // the same number as from_chars reads it
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }

  const bool grouping = fs.thousand_separator != '\0' && fs.thousand_separator != fs.decimal_separator;
  size_t digits = 0;
  size_t run = 0;  // digits since the last group separator
  bool grouped = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      plain += text[i];
      ++digits, ++run;
    } else if (grouping && text[i] == fs.thousand_separator) {
      if (run == 0 || run > 3 || (grouped && run != 3)) return false;
      grouped = true;
      run = 0;
    } else {
      break;
    }
  }
  if (grouped && run != 3) return false;

  if (i < text.size() && text[i] == fs.decimal_separator) {
    plain += '.';
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      plain += text[i];
      ++digits;
    }
  }
  if (digits == 0) return false;

  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    const size_t start = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) plain += text[i];
    if (i == start) return false;
  }
  if (i != text.size()) return false;

  double v = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  if (ec != std::errc() || end != plain.data() + plain.size()) return false;
  out = v;
  return true;
}

std::string FloatToText(double v, int decimals, const FormatSettings& fs) {
  if (decimals < 0) decimals = 0;
  std::string digits = ScaledDigits(v, decimals);
  const auto places = static_cast<size_t>(decimals);
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  const size_t int_len = digits.size() - places;

  std::string out;
  if (v < 0 && digits.find_first_not_of('0') != std::string::npos) out += '-';
  for (size_t k = 0; k < int_len; ++k) {
    if (k > 0 && (int_len - k) % 3 == 0 && fs.thousand_separator != '\0') {
      out += fs.thousand_separator;
    }
    out += digits[k];
  }
  if (places > 0) {
    out += fs.decimal_separator;
    out.append(digits, int_len, places);
  }
  return out;
}

}  // namespace cobranca::text
