/*
 * Converts between calendar dates, clock times and day numbers, and formats and parses them. A day
 * number's whole part counts days, with 1970-01-01 at 25569, and its fraction is the time of day.
 * Every reader first passes the value through SplitDayNumber, which rounds to the millisecond,
 * then CivilFromDays turns the day into year, month and day. FormatDateTime walks a pattern of
 * letter runs and quoted text, calling itself for composite elements. TryTextToDate parses a text
 * by the short date format of the FormatSettings, then an optional time.
 */
#include "text/datetime.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace cobranca::text {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;
// Adding this to DaysFromCivil's result gives the day number. Example: 1970-01-02 gives 1 + 25569
// = 25570.
constexpr int64_t kUnixEpochDay = 25'569;  // 1970-01-01 as a day number

// Indexed by weekday with Sunday as 0, as FormatDateTime computes it.
const char* const kShortDayNames[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const kLongDayNames[] = {"domingo",     "segunda-feira", "terça-feira", "quarta-feira",
                                     "quinta-feira", "sexta-feira",   "sábado"};
const char* const kShortMonthNames[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                        "jul", "ago", "set", "out", "nov", "dez"};
const char* const kLongMonthNames[] = {"janeiro", "fevereiro", "março",    "abril",
                                       "maio",    "junho",     "julho",    "agosto",
                                       "setembro", "outubro",  "novembro", "dezembro"};

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days since 1970-01-01 of a proleptic Gregorian date. Counting years from
// March puts the leap day last, so month lengths follow a fixed pattern.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February are counted as months 11 and 12 of the previous year.
  y -= m <= 2;
  // Floors the division for negative years, so every 400-year era of 146097 days starts at a year
  // divisible by 400.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t year_of_era = y - era * 400;
  // Example: March gives (153*0+2)/5 = 0 and April gives (153*1+2)/5 = 31, the days before each in
  // a year that starts in March.
  const int64_t day_of_year = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 719468 is the count of days from 0000-03-01 to 1970-01-01, so the epoch comes out as 0.
  return era * 146097 + day_of_era - 719468;
}

// Inverse of DaysFromCivil. It shifts to a March-based count, finds the era and the year of the
// era, then the month mp (0 is March) and the day.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t day_of_era = z - era * 146097;
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t mp = (5 * day_of_year + 2) / 153;
  day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Civil January and February belong to the year after the March-based year.
  year = static_cast<int>(year_of_era + era * 400 + (month <= 2));
}

// Whole days and milliseconds into the day. The value is rounded to the
// millisecond first, so 0.99999999999 is the next midnight, not 23:59:59.999.
struct Split {
  int64_t day;
  int64_t ms;
};

Split SplitDayNumber(double dt) {
  if (!std::isfinite(dt)) throw std::invalid_argument("not a valid date-time value");
  // Example: 45000.5 gives total 3888043200000, which splits into day 45000 and ms 43200000, noon.
  const auto total = static_cast<int64_t>(std::llround(dt * kMsPerDay));
  // Division truncates toward zero, and the milliseconds are the absolute remainder. Example:
  // -0.25 gives day 0 and ms 21600000 (06:00).
  return {total / kMsPerDay, (total < 0 ? -total : total) % kMsPerDay};
}

// Zero-pads the absolute value to the width, then restores the sign, and longer numbers are not
// cut. Example: Padded(-5, 3) gives "-005".
std::string Padded(int64_t v, int width) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

// Handles ASCII only, so other bytes, such as the UTF-8 bytes of accented letters, pass unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view prefix) {
  // pos must not exceed s.size(); otherwise the unsigned difference wraps around.
  if (s.size() - pos < prefix.size()) return false;
  for (size_t k = 0; k < prefix.size(); ++k) {
    if (Upper(s[pos + k]) != Upper(prefix[k])) return false;
  }
  return true;
}

// Whether the pattern holds an AM/PM marker outside quoted text, which turns
// the hours to the 12-hour clock.
bool HasAmPm(std::string_view pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '"' || c == '\'') {
      const size_t close = pattern.find(c, i + 1);
      // An unclosed quote ends the scan with no marker, and FormatDateTime likewise takes the rest
      // as literal text.
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (StartsWithNoCase(pattern, i, "am/pm") || StartsWithNoCase(pattern, i, "a/p")) {
      return true;
    }
  }
  return false;
}

}  // namespace

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1 to 12 gives 0, so any day then fails TryEncodeDate's range check.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, double& out) {
  // Only years 1 to 9999 are accepted, and a bad month fails through DaysInMonth returning 0.
  if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month)) return false;
  out = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDay);
  return true;
}

double EncodeDate(int year, int month, int day) {
  double out;
  if (!TryEncodeDate(year, month, day, out)) {
    throw std::invalid_argument("invalid date " + std::to_string(year) + "-" +
                                std::to_string(month) + "-" + std::to_string(day));
  }
  return out;
}

void DecodeDate(double dt, int& year, int& month, int& day) {
  CivilFromDays(SplitDayNumber(dt).day - kUnixEpochDay, year, month, day);
}

double EncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999) {
    throw std::invalid_argument("invalid time " + std::to_string(hour) + ":" +
                                std::to_string(minute) + ":" + std::to_string(second) + "." +
                                std::to_string(millisecond));
  }
  // Example: 12:00:00.000 gives 43200000 / 86400000 = 0.5.
  const int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  return static_cast<double>(ms) / kMsPerDay;
}

void DecodeTime(double dt, int& hour, int& minute, int& second, int& millisecond) {
  // Example: 0.75 gives 64800000 ms, which is 18:00:00.000.
  int64_t ms = SplitDayNumber(dt).ms;
  millisecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  second = static_cast<int>(ms % 60);
  ms /= 60;
  minute = static_cast<int>(ms % 60);
  hour = static_cast<int>(ms / 60);
}

double Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  // The milliseconds come from the same instant as the seconds, so the date and time parts agree.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&secs, &local);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
}

std::string FormatDateTime(std::string_view pattern, double dt, const FormatSettings& fs) {
  // An empty pattern means "c": the short date, plus the time when it is not midnight.
  if (pattern.empty()) pattern = "c";
  const Split split = SplitDayNumber(dt);
  int year, month, day;
  CivilFromDays(split.day - kUnixEpochDay, year, month, day);
  const int hour = static_cast<int>(split.ms / 3'600'000);
  const int minute = static_cast<int>(split.ms / 60'000 % 60);
  const int second = static_cast<int>(split.ms / 1000 % 60);
  const int millisecond = static_cast<int>(split.ms % 1000);
  // Adding 6 makes Sunday 0 on this day count, and the second modulo keeps negative days within 0
  // to 6. Example: 25569 gives 4, Thursday.
  const int weekday = static_cast<int>(((split.day + 6) % 7 + 7) % 7);  // 0 = Sunday
  const bool twelve_hour = HasAmPm(pattern);
  // On the 12-hour clock, hour 0 shows as 12 and hour 13 as 1.
  const int shown_hour = twelve_hour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;

  std::string out;
  // Only letters update this value, so in "hh:mm" the ':' leaves 'H' in place and the "mm" means
  // minutes.
  char last = 0;  // the previous letter element, upper case
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '"' || c == '\'') {
      size_t close = pattern.find(c, i + 1);
      // An unclosed quote copies the rest of the pattern literally.
      if (close == std::string_view::npos) close = pattern.size();
      out.append(pattern.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    if (c == '/') {
      // A null date separator drops each '/' from the output.
      if (fs.date_separator != '\0') out += fs.date_separator;
      ++i;
      continue;
    }
    if (StartsWithNoCase(pattern, i, "am/pm")) {
      const bool pm = hour >= 12;
      // The case follows the first letter only: "am/pm" writes lower case, while "AM/PM" or
      // "Am/pm" writes upper case.
      out += pattern[i] == 'a' ? (pm ? "pm" : "am") : (pm ? "PM" : "AM");
      i += 5;
      last = 'A';
      continue;
    }
    if (StartsWithNoCase(pattern, i, "a/p")) {
      const bool pm = hour >= 12;
      out += pattern[i] == 'a' ? (pm ? 'p' : 'a') : (pm ? 'P' : 'A');
      i += 3;
      last = 'A';
      continue;
    }
    const char token = Upper(c);
    size_t count = 1;
    while (i + count < pattern.size() && Upper(pattern[i + count]) == token) ++count;
    switch (token) {
      case 'D':
        if (count == 1) out += std::to_string(day);
        else if (count == 2) out += Padded(day, 2);
        else if (count == 3) out += kShortDayNames[weekday];
        else if (count == 4) out += kLongDayNames[weekday];
        else out += FormatDateTime(fs.short_date_format, dt, fs);
        break;
      case 'M':
        // Example: in "hh:mm" the second run gives minutes, and in "dd/mm" it gives the month.
        if (last == 'H') {
          out += count == 1 ? std::to_string(minute) : Padded(minute, 2);
        } else if (count == 1) {
          out += std::to_string(month);
        } else if (count == 2) {
          out += Padded(month, 2);
        } else {
          // Three M's give the short month name, and four or more give the long one.
          out += (count == 3 ? kShortMonthNames : kLongMonthNames)[month - 1];
        }
        break;
      case 'Y':
        // One or two Y's give the last two digits, and more give four. Example: year 2024 with
        // "yy" gives "24".
        out += count <= 2 ? Padded(year % 100, 2) : Padded(year, 4);
        break;
      case 'H':
        out += count == 1 ? std::to_string(shown_hour) : Padded(shown_hour, 2);
        break;
      case 'N':
        out += count == 1 ? std::to_string(minute) : Padded(minute, 2);
        break;
      case 'S':
        out += count == 1 ? std::to_string(second) : Padded(second, 2);
        break;
      case 'Z':
        // One or two Z's give the milliseconds unpadded, and three or more pad them to three
        // digits.
        out += count < 3 ? std::to_string(millisecond) : Padded(millisecond, 3);
        break;
      case 'T':
        out += FormatDateTime(count == 1 ? "hh:nn" : "hh:nn:ss", dt, fs);
        break;
      case 'C':
        out += FormatDateTime(fs.short_date_format, dt, fs);
        // The time is added only when the value has a non-zero time part, so midnight shows the
        // date alone.
        if (split.ms != 0) out += " " + FormatDateTime("hh:nn:ss", dt, fs);
        break;
      default:
        // Any other run, whether letters or not, is copied as written.
        out.append(pattern.substr(i, count));
        break;
    }
    if (token >= 'A' && token <= 'Z') last = token;
    i += count;
  }
  return out;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1 to max_digits digits at text[pos]; exact_digits > 0 demands that many.
bool ReadNumber(std::string_view text, size_t& pos, int max_digits, int exact_digits, int& out,
                int& digits_read) {
  // Example: a max of 2 on "123" reads 12 and leaves pos at the '3'.
  const int limit = exact_digits > 0 ? exact_digits : max_digits;
  int v = 0, n = 0;
  while (n < limit && pos < text.size() && IsDigit(text[pos])) {
    v = v * 10 + (text[pos++] - '0');
    ++n;
  }
  // On failure, pos has already moved past any digits read, and callers then reject the whole
  // text.
  if (n == 0 || (exact_digits > 0 && n != exact_digits)) return false;
  out = v;
  digits_read = n;
  return true;
}

int WindowedYear(int two_digits) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The pivot is fifty years before the current local year. A two-digit year v becomes the first
  // year at or after the pivot that ends in v.
  const int pivot = local.tm_year + 1900 - 50;
  int year = pivot - pivot % 100 + two_digits;
  if (year < pivot) year += 100;
  return year;
}

// One element of a date format: a field (D, M, Y with its letter count) or a
// literal character.
struct DateElement {
  char field;  // 'D', 'M', 'Y' or 0 for a literal
  int count;
  char literal;
};

std::vector<DateElement> ParseDateFormat(std::string_view format, const FormatSettings& fs) {
  std::vector<DateElement> elements;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    const char token = Upper(c);
    if (token == 'D' || token == 'M' || token == 'Y') {
      int count = 1;
      while (i + count < format.size() && Upper(format[i + count]) == token) ++count;
      elements.push_back({token, count, 0});
      i += count;
    } else if (c == '"' || c == '\'') {
      size_t close = format.find(c, i + 1);
      if (close == std::string_view::npos) close = format.size();
      for (size_t k = i + 1; k < close; ++k) elements.push_back({0, 0, format[k]});
      i = close + 1;
    } else {
      // A '/' becomes the configured separator, matching FormatDateTime's output.
      elements.push_back({0, 0, c == '/' ? fs.date_separator : c});
      ++i;
    }
  }
  return elements;
}

}  // namespace

