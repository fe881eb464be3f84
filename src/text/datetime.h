// Dates as day numbers: days since 1899-12-30, with the time of day as the
// fraction (2024-01-31 12:00 is 45322.5). The calendar is the proleptic
// Gregorian one, years 1 to 9999.
//
// Before 1899-12-30 the numbers are negative and, as on the home platform,
// the time part counts forward from the start of the day: -1.25 is
// 1899-12-29 06:00.
#pragma once

#include <string>
#include <string_view>

#include "text/format_settings.h"

namespace cobranca::text {

// Throws std::invalid_argument for a date that does not exist.
double EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, double& out);
void DecodeDate(double dt, int& year, int& month, int& day);

// Throws std::invalid_argument outside 00:00:00.000-23:59:59.999.
double EncodeTime(int hour, int minute, int second, int millisecond = 0);
void DecodeTime(double dt, int& hour, int& minute, int& second, int& millisecond);

// 28 to 31; 0 for a month outside 1-12.
int DaysInMonth(int year, int month);

// Local wall-clock time.
double Now();

// Writes dt by a pattern (letters in any case):
//   d dd          day, without / with leading zero
//   ddd dddd      weekday, short / long name (Portuguese)
//   ddddd         the settings' short date format
//   m mm          month, or minutes when right after an h or hh
//   mmm mmmm      month, short / long name (Portuguese)
//   yy yyyy       year, two / four digits
//   h hh  n nn  s ss  z zzz   hour, minute, second, millisecond
//   t tt          hh:nn / hh:nn:ss
//   c             short date, then " hh:nn:ss" when there is a time
//   am/pm a/p     12-hour clock for the hours and this marker
//   /             the settings' date separator
//   "..." '...'   literal text
// Any other character is copied. An empty pattern means "c".
std::string FormatDateTime(std::string_view pattern, double dt,
                           const FormatSettings& fs = DefaultFormatSettings());

// Reads a date written by the settings' short date format, optionally followed
// by a time "hh:nn" or "hh:nn:ss". Blanks around are ignored. A two-digit year
// for a four-digit field lands within 50 years of the current year.
bool TryTextToDate(std::string_view text, double& out,
                   const FormatSettings& fs = DefaultFormatSettings());

}  // namespace cobranca::text
