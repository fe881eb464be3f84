// Format settings for converting numbers and dates to and from text, and the
// number conversions that use them. The defaults are those of a Brazilian
// system: 31/12/2024 and 1.234,56.
#pragma once

#include <string>
#include <string_view>

namespace cobranca::text {

struct FormatSettings {
  std::string short_date_format = "dd/mm/yyyy";
  char date_separator = '/';
  char decimal_separator = ',';
  char thousand_separator = '.';  // '\0': numbers are written without grouping
};

// The library-wide settings; routines that take no settings use these.
FormatSettings& DefaultFormatSettings();

// Reads a number written with the settings' separators: optional blanks
// around, an optional sign, digits optionally grouped by thousands ("1.234"),
// at most one decimal separator and an optional exponent ("1,5E3"). Groups
// must have three digits, so with the default settings "1.5" is not a number.
// Returns false, leaving `out` alone, when the text is not such a number.
bool TryTextToFloat(std::string_view text, double& out,
                    const FormatSettings& fs = DefaultFormatSettings());

// v with `decimals` decimal places (below zero counts as zero) and grouped
// thousands: FloatToText(1234.565, 2) = "1.234,57". Rounding is decimal, half
// away from zero; non-finite v throws std::invalid_argument.
std::string FloatToText(double v, int decimals,
                        const FormatSettings& fs = DefaultFormatSettings());

}  // namespace cobranca::text