bool TryTextToDate(std::string_view text, double& out, const FormatSettings& fs) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);

  const std::vector<DateElement> elements = ParseDateFormat(fs.short_date_format, fs);
  int year = -1, month = -1, day = -1;
  size_t pos = 0;
  for (size_t e = 0; e < elements.size(); ++e) {
    const DateElement& el = elements[e];
    if (el.field == 0) {
      if (pos >= text.size() || text[pos] != el.literal) return false;
      ++pos;
      continue;
    }
    // Fields written without separators ("ddmmyyyy") have fixed widths.
    const int width = el.field == 'Y' && el.count > 2 ? 4 : 2;
    // A field next to another field, as in "ddmmyyyy", must have exactly its width. A field beside
    // a literal may use 1 or 2 digits, or up to 4 for a long year.
    const bool packed = (e + 1 < elements.size() && elements[e + 1].field != 0) ||
                        (e > 0 && elements[e - 1].field != 0);
    int v, digits;
    if (!ReadNumber(text, pos, width, packed ? width : 0, v, digits)) return false;
    if (el.field == 'D') day = v;
    if (el.field == 'M') month = v;
    // A year of one or two digits is windowed, and three or four digits are taken as written.
    if (el.field == 'Y') year = digits <= 2 ? WindowedYear(v) : v;
  }
  // Day, month and year must all appear in the format, or every text is refused.
  if (day < 0 || month < 0 || year < 0) return false;
  double date;
  if (!TryEncodeDate(year, month, day, date)) return false;

  // The date may be followed only by blanks and then a time of H:MM or H:MM:SS. Seconds default to
  // 0, and milliseconds are never read.
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != '\t') return false;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    int hour, minute, second = 0, digits;
    if (!ReadNumber(text, pos, 2, 0, hour, digits)) return false;
    if (pos >= text.size() || text[pos++] != ':') return false;
    if (!ReadNumber(text, pos, 2, 0, minute, digits)) return false;
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!ReadNumber(text, pos, 2, 0, second, digits)) return false;
    }
    // Trailing text after the time, or a field out of range, refuses the whole input.
    if (pos != text.size() || hour > 23 || minute > 59 || second > 59) return false;
    date += EncodeTime(hour, minute, second);
  }
  out = date;
  return true;
}

}  // namespace cobranca::text
