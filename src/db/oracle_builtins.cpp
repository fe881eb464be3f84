/*
 * Implements Oracle-style scalar SQL functions for a SQLite-backed database, each a callback over
 * an array of Value arguments, listed with its argument bounds by OracleBuiltins. Most functions
 * first treat empty text or RAW as null, as Oracle does. They then convert arguments through
 * NumberArg, IntArg, DateArg and TextOf, and raise errors as runtime_error carrying ORA- messages.
 * Dates are day numbers held in doubles, with the time of day as the fraction; SplitDate and
 * JoinDate convert between them and calendar fields. Date and number pictures are parsed into
 * tokens or a NumberPicture, cached per thread by ParsedOnce. Number keeps whole results as
 * Integer and TextResult turns empty text into null.
 */
#include "db/oracle_builtins.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "text/datetime.h"
#include "text/decimal.h"
#include "text/encoding.h"
#include "text/format_settings.h"

namespace cobranca::db {

namespace {

// ---------------------------------------------------------------------------
// Arguments and results

// Date pictures, defined further down.
std::string FormatDate(double dt, std::string_view picture);
// Declared ahead because TextOf and DateArg, above the picture code, format and read dates with
// fixed pictures.
double ParseDate(std::string_view s, std::string_view picture);

// Every error leaves as std::runtime_error whose message starts with the ORA code. Being
// [[noreturn]] lets switch cases and lambdas end in a call to it without a break or return.
[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

[[noreturn]] void InvalidNumber() { Fail("ORA-01722: invalid number"); }

// Oracle keeps no empty text or empty RAW: both are null.
bool IsNull(const Value& v) {
  // Numeric zero, zero-length Integer text forms and DateTimes are never null here; only a true
  // null, or Text and Blob of zero length, count.
  return v.IsNull() ||
         ((v.type() == DataType::Text || v.type() == DataType::Blob) && v.AsString().empty());
}

// False when argc is 0; otherwise true as soon as one argument is null by IsNull. Functions that
// call it first return null when any argument is null, as most Oracle functions do.
bool AnyNull(const Value* args, int argc) {
  return std::any_of(args, args + argc, [](const Value& v) { return IsNull(v); });
}

// Whole numbers that fit come back as Integer, which keeps SQLite's own
// arithmetic on them exact.
Value Number(double v) {
  // The value must be finite, integral and within [-2^63, 2^63) so the cast cannot overflow. For
  // example, 3.0 becomes Integer 3, while 2.5, 1e19 and NaN stay Float.
  if (std::isfinite(v) && v == std::trunc(v) && v >= -0x1p63 && v < 0x1p63) {
    return Value::Integer(static_cast<int64_t>(v));
  }
  return Value::Float(v);
}

// Pairs with IsNull: a function whose text result is empty, such as SUBSTR cutting nothing, yields
// NULL.
Value TextResult(std::string s) { return s.empty() ? Value::Null() : Value::Text(std::move(s)); }

// A value given back as a function result: "" becomes null.
Value Result(const Value& v) { return IsNull(v) ? Value::Null() : v; }

// Reads in the general format. On failure `out` stays 0, so it is only fed strings built in this
// file from DecimalText or from digit strings.
double ParseDouble(std::string_view s) {
  double out = 0;
  std::from_chars(s.data(), s.data() + s.size(), out);
  return out;
}

// A double as the decimal it stands for, so that 0.1 + 0.2 equals 0.3.
double Normalized(double v) { return std::isfinite(v) ? ParseDouble(text::DecimalText(v)) : v; }

// Text read as a number the way the database converts it implicitly: blanks
// around, optional sign, "." as the decimal point, optional exponent.
bool TryParseNumber(std::string_view s, double& out) {
  // Built once and shared by every call. Unlike the number pictures below, implicit conversion
  // does not use the Brazilian decimal comma, so '1,5' fails in NumberArg with ORA-01722.
  static const text::FormatSettings kSqlNumbers{"", '/', '.', '\0'};
  return text::TryTextToFloat(s, out, kSqlNumbers);
}

// SQLite can hold infinities; Oracle NUMBER cannot.
double Finite(double v) {
  // Both NaN and the infinities fail, so every number leaving NumberArg is finite.
  if (!std::isfinite(v)) Fail("ORA-01426: numeric overflow");
  return v;
}

// Text must read fully as a number or ORA-01722 is raised, and Blob is rejected outright. Integer,
// Float and DateTime fall to AsFloat, so a date argument yields its day number. Callers check for
// null before calling.
double NumberArg(const Value& v) {
  switch (v.type()) {
    case DataType::Text: {
      double d;
      if (!TryParseNumber(v.AsString(), d)) InvalidNumber();
      return Finite(d);
    }
    case DataType::Blob:
      Fail("ORA-00932: inconsistent datatypes: expected NUMBER got BINARY");
    default:
      return Finite(v.AsFloat());
  }
}

// A count or position: the number truncated, kept within a sane range.
int64_t IntArg(const Value& v) {
  // Integers pass through exactly and unclamped. Other values are truncated toward zero and
  // clamped to ±1e15 before the cast, so 2.9 gives 2, -2.9 gives -2 and 1e300 gives 1e15 instead
  // of overflowing int64.
  if (v.type() == DataType::Integer) return v.AsInteger();
  const double d = std::trunc(NumberArg(v));
  if (std::isnan(d)) InvalidNumber();
  return static_cast<int64_t>(std::clamp(d, -1e15, 1e15));
}

// Each byte becomes two uppercase hex digits, high nibble first, so the byte 171 gives "AB". An
// empty input gives "".
std::string HexOf(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// A value as text, as the database converts it implicitly.
std::string TextOf(const Value& v) {
  // Null gives "". A Float must be finite. A DateTime is printed with the date picture only, so
  // its time of day is lost. A Blob prints as hex, so comparing or concatenating RAW works on its
  // hex text.
  switch (v.type()) {
    case DataType::Null: return "";
    case DataType::Integer: return std::to_string(v.AsInteger());
    case DataType::Float: return text::DecimalText(Finite(v.AsFloat()));
    case DataType::DateTime: return FormatDate(v.AsFloat(), "DD/MM/YYYY");
    case DataType::Text: return v.AsString();
    case DataType::Blob: return HexOf(v.AsBlob());
  }
  // Reached only if the type holds a value outside the enumerators handled above.
  return "";
}

// -1, 0 or 1; Integers compare exactly, other numbers as decimals.
int CompareNumbers(const Value& a, const Value& b) {
  // Two Integers compare exactly, which doubles cannot do above 2^53. Otherwise both sides go
  // through NumberArg, so non-numeric text throws ORA-01722. Normalized then makes 0.1 + 0.2
  // compare equal to 0.3.
  if (a.type() == DataType::Integer && b.type() == DataType::Integer) {
    return a.AsInteger() < b.AsInteger() ? -1 : a.AsInteger() > b.AsInteger() ? 1 : 0;
  }
  const double x = Normalized(NumberArg(a));
  const double y = Normalized(NumberArg(b));
  return x < y ? -1 : x > y ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Dates

constexpr double kFirstDay = -693593;  // 0001-01-01
// SplitDate accepts values up to, but not including, kLastDay + 1, so every second of the last day
// is in range.
constexpr double kLastDay = 2958465;   // 9999-12-31

// Raised both for day numbers outside [kFirstDay, kLastDay + 1) and for calendar fields that
// JoinDate cannot encode.
[[noreturn]] void YearOutOfRange() {
  Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
}

// A day number split into calendar fields. Dates carry whole seconds, so the
// fraction is rounded to the second; before 1899-12-30 the fraction still
// counts forward (SQL arithmetic on day numbers is linear).
struct DateParts {
  // The whole day after rounding to the second. seconds is then always in 0..86399, and the hour,
  // minute and second accessors derive from it.
  int64_t day_number;
  int year, month, day;
  int seconds;  // into the day
  int hour() const { return seconds / 3600; }
  int minute() const { return seconds / 60 % 60; }
  int second() const { return seconds % 60; }
};

// NaN fails the range test too, because every comparison with it is false. The value is rounded to
// whole seconds before splitting. For example, dt = -0.25 gives total -21600, day 0 and secs
// -21600, adjusted to day -1 at 64800 seconds: 18:00 on the day before day 0.
DateParts SplitDate(double dt) {
  if (!(dt >= kFirstDay && dt < kLastDay + 1)) YearOutOfRange();
  const auto total = static_cast<int64_t>(std::llround(dt * 86400));
  int64_t day = total / 86400;
  int64_t secs = total % 86400;
  if (secs < 0) secs += 86400, --day;
  DateParts p{day, 0, 0, 0, static_cast<int>(secs)};
  text::DecodeDate(static_cast<double>(day), p.year, p.month, p.day);
  return p;
}

// The date is encoded only if TryEncodeDate accepts the year, month and day; otherwise
// YearOutOfRange is raised. The seconds are added as a fraction of a day, so 43200 adds 0.5.
double JoinDate(int year, int month, int day, int seconds = 0) {
  double dt;
  if (!text::TryEncodeDate(year, month, day, dt)) YearOutOfRange();
  return dt + seconds / 86400.0;
}

// The double modulo keeps negative day numbers in 0..6. Day 0 gives 6 and day -1 gives 5, counting
// backwards through the week without a jump.
int Weekday(int64_t day_number) {  // 0 = Sunday
  return static_cast<int>(((day_number + 6) % 7 + 7) % 7);
}

// A date argument: a day number, or text in the session's date format.
double DateArg(const Value& v) {
  // Non-text goes through NumberArg, so Integer, Float and DateTime are day numbers and Blob
  // throws. Text that reads as a number is also a day number. Any other text is read by the
  // session picture, which may end early: '31/01/2024' leaves the time at midnight.
  if (v.type() != DataType::Text) return NumberArg(v);
  double d;
  if (TryParseNumber(v.AsString(), d)) return d;
  return ParseDate(v.AsString(), "DD/MM/YYYY HH24:MI:SS");
}

// Indexed by month - 1. The names hold UTF-8, so lengths are counted in code points by PadName.
// MatchName compares them against text upper-cased by Utf8Upper.
const char* const kMonthNames[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",
                                   "MAIO",    "JUNHO",     "JULHO",    "AGOSTO",
                                   "SETEMBRO", "OUTUBRO",  "NOVEMBRO", "DEZEMBRO"};
const char* const kMonthAbbrs[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                   "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
const char* const kDayNames[] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                                 "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const char* const kDayAbbrs[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
// These widths are the longest names in the tables, in characters: FEVEREIRO and SETEMBRO for
// months, SEGUNDA-FEIRA for days.
constexpr size_t kLongestMonthName = 9;  // names are blank-padded to this without FM
constexpr size_t kLongestDayName = 13;

// kFillMode toggles FM while formatting. kExact is accepted, but neither formatting nor reading
// acts on it.
enum class DateField {
  kLiteral, kYear4, kYear3, kYear2, kYear1, kRoundYear4, kRoundYear2,
  kMonth, kMonthAbbr, kMonthName, kDay, kDayOfYear, kDayAbbr, kDayName,
  kHour24, kHour12, kMinute, kSecond, kSecondsOfDay, kMeridian, kMeridianDots,
  kQuarter, kFillMode, kExact,
};

struct DateToken {
  DateField field;
  std::string text;  // the literal, or the element as written (its case sets the names' case)
};

// kDateElements is searched in order and the first case-insensitive match wins. This is why HH24
// precedes HH and DDD precedes DD; otherwise 'HH24' would read as HH followed by an unknown '24'.
struct DateElementName {
  const char* name;
  DateField field;
};

// Longer names first where one begins another.
const DateElementName kDateElements[] = {
    {"YYYY", DateField::kYear4},      {"YYY", DateField::kYear3},
    {"YY", DateField::kYear2},        {"Y", DateField::kYear1},
    {"RRRR", DateField::kRoundYear4}, {"RR", DateField::kRoundYear2},
    {"MONTH", DateField::kMonthName}, {"MON", DateField::kMonthAbbr},
    {"MM", DateField::kMonth},        {"MI", DateField::kMinute},
    {"DDD", DateField::kDayOfYear},   {"DD", DateField::kDay},
    {"DAY", DateField::kDayName},     {"DY", DateField::kDayAbbr},
    {"HH24", DateField::kHour24},     {"HH12", DateField::kHour12},
    {"HH", DateField::kHour12},       {"SSSSS", DateField::kSecondsOfDay},
    {"SS", DateField::kSecond},       {"A.M.", DateField::kMeridianDots},
    {"P.M.", DateField::kMeridianDots}, {"AM", DateField::kMeridian},
    {"PM", DateField::kMeridian},     {"Q", DateField::kQuarter},
    {"FM", DateField::kFillMode},     {"FX", DateField::kExact},
};

// Only a-z change; bytes 0x80 and above stay as they are, so UTF-8 sequences pass through
// untouched.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) {
  return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Needs pos <= s.size(), otherwise the size subtraction wraps around; ParseDatePicture only calls
// it with pos inside the picture.
bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view prefix) {
  if (s.size() - pos < prefix.size()) return false;
  for (size_t k = 0; k < prefix.size(); ++k) {
    if (UpperAscii(s[pos + k]) != UpperAscii(prefix[k])) return false;
  }
  return true;
}

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

// Pictures come from a statement's text and repeat on every row: each is
// parsed once per thread. A picture that does not parse throws and is not kept.
template <typename Parsed>
const Parsed& ParsedOnce(std::string_view picture, Parsed (*parse)(std::string_view)) {
  // One map per thread, so no locking is needed. The map is keyed by the picture text and is
  // shared by every caller with the same Parsed type, so no two parse functions may return the
  // same type. A returned reference stays valid until a later miss on the same map clears it.
  thread_local std::unordered_map<std::string, Parsed> parsed;
  auto it = parsed.find(std::string(picture));
  if (it != parsed.end()) return it->second;
  // When 256 pictures are cached, the whole map is dropped before the new entry is added. This
  // bounds memory but invalidates earlier references from this map.
  if (parsed.size() >= 256) parsed.clear();
  return parsed.emplace(std::string(picture), parse(picture)).first->second;
}

// The picture splits into three kinds of token. Text in double quotes becomes one literal, and an
// unclosed quote runs to the end. A letter or digit must begin a listed element. Any other byte is
// a one-byte literal. For example, 'DD/MM/YYYY' gives kDay, "/", kMonth, "/", kYear4.
std::vector<DateToken> ParseDatePicture(std::string_view picture) {
  std::vector<DateToken> tokens;
  for (size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '"') {
      size_t close = picture.find('"', i + 1);
      if (close == std::string_view::npos) close = picture.size();
      tokens.push_back({DateField::kLiteral, std::string(picture.substr(i + 1, close - i - 1))});
      i = close + 1;
    } else if (IsAsciiAlnum(c)) {
      const DateElementName* found = nullptr;
      for (const auto& e : kDateElements) {
        if (StartsWithNoCase(picture, i, e.name)) {
          found = &e;
          break;
        }
      }
      // A letter or digit that begins no element, such as the X in 'DDX', or a stray '5', rejects
      // the whole picture.
      if (!found) Fail("ORA-01821: date format not recognized");
      const size_t len = std::char_traits<char>::length(found->name);
      tokens.push_back({found->field, std::string(picture.substr(i, len))});
      i += len;
    } else {
      tokens.push_back({DateField::kLiteral, std::string(1, c)});
      ++i;
    }
  }
  return tokens;
}

// Names follow the element's case: MON -> JAN, Mon -> Jan, mon -> jan.
std::string NameInCaseOf(std::string_view element, std::string_view name) {
  // A lowercase first letter lowercases the whole name. Two capitals, a one-letter element, or a
  // dot after the first letter keep the stored uppercase. Otherwise only the first character stays
  // capital: 'Month' gives "Janeiro". The element is never empty because it comes from a matched
  // name.
  const bool first_upper = element[0] >= 'A' && element[0] <= 'Z';
  const bool second_upper = element.size() > 1 && element[1] >= 'A' && element[1] <= 'Z';
  if (!first_upper) return text::Utf8Lower(name);
  if (second_upper || element.size() == 1 || element[1] == '.') return std::string(name);
  return text::Utf8Substr(name, 0, 1) + text::Utf8Lower(text::Utf8Substr(name, 1));
}

// Pads on the right, in characters rather than bytes, so that names line up. For example, MAIO
// gets five blanks to reach 9, and MARÇO four even though its Ç takes two bytes. FM turns padding
// off.
std::string PadName(std::string name, size_t width, bool fill_mode) {
  if (!fill_mode) {
    const size_t len = text::Utf8Length(name);
    if (len < width) name.append(width - len, ' ');
  }
  return name;
}

// Pads on the left with zeros, unless in fill mode, and never cuts a longer number. Digits(7, 2,
// false) gives "07", and in fill mode "7".
std::string Digits(int64_t v, int width, bool fill_mode) {
  std::string s = std::to_string(v);
  if (!fill_mode && static_cast<int>(s.size()) < width) {
    s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  }
  return s;
}

// fm starts off and flips at each FM token, so 'FMDD/FMMM' pads the month again. As an example,
// 2024-01-31 14:05:09 with 'DD/MM/YYYY HH24:MI:SS' gives "31/01/2024 14:05:09".
std::string FormatDate(double dt, std::string_view picture) {
  const DateParts p = SplitDate(dt);
  bool fm = false;
  std::string out;
  for (const DateToken& t : ParsedOnce(picture, ParseDatePicture)) {
    // Midnight and noon both print as 12, and hour 13 prints as 1.
    const int hour12 = p.hour() % 12 == 0 ? 12 : p.hour() % 12;
    switch (t.field) {
      case DateField::kLiteral: out += t.text; break;
      case DateField::kYear4:
      // RRRR and RR differ from YYYY and YY only when reading text; when printing they show the
      // same digits.
      case DateField::kRoundYear4: out += Digits(p.year, 4, fm); break;
      case DateField::kYear3: out += Digits(p.year % 1000, 3, fm); break;
      case DateField::kYear2:
      case DateField::kRoundYear2: out += Digits(p.year % 100, 2, fm); break;
      // Y prints one digit with no padding, so fill mode has no effect on it.
      case DateField::kYear1: out += std::to_string(p.year % 10); break;
      case DateField::kMonth: out += Digits(p.month, 2, fm); break;
      case DateField::kMonthAbbr: out += NameInCaseOf(t.text, kMonthAbbrs[p.month - 1]); break;
      case DateField::kMonthName:
        out += PadName(NameInCaseOf(t.text, kMonthNames[p.month - 1]), kLongestMonthName, fm);
        break;
      case DateField::kDay: out += Digits(p.day, 2, fm); break;
      case DateField::kDayOfYear:
        // The day number minus that of 1 January, plus one: 1 January gives 001 and 31 December of
        // a leap year gives 366.
        out += Digits(p.day_number - static_cast<int64_t>(JoinDate(p.year, 1, 1)) + 1, 3, fm);
        break;
      case DateField::kDayAbbr:
        out += NameInCaseOf(t.text, kDayAbbrs[Weekday(p.day_number)]);
        break;
      case DateField::kDayName:
        out += PadName(NameInCaseOf(t.text, kDayNames[Weekday(p.day_number)]), kLongestDayName, fm);
        break;
      case DateField::kHour24: out += Digits(p.hour(), 2, fm); break;
      case DateField::kHour12: out += Digits(hour12, 2, fm); break;
      case DateField::kMinute: out += Digits(p.minute(), 2, fm); break;
      case DateField::kSecond: out += Digits(p.second(), 2, fm); break;
      case DateField::kSecondsOfDay: out += Digits(p.seconds, 5, fm); break;
      case DateField::kMeridian:
        out += NameInCaseOf(t.text, p.hour() < 12 ? "AM" : "PM");
        break;
      case DateField::kMeridianDots:
        out += NameInCaseOf(t.text, p.hour() < 12 ? "A.M." : "P.M.");
        break;
      // Months 1-3 give 1 and months 10-12 give 4; the quarter is not padded.
      case DateField::kQuarter: out += std::to_string((p.month - 1) / 3 + 1); break;
      case DateField::kFillMode: fm = !fm; break;
      case DateField::kExact: break;
    }
  }
  return out;
}

// Follows the clock through text::Now, so two-digit and partial years read by ParseDate depend on
// the day the statement runs.
int CurrentYear() {
  int y, m, d;
  text::DecodeDate(text::Now(), y, m, d);
  return y;
}

// The first of `names` (upper case) that the text continues with, or -1.
int MatchName(std::string_view s, size_t& pos, const char* const* names, int count) {
  const std::string rest = text::Utf8Upper(s.substr(pos));
  for (int k = 0; k < count; ++k) {
    const std::string_view name = names[k];
    if (rest.compare(0, name.size(), name) == 0) {
      pos += name.size();
      return k;
    }
  }
  return -1;
}

// Reads text by a date picture. Elements missing from the picture or from the
// end of the text default as on the home database: current year and month,
// day 1, midnight. Separators in the text need not be the picture's own.
double ParseDate(std::string_view s, std::string_view picture) {
  // -1 marks a field the text never supplied; the defaults are applied after the loop.
  const std::vector<DateToken>& tokens = ParsedOnce(picture, ParseDatePicture);
  int year = -1, month = -1, day = -1, day_of_year = -1;
  int hour = 0, minute = 0, second = 0, seconds_of_day = -1;
  bool twelve_hour = false;
  int meridian = -1;  // 0 AM, 1 PM
  size_t pos = 0;

  // Leading blanks are skipped and at least one digit is required, with at most max_digits read.
  // Digits beyond that are left for the next element, which is how '20240131' reads under
  // 'YYYYMMDD' as 2024, 01, 31.
  auto read_number = [&](int max_digits) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos >= s.size() || !IsAsciiDigit(s[pos])) {
      Fail("ORA-01858: a non-numeric character was found where a numeric was expected");
    }
    int v = 0;
    for (int n = 0; n < max_digits && pos < s.size() && IsAsciiDigit(s[pos]); ++n) {
      v = v * 10 + (s[pos++] - '0');
    }
    return v;
  };

  for (const DateToken& t : tokens) {
    // Text that ends early leaves the remaining elements at their defaults. For example, '31/01'
    // under the session picture takes the current year and midnight.
    if (pos >= s.size()) break;
    switch (t.field) {
      case DateField::kLiteral:
        // A one-byte punctuation or blank in the picture matches any run, even an empty one, of
        // ASCII non-alphanumerics in the text, so '31-01-2024' reads under 'DD/MM/YYYY'. Non-ASCII
        // bytes are not skipped.
        if (t.text.size() == 1 && !IsAsciiAlnum(t.text[0])) {
          while (pos < s.size() && !IsAsciiAlnum(s[pos]) &&
                 static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;
          }
        } else {
          // Longer literals, from quotes, must match case-insensitively. pos then advances by the
          // picture literal's byte length.
          if (text::Utf8Upper(s.substr(pos, t.text.size())) != text::Utf8Upper(t.text)) {
            Fail("ORA-01861: literal does not match format string");
          }
          pos += t.text.size();
        }
        break;
      case DateField::kYear4: year = read_number(4); break;
      case DateField::kYear3: {
        const int cur = CurrentYear();
        // Takes the current millennium: in 2025, '024' gives 2024.
        year = cur - cur % 1000 + read_number(3);
        break;
      }
      case DateField::kYear2: {
        const int cur = CurrentYear();
        // Plain YY never rounds: in 2025, '99' gives 2099, unlike RR.
        year = cur - cur % 100 + read_number(2);
        break;
      }
      case DateField::kYear1: {
        const int cur = CurrentYear();
        year = cur - cur % 10 + read_number(1);
        break;
      }
      case DateField::kRoundYear4:
      case DateField::kRoundYear2: {
        const size_t start = pos;
        const int v = read_number(t.field == DateField::kRoundYear4 ? 4 : 2);
        // Three or four digits under RRRR, such as '1987', are taken as the year itself.
        if (pos - start > 2) {
          year = v;
          break;
        }
        // Two digits: 00-49 and 50-99 fall in the half-century nearest now.
        const int cur = CurrentYear();
        int century = cur - cur % 100;
        // In 2025, '60' falls back a century to 1960 and '10' stays 2010. In 2060, '10' moves up
        // to 2110 and '75' stays 2075.
        if (v < 50 && cur % 100 >= 50) century += 100;
        if (v >= 50 && cur % 100 < 50) century -= 100;
        year = century + v;
        break;
      }
      case DateField::kMonth: month = read_number(2); break;
      case DateField::kMonthAbbr:
      case DateField::kMonthName: {
        // Both MON and MONTH accept either the full name or the abbreviation. Full names are tried
        // first, so 'MARÇO' is not read as 'MAR' followed by leftover text.
        int k = MatchName(s, pos, kMonthNames, 12);
        if (k < 0) k = MatchName(s, pos, kMonthAbbrs, 12);
        if (k < 0) Fail("ORA-01843: not a valid month");
        month = k + 1;
        break;
      }
      case DateField::kDay: day = read_number(2); break;
      case DateField::kDayOfYear: day_of_year = read_number(3); break;
      case DateField::kDayAbbr:
      case DateField::kDayName:
        // The day name is matched and skipped, but it is not checked against the date that is
        // read.
        if (MatchName(s, pos, kDayNames, 7) < 0 && MatchName(s, pos, kDayAbbrs, 7) < 0) {
          Fail("ORA-01846: not a valid day of the week");
        }
        break;
      case DateField::kHour24:
        hour = read_number(2);
        if (hour > 23) Fail("ORA-01850: hour must be between 0 and 23");
        break;
      case DateField::kHour12:
        hour = read_number(2);
        twelve_hour = true;
        if (hour < 1 || hour > 12) Fail("ORA-01849: hour must be between 1 and 12");
        break;
      case DateField::kMinute:
        minute = read_number(2);
        if (minute > 59) Fail("ORA-01851: minutes must be between 0 and 59");
        break;
      case DateField::kSecond:
        second = read_number(2);
        if (second > 59) Fail("ORA-01852: seconds must be between 0 and 59");
        break;
      case DateField::kSecondsOfDay:
        seconds_of_day = read_number(5);
        if (seconds_of_day > 86399) {
          Fail("ORA-01853: seconds in day must be between 0 and 86399");
        }
        break;
      case DateField::kMeridian:
      case DateField::kMeridianDots: {
        static const char* const kMarkers[] = {"A.M.", "P.M.", "AM", "PM"};
        const int k = MatchName(s, pos, kMarkers, 4);
        if (k < 0) Fail("ORA-01855: AM/A.M. or PM/P.M. required");
        // kMarkers lists A.M., P.M., AM, PM, so k % 2 is 0 for either AM form and 1 for either PM
        // form. The dotted forms come first so that 'A.M.' is not cut after 'A'.
        meridian = k % 2;
        break;
      }
      case DateField::kQuarter:
        // The quarter cannot be read back into a date.
        Fail("ORA-01820: format code cannot appear in date input format");
      case DateField::kFillMode:
      case DateField::kExact:
        break;
    }
  }
  while (pos < s.size() && s[pos] == ' ') ++pos;
  // Anything other than trailing blanks left after the last element is an error.
  if (pos < s.size()) {
    Fail("ORA-01830: date format picture ends before converting entire input string");
  }

  // Today's date fills in only the year and month; the day defaults to 1 further on.
  if (year == -1 || month == -1) {
    int cy, cm, cd;
    text::DecodeDate(text::Now(), cy, cm, cd);
    if (year == -1) year = cy;
    if (month == -1) month = cm;
  }
  if (year < 1 || year > 9999) YearOutOfRange();
  // DDD overrides any month and day read from the text. The year is a leap year when February has
  // 29 days.
  if (day_of_year != -1) {
    const int days = text::DaysInMonth(year, 2) == 29 ? 366 : 365;
    if (day_of_year < 1 || day_of_year > days) {
      Fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
    }
    // Counts forward from 1 January: year 2024 with day 60 gives JoinDate(2024, 1, 1) + 59, which
    // is 29 February.
    const DateParts p = SplitDate(JoinDate(year, 1, 1) + day_of_year - 1);
    month = p.month;
    day = p.day;
  }
  if (month < 1 || month > 12) Fail("ORA-01843: not a valid month");
  if (day == -1) day = 1;
  // The 1..31 check comes first, so that a day like 45 gets its own error before the month length
  // is tested.
  if (day < 1 || day > 31) Fail("ORA-01847: day of month must be between 1 and last day of month");
  if (day > text::DaysInMonth(year, month)) Fail("ORA-01839: date not valid for month specified");
  // With HH or HH12 and a meridian, 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13. Without a
  // meridian the hour stays as read.
  if (twelve_hour && meridian != -1) hour = hour % 12 + (meridian == 1 ? 12 : 0);
  // SSSSS, when present, replaces the hour, minute and second.
  const int secs = seconds_of_day != -1 ? seconds_of_day : (hour * 60 + minute) * 60 + second;
  return JoinDate(year, month, day, secs);
}

enum class DateUnit { kYear, kQuarter, kMonth, kIsoWeek, kDay, kHour, kMinute };

// The unit is upper-cased and trimmed of blanks, so ' mon ' gives kMonth. Anything not listed,
// including an all-blank unit, raises ORA-01899.
DateUnit ParseDateUnit(std::string_view picture) {
  std::string p = AsciiUpper(picture);
  p.erase(0, p.find_first_not_of(' '));
  p.erase(p.find_last_not_of(' ') + 1);
  if (p == "DD" || p == "DDD" || p == "J") return DateUnit::kDay;
  if (p == "MM" || p == "MON" || p == "MONTH" || p == "RM") return DateUnit::kMonth;
  if (p == "YYYY" || p == "SYYYY" || p == "YYY" || p == "YY" || p == "Y" || p == "YEAR" ||
      p == "SYEAR") {
    return DateUnit::kYear;
  }
  if (p == "Q") return DateUnit::kQuarter;
  if (p == "IW") return DateUnit::kIsoWeek;
  if (p == "HH" || p == "HH12" || p == "HH24") return DateUnit::kHour;
  if (p == "MI") return DateUnit::kMinute;
  Fail("ORA-01899: bad precision specifier");
}

// Returns the start of the unit that contains dt. For the ISO week it steps back to Monday:
// Monday's Weekday of 1 maps to 0 days back, and Sunday's 0 maps to 6.
double TruncDate(double dt, DateUnit unit) {
  const DateParts p = SplitDate(dt);
  const auto day = static_cast<double>(p.day_number);
  switch (unit) {
    case DateUnit::kYear: return JoinDate(p.year, 1, 1);
    case DateUnit::kQuarter: return JoinDate(p.year, (p.month - 1) / 3 * 3 + 1, 1);
    case DateUnit::kMonth: return JoinDate(p.year, p.month, 1);
    case DateUnit::kIsoWeek: return day - (Weekday(p.day_number) + 6) % 7;
    case DateUnit::kDay: return day;
    // Drops minutes and seconds, keeping whole hours as a fraction of the day.
    case DateUnit::kHour: return day + p.hour() / 24.0;
    case DateUnit::kMinute: return day + (p.hour() * 60 + p.minute()) / 1440.0;
  }
  // Reached only for a value outside the enumerators.
  return day;
}

// Rounds up from the halfway point of each unit: 1 July for the year, the 16th of the quarter's
// second month, the 16th of the month, noon for the day, 30 minutes for the hour and 30 seconds
// for the minute.
double RoundDate(double dt, DateUnit unit) {
  const DateParts p = SplitDate(dt);
  const double start = TruncDate(dt, unit);
  switch (unit) {
    case DateUnit::kYear:
      return p.month >= 7 ? JoinDate(p.year + 1, 1, 1) : start;
    case DateUnit::kQuarter: {
      const int in_quarter = (p.month - 1) % 3;  // 0, 1 or 2
      if (in_quarter == 2 || (in_quarter == 1 && p.day >= 16)) {
        // The first month of the next quarter. May gives 1 * 3 + 4 = 7, which is July. December
        // gives 13, which rolls over to January of the next year.
        const int next = (p.month - 1) / 3 * 3 + 4;
        return next > 12 ? JoinDate(p.year + 1, 1, 1) : JoinDate(p.year, next, 1);
      }
      return start;
    }
    case DateUnit::kMonth:
      if (p.day < 16) return start;
      return p.month == 12 ? JoinDate(p.year + 1, 1, 1) : JoinDate(p.year, p.month + 1, 1);
    case DateUnit::kIsoWeek:
      // Seconds elapsed since Monday 00:00. Thursday noon, at 3.5 days, or later goes to the next
      // Monday.
      return (Weekday(p.day_number) + 6) % 7 * 86400 + p.seconds >= 3.5 * 86400 ? start + 7
                                                                                : start;
    case DateUnit::kDay: return p.seconds >= 43200 ? start + 1 : start;
    case DateUnit::kHour: return p.minute() >= 30 ? start + 1 / 24.0 : start;
    case DateUnit::kMinute: return p.second() >= 30 ? start + 1 / 1440.0 : start;
  }
  return start;
}

// ---------------------------------------------------------------------------
// Number pictures (TO_CHAR / TO_NUMBER)

// Brazilian session settings: D is the decimal comma, G the group dot.
constexpr char kNlsDecimal = ',';
// FormatNumber prints these for D and G, and ParseNumberByPicture accepts them. The ',' and '.'
// elements always print a comma and a point, whatever the session.
constexpr char kNlsGroup = '.';

[[noreturn]] void InvalidNumberPicture() { Fail("ORA-01481: invalid number format model"); }

// Built by ParseNumberPicture and shared through ParsedOnce by FormatNumber and
// ParseNumberByPicture. The sign element is taken from the picture's ends, and only one of them
// counts.
struct NumberPicture {
  enum class Sign { kFloating, kLeadingS, kTrailingS, kTrailingMinus, kBrackets };
  bool fill_mode = false;
  Sign sign = Sign::kFloating;
  std::string integer;   // '0', '9' and group elements; V digits go here too
  std::string fraction;  // '0' and '9' after the decimal element
  char decimal = 0;      // '.', 'D', or 0 for none
  int v_digits = 0;      // digits after V: the number is written times 10^v_digits
};

// After an optional leading FM, the sign is taken from one place, tested in order: a leading S,
// else a trailing MI, PR or S. 'FM999G990D00' gives fill mode, integer "999G990", decimal 'D' and
// fraction "00". '9V99' gives integer "999" with v_digits 2.
NumberPicture ParseNumberPicture(std::string_view picture) {
  const std::string up = AsciiUpper(picture);
  NumberPicture pic;
  size_t b = 0, e = up.size();
  // FM is recognised only at the very start, so '999FM' is rejected.
  if (up.compare(0, 2, "FM") == 0) pic.fill_mode = true, b = 2;
  if (b < e && up[b] == 'S') {
    pic.sign = NumberPicture::Sign::kLeadingS, ++b;
  } else if (e - b >= 2 && up.compare(e - 2, 2, "MI") == 0) {
    pic.sign = NumberPicture::Sign::kTrailingMinus, e -= 2;
  } else if (e - b >= 2 && up.compare(e - 2, 2, "PR") == 0) {
    pic.sign = NumberPicture::Sign::kBrackets, e -= 2;
  } else if (e > b && up[e - 1] == 'S') {
    pic.sign = NumberPicture::Sign::kTrailingS, --e;
  }
  bool after_decimal = false, after_v = false;
  for (size_t i = b; i < e; ++i) {
    const char c = up[i];
    if (c == '0' || c == '9') {
      if (after_decimal) {
        pic.fraction += c;
      } else {
        pic.integer += c;
        if (after_v) ++pic.v_digits;
      }
    } else if (c == ',' || c == 'G') {
      // Group elements, the decimal element and V may not follow a decimal element or V. Each of
      // the latter two can therefore appear once, and not both.
      if (after_decimal || after_v) InvalidNumberPicture();
      pic.integer += c;
    } else if (c == '.' || c == 'D') {
      if (after_decimal || after_v) InvalidNumberPicture();
      pic.decimal = c;
      after_decimal = true;
    } else if (c == 'V') {
      if (after_decimal || after_v) InvalidNumberPicture();
      after_v = true;
    } else {
      InvalidNumberPicture();
    }
  }
  // A picture needs at least one 0 or 9; 'S' or 'FMG' alone is invalid.
  const bool any_digit = pic.integer.find_first_of("09") != std::string::npos || !pic.fraction.empty();
  if (!any_digit) InvalidNumberPicture();
  return pic;
}

// Digits of |x| * 10^places, rounded; Integers exactly.
std::string ScaledDigitsOf(const Value& x, int places) {
  // The magnitude is taken by unsigned negation, so INT64_MIN works. Zeros are then appended for
  // the places: -42 with 2 places gives "4200". Zero gives "0" with no zeros added.
  if (x.type() == DataType::Integer) {
    const int64_t v = x.AsInteger();
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    if (magnitude == 0) return "0";
    return std::to_string(magnitude) + std::string(static_cast<size_t>(places), '0');
  }
  return text::ScaledDigits(NumberArg(x), places);
}

// As an example, 1234.5 with '9G990D00' gives digits "123450", whole "1234" and fraction "50". The
// group becomes '.' and D becomes ','. With the blank kept for a positive floating sign, the
// result is " 1.234,50".
std::string FormatNumber(const Value& x, std::string_view picture) {
  const NumberPicture& pic = ParsedOnce(picture, ParseNumberPicture);
  using Sign = NumberPicture::Sign;
  const size_t frac_len = pic.fraction.size();
  std::string digits = ScaledDigitsOf(x, static_cast<int>(frac_len) + pic.v_digits);
  // The sign is tested after rounding, so a value that prints as all zeros, such as -0.001 with
  // '0D00', has no minus.
  const bool negative = digits != "0" && (x.type() == DataType::Integer ? x.AsInteger() < 0
                                                                        : NumberArg(x) < 0);
  // Ensures at least frac_len digits: 0.05 with two places gives "5", padded to "05", and the
  // whole part becomes empty.
  if (digits.size() < frac_len) digits.insert(0, frac_len - digits.size(), '0');
  const std::string frac = digits.substr(digits.size() - frac_len);
  std::string whole = digits.substr(0, digits.size() - frac_len);
  // Leading zeros are removed, so a zero whole part becomes empty and prints as blanks, or as
  // zeros under '0' elements.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));

  const size_t positions = std::count_if(pic.integer.begin(), pic.integer.end(),
                                         [](char c) { return c == '0' || c == '9'; });
  const size_t body_width = pic.integer.size() + (pic.decimal ? 1 : 0) + frac_len;
  const size_t sign_width = pic.sign == Sign::kBrackets ? 2 : 1;
  // A whole part with more digits than the picture has positions prints as '#' over the full
  // width: 1234 with '99' gives "###", which is the body of 2 plus one sign column.
  if (whole.size() > positions) return std::string(body_width + sign_width, '#');

  // Integer part, right-aligned; zeros print from the first '0' element on.
  std::string body;
  // npos when the picture has no '0', so the zero-fill branch below never applies.
  const size_t first_zero = pic.integer.find('0');
  size_t to_the_right = positions;  // digit positions from here to the decimal point
  bool started = false;
  size_t last_digit_at = std::string::npos;
  for (size_t i = 0; i < pic.integer.size(); ++i) {
    const char c = pic.integer[i];
    if (c == ',' || c == 'G') {
      // A group before the first printed digit becomes a blank, so 5 with '9G999' gives "    5"
      // rather than ",   5".
      body += started ? (c == 'G' ? kNlsGroup : ',') : ' ';
      continue;
    }
    if (to_the_right <= whole.size()) {
      body += whole[whole.size() - to_the_right];
      started = true;
    } else if (i >= first_zero) {
      body += '0';
      started = true;
    } else {
      body += ' ';
    }
    last_digit_at = body.size() - 1;
    --to_the_right;
  }
  // A zero with no fraction shows one "0" rather than nothing.
  if (!started && frac_len == 0 && last_digit_at != std::string::npos) body[last_digit_at] = '0';

  if (pic.decimal) body += pic.decimal == 'D' ? kNlsDecimal : '.';
  size_t shown = frac_len;
  // FM drops trailing zeros of the fraction only under '9' elements: 1.5 with 'FM990D99' gives
  // "1,5", while 'FM990D00' keeps "1,50".
  if (pic.fill_mode) {
    while (shown > 0 && pic.fraction[shown - 1] == '9' && frac[shown - 1] == '0') --shown;
  }
  body.append(frac, 0, shown);

  // Counts the leading blanks. A floating sign, S or '<' is placed between them and the first
  // printed character, so -5 with '999' gives "  -5".
  size_t lead = std::min(body.find_first_not_of(' '), body.size());
  if (pic.fill_mode) {
    body.erase(0, lead);
    lead = 0;
  }
  const std::string blank = pic.fill_mode ? "" : " ";
  const std::string head = body.substr(0, lead);
  const std::string tail = body.substr(lead);
  switch (pic.sign) {
    case Sign::kFloating: return head + (negative ? "-" : blank) + tail;
    case Sign::kLeadingS: return head + (negative ? "-" : "+") + tail;
    // A trailing S goes after the whole body, leading blanks included.
    case Sign::kTrailingS: return body + (negative ? "-" : "+");
    case Sign::kTrailingMinus: return body + (negative ? "-" : blank);
    case Sign::kBrackets:
      // Without FM, positive values get a blank on each side so that columns line up with the
      // brackets.
      return head + (negative ? "<" : blank) + tail + (negative ? ">" : blank);
  }
  return body;
}

// Whether a TO_CHAR picture is a date picture rather than a number picture.
bool IsDatePicture(std::string_view picture) {
  // Any double quote, or any listed date element anywhere in the text, makes it a date picture:
  // 'DD/MM' is one, '999G990D99' is not. 'HH24:MI' is already decided by HH.
  const std::string up = AsciiUpper(picture);
  if (up.find('"') != std::string::npos) return true;
  for (const char* token : {"DD", "MM", "YY", "HH", "SS", "MON", "RR", "DY", "DAY", "AM", "PM",
                            "A.M.", "P.M."}) {
    if (up.find(token) != std::string::npos) return true;
  }
  // MI is also the trailing-minus element of number pictures ('999MI').
  const size_t mi = up.find("MI");
  if (mi == std::string::npos) return false;
  // MI at the end of a picture that has digits, as in '999MI', is a number sign. Otherwise it
  // means minutes: 'MI' alone is a date picture.
  return mi + 2 != up.size() || up.find_first_of("09") == std::string::npos;
}

// The picture only sets the decimal character, the group marks allowed and the digit counts. The
// sign may be written in any of the accepted forms, whatever sign element the picture has, and V
// is refused.
double ParseNumberByPicture(std::string_view s, std::string_view picture) {
  const NumberPicture& pic = ParsedOnce(picture, ParseNumberPicture);
  if (pic.v_digits > 0) InvalidNumberPicture();
  const char decimal = pic.decimal == 'D' ? kNlsDecimal : pic.decimal;
  const bool group_g = pic.integer.find('G') != std::string::npos;
  const bool group_comma = pic.integer.find(',') != std::string::npos;

  std::string_view t = s;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  bool negative = false;
  // Angle brackets around the number mean negative, as PR prints it: '<12,5>'.
  if (t.size() >= 2 && t.front() == '<' && t.back() == '>') {
    negative = true;
    t = t.substr(1, t.size() - 2);
  } else if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  } else if (!t.empty() && (t.back() == '-' || t.back() == '+')) {
    negative = t.back() == '-';
    t.remove_suffix(1);
  }

  std::string plain = negative ? "-" : "";
  size_t int_digits = 0, frac_digits = 0;
  bool in_fraction = false;
  for (char c : t) {
    if (IsAsciiDigit(c)) {
      plain += c;
      ++(in_fraction ? frac_digits : int_digits);
    } else if (decimal && c == decimal && !in_fraction) {
      plain += '.';
      in_fraction = true;
    } else if (!in_fraction && ((group_g && c == kNlsGroup) || (group_comma && c == ','))) {
      continue;
    } else {
      InvalidNumber();
    }
  }
  const size_t positions = std::count_if(pic.integer.begin(), pic.integer.end(),
                                         [](char c) { return c == '0' || c == '9'; });
  // Needs some digit, and no more integer or fraction digits than the picture has, so '12345'
  // under '999' fails.
  if (int_digits + frac_digits == 0 || int_digits > positions || frac_digits > pic.fraction.size()) {
    InvalidNumber();
  }
  double v;
  // plain uses '.' and an optional leading '-', which TryParseNumber reads.
  if (!TryParseNumber(plain, v)) InvalidNumber();
  return v;
}

// ---------------------------------------------------------------------------
// Exact rounding of Integers to tens, hundreds...

bool RoundInteger(int64_t x, int64_t places, bool round, int64_t& out) {
  // Zero or positive places leave an Integer as it is, since it has no fraction.
  if (places >= 0) {
    out = x;
    return true;
  }
  // From 10^19 up, every Integer truncates to 0. For rounding, true is returned only for
  // magnitudes below 5e17; other values return false and go through the double path in
  // RoundOrTrunc.
  if (places < -18) {
    out = 0;
    return round ? x > -500'000'000'000'000'000 && x < 500'000'000'000'000'000 : true;
  }
  int64_t unit = 1;
  // At most 10^18, which fits int64.
  for (int64_t k = 0; k < -places; ++k) unit *= 10;
  int64_t q = x / unit;
  const int64_t r = x % unit;
  // Rounds half away from zero, testing |r| >= unit - |r|. For -1250 with places -2: q is -12 and
  // r is -50; 50 >= 50, so q becomes -13 and the result is -1300. Truncation gives -1200.
  if (round && (r < 0 ? -r : r) >= unit - (r < 0 ? -r : r)) q += x < 0 ? -1 : 1;
  // False when q * unit overflows, for example when rounding up near INT64_MAX, and the caller
  // then falls back to doubles.
  return !__builtin_mul_overflow(q, unit, &out);
}

Value RoundOrTrunc(const Value* a, int argc, bool round) {
  if (AnyNull(a, argc)) return Value::Null();
  // A text second argument that does not read as a number is a date unit, as in TRUNC(d, 'MM').
  // Numeric text such as '2' counts as places.
  const bool date_unit = argc > 1 && a[1].type() == DataType::Text && [&] {
    double ignored;
    return !TryParseNumber(a[1].AsString(), ignored);
  }();
  if (date_unit) {
    const DateUnit unit = ParseDateUnit(a[1].AsString());
    const double d = DateArg(a[0]);
    return Value::DateTime(round ? RoundDate(d, unit) : TruncDate(d, unit));
  }
  // A DateTime with no second argument goes to the day. With a numeric second argument it is
  // rounded as a number instead.
  if (a[0].type() == DataType::DateTime && argc == 1) {
    const double d = a[0].AsFloat();
    return Value::DateTime(round ? RoundDate(d, DateUnit::kDay) : TruncDate(d, DateUnit::kDay));
  }
  // Places are clamped to ±400, which bounds the scale passed to the decimal helpers.
  const int64_t places = argc > 1 ? std::clamp<int64_t>(IntArg(a[1]), -400, 400) : 0;
  if (a[0].type() == DataType::Integer) {
    int64_t out;
    if (RoundInteger(a[0].AsInteger(), places, round, out)) return Value::Integer(out);
  }
  const double v = NumberArg(a[0]);
  const int p = static_cast<int>(places);
  // Number turns an integral result back into Integer, so ROUND(2.5) gives Integer 3 if
  // RoundDecimal rounds it up.
  return Number(round ? text::RoundDecimal(v, p) : text::TruncDecimal(v, p));
}

// ---------------------------------------------------------------------------
// The functions

Value Nvl(const Value* a, int) { return IsNull(a[0]) ? a[1] : a[0]; }

// Picks a[1] when a[0] is not null, else a[2]. An empty chosen value becomes null, as with any
// function result.
Value Nvl2(const Value* a, int) { return Result(IsNull(a[0]) ? a[2] : a[1]); }

// Values compare by the type of the first search value; null matches null.
Value Decode(const Value* a, int argc) {
  // The bounds table also requires at least three arguments. This check stays because the pair
  // loop reads a[1] and a[2].
  if (argc < 3) Fail("ORA-00938: not enough arguments for function");
  const Value& expr = a[0];
  // The first search value fixes the comparison. DECODE('1', 1, 'a') compares numbers and gives
  // 'a'. If that search is numeric and a later search or the expression is non-numeric text,
  // NumberArg throws ORA-01722.
  const bool numeric = a[1].IsNumeric();
  const int pairs = (argc - 1) / 2;
  for (int k = 0; k < pairs; ++k) {
    const Value& search = a[1 + 2 * k];
    bool match;
    if (IsNull(expr) || IsNull(search)) {
      match = IsNull(expr) && IsNull(search);
    } else if (numeric) {
      match = CompareNumbers(expr, search) == 0;
    } else {
      match = TextOf(expr) == TextOf(search);
    }
    if (match) return Result(a[2 + 2 * k]);
  }
  // With an even argument count the last argument is the default: DECODE(x, 1, 'a', 'z') gives 'z'
  // when x is not 1.
  return argc % 2 == 0 ? Result(a[argc - 1]) : Value::Null();
}

// With one argument, the implicit text form is returned. With a picture, the cached IsDatePicture
// test chooses between formats, and a number given a date picture is taken as a day number.
Value ToChar(const Value* a, int argc) {
  const Value& x = a[0];
  if (IsNull(x) || (argc > 1 && IsNull(a[1]))) return Value::Null();
  if (argc == 1) return TextResult(TextOf(x));
  const std::string picture = a[1].AsString();
  if (ParsedOnce(picture, IsDatePicture)) return TextResult(FormatDate(DateArg(x), picture));
  return TextResult(FormatNumber(x, picture));
}

Value ToDate(const Value* a, int argc) {
  const Value& x = a[0];
  if (IsNull(x) || (argc > 1 && IsNull(a[1]))) return Value::Null();
  // Numbers are day numbers already, except those too large to be one,
  // which are digits to read by the picture (TO_DATE(20240131, 'YYYYMMDD')).
  if (x.IsNumeric() && !(argc > 1 && x.type() == DataType::Integer && x.AsInteger() > kLastDay)) {
    return Value::DateTime(x.AsFloat());
  }
  // TextOf lets a numeric picture argument be read as text too.
  const std::string picture = argc > 1 ? TextOf(a[1]) : "DD/MM/YYYY HH24:MI:SS";
  return Value::DateTime(ParseDate(TextOf(x), picture));
}

// Integers return unchanged, and Float or DateTime values go through Number. Text is read by the
// picture when one is given, else implicitly.
Value ToNumber(const Value* a, int argc) {
  if (AnyNull(a, argc)) return Value::Null();
  const Value& x = a[0];
  if (x.type() == DataType::Integer) return x;
  if (x.IsNumeric()) return Number(x.AsFloat());
  if (argc > 1) return Number(ParseNumberByPicture(TextOf(x), TextOf(a[1])));
  return Number(NumberArg(x));
}

Value Trunc(const Value* a, int argc) { return RoundOrTrunc(a, argc, false); }
Value Round(const Value* a, int argc) { return RoundOrTrunc(a, argc, true); }

// Oracle caps text results at the size of its longest VARCHAR2.
constexpr int64_t kMaxTextLength = 32767;

// The width is capped at 32767, and a width below 1 gives null. Text already at or over the width
// is cut to it: LPAD('abc', 2) gives 'ab'. AnyNull rejects an empty pad, so pad_len is at least 1
// and the fill loop ends.
Value Pad(const Value* a, int argc, bool left) {
  if (AnyNull(a, argc)) return Value::Null();
  const std::string s = TextOf(a[0]);
  const int64_t n = std::min(IntArg(a[1]), kMaxTextLength);
  if (n < 1) return Value::Null();
  const auto width = static_cast<size_t>(n);
  const size_t len = text::Utf8Length(s);
  if (len >= width) return TextResult(text::Utf8Substr(s, 0, width));
  const std::string pad = argc > 2 ? TextOf(a[2]) : " ";
  const size_t pad_len = text::Utf8Length(pad);
  std::string fill;
  size_t need = width - len;
  // Whole copies of the pad first, then a partial one: LPAD('7', 4, 'ab') needs 3, giving "ab" +
  // "a", so the result is "aba7".
  for (; need >= pad_len; need -= pad_len) fill += pad;
  fill += text::Utf8Substr(pad, 0, need);
  return TextResult(left ? fill + s : s + fill);
}

Value Lpad(const Value* a, int argc) { return Pad(a, argc, true); }
Value Rpad(const Value* a, int argc) { return Pad(a, argc, false); }

// The position (from 1) of the occurrence-th `sub` in `s` from `pos`, as INSTR
// counts; 0 when there is none. `S` is a text of characters: bytes or code points.
template <typename S>
int64_t InstrIn(const S& s, const S& sub, int64_t pos, int64_t occurrence) {
  // Overlapping matches count, so INSTR('aaa', 'aa', 1, 2) gives 2. A negative pos starts at n +
  // pos, so -1 is the last character, and moves left. The start is limited to n - m so a match
  // never runs past the end: INSTR('abcabc', 'bc', -1) gives 5.
  const auto n = static_cast<int64_t>(s.size());
  const auto m = static_cast<int64_t>(sub.size());
  auto matches_at = [&](int64_t i) { return s.compare(static_cast<size_t>(i), sub.size(), sub) == 0; };
  int64_t left = occurrence;
  if (pos > 0) {
    for (int64_t i = pos - 1; i + m <= n; ++i) {
      if (matches_at(i) && --left == 0) return i + 1;
    }
  } else {
    // Counted from the end, searching backwards from that position.
    for (int64_t i = std::min(n + pos, n - m); i >= 0; --i) {
      if (matches_at(i) && --left == 0) return i + 1;
    }
  }
  return 0;
}

Value Instr(const Value* a, int argc) {
  if (AnyNull(a, argc)) return Value::Null();
  const std::string s = TextOf(a[0]);
  const std::string sub = TextOf(a[1]);
  const int64_t pos = argc > 2 ? IntArg(a[2]) : 1;
  const int64_t occurrence = argc > 3 ? IntArg(a[3]) : 1;
  // Positions and occurrences go through IntArg, so 1.9 counts as 1. An occurrence of 0 or less is
  // an error rather than 0.
  if (occurrence < 1) {
    Fail("ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range");
  }
  // Position 0 matches nothing, in either direction.
  if (pos == 0) return Value::Integer(0);
  // ASCII text has one byte per character, so byte positions are character positions. Otherwise
  // both strings are decoded to code points so that positions count characters.
  if (text::IsAscii(s) && text::IsAscii(sub))
    return Value::Integer(InstrIn(std::string_view(s), std::string_view(sub), pos, occurrence));
  return Value::Integer(InstrIn(text::Utf8Decode(s), text::Utf8Decode(sub), pos, occurrence));
}

// Position 0 acts as 1, and a negative position counts from the end: SUBSTR('abcde', -2) gives
// 'de'. A start outside 1..n, or a count below 1, gives null.
Value Substr(const Value* a, int argc) {
  if (AnyNull(a, argc)) return Value::Null();
  const std::string s = TextOf(a[0]);
  const auto n = static_cast<int64_t>(text::Utf8Length(s));
  int64_t pos = IntArg(a[1]);
  if (pos == 0) pos = 1;
  if (pos < 0) pos += n + 1;
  if (pos < 1 || pos > n) return Value::Null();
  int64_t count = n;
  if (argc > 2) {
    count = IntArg(a[2]);
    if (count < 1) return Value::Null();
  }
  return TextResult(text::Utf8Substr(s, static_cast<size_t>(pos - 1), static_cast<size_t>(count)));
}

// Removes from the left and/or right the characters found in `set`.
std::string TrimSet(const std::string& s, const std::string& set, bool left, bool right) {
  if (text::IsAscii(set)) {
    // single bytes never stand inside a longer character, so bytes will do
    size_t b = 0, e = s.size();
    // If every character is in the set, b reaches e and the result is empty, which TextResult
    // turns into null.
    if (left) b = std::min(s.find_first_not_of(set), e);
    if (right)
      while (e > b && set.find(s[e - 1]) != std::string::npos) --e;
    return s.substr(b, e - b);
  }
  // A non-ASCII set must be matched by whole characters, so both strings are decoded to code
  // points.
  const std::u32string chars = text::Utf8Decode(s);
  const std::u32string drop = text::Utf8Decode(set);
  size_t b = 0, e = chars.size();
  if (left) {
    while (b < e && drop.find(chars[b]) != std::u32string::npos) ++b;
  }
  if (right) {
    while (e > b && drop.find(chars[e - 1]) != std::u32string::npos) --e;
  }
  // Cut the original bytes, so malformed ones in the middle survive.
  return text::Utf8Substr(s, b, e - b);
}

// TRIM here takes a single argument and removes only blanks, from both ends.
Value Trim(const Value* a, int argc) {
  if (AnyNull(a, argc)) return Value::Null();
  return TextResult(TrimSet(TextOf(a[0]), " ", true, true));
}

Value Ltrim(const Value* a, int argc) {
  if (AnyNull(a, argc)) return Value::Null();
  // The default set is a single blank. Passing a set removes every leading character found in it,
  // in any order: LTRIM('xyxa', 'xy') gives 'a'.
  return TextResult(TrimSet(TextOf(a[0]), argc > 1 ? TextOf(a[1]) : " ", true, false));
}

Value Rtrim(const Value* a, int argc) {
  if (AnyNull(a, argc)) return Value::Null();
  return TextResult(TrimSet(TextOf(a[0]), argc > 1 ? TextOf(a[1]) : " ", false, true));
}

// Works on the implicit text form, so UPPER of a number returns its digits as text.
Value Upper(const Value* a, int) {
  return IsNull(a[0]) ? Value::Null() : TextResult(text::Utf8Upper(TextOf(a[0])));
}

Value Lower(const Value* a, int) {
  return IsNull(a[0]) ? Value::Null() : TextResult(text::Utf8Lower(TextOf(a[0])));
}

// A null search leaves the text alone; a null replacement removes the search.
Value Replace(const Value* a, int argc) {
  // The search is null-checked on its own rather than with AnyNull, because Oracle treats a null
  // search and a null replacement as special cases rather than making the result null.
  if (IsNull(a[0])) return Value::Null();
  const std::string s = TextOf(a[0]);
  if (IsNull(a[1])) return TextResult(s);
  const std::string search = TextOf(a[1]);
  // Guards the loop: an empty search would match at the same position forever.
  if (search.empty()) return TextResult(s);
  const std::string repl = argc > 2 ? TextOf(a[2]) : "";
  std::string out;
  size_t from = 0;
  // Matches are replaced left to right without overlap: REPLACE('aaa', 'aa', 'b') gives 'ba'.
  for (size_t at; (at = s.find(search, from)) != std::string::npos; from = at + search.size()) {
    out.append(s, from, at - from);
    out += repl;
  }
  out.append(s, from);
  return TextResult(std::move(out));
}

// Counts characters of the implicit text form, not bytes, so LENGTH('MARÇO') is 5.
Value Length(const Value* a, int) {
  if (IsNull(a[0])) return Value::Null();
  return Value::Integer(static_cast<int64_t>(text::Utf8Length(TextOf(a[0]))));
}

// The remainder keeps the dividend's sign; a zero divisor gives the dividend.
Value Mod(const Value* a, int argc) {
  if (AnyNull(a, argc)) return Value::Null();
  if (a[0].type() == DataType::Integer && a[1].type() == DataType::Integer) {
    const int64_t x = a[0].AsInteger(), y = a[1].AsInteger();
    // Two Integers are handled exactly. A divisor of -1 gives 0 directly, because INT64_MIN % -1
    // overflows. C++ % keeps the dividend's sign: -7 % 3 gives -1.
    if (y == 0) return a[0];
    if (y == -1) return Value::Integer(0);
    return Value::Integer(x % y);
  }
  const double x = NumberArg(a[0]), y = NumberArg(a[1]);
  if (y == 0) return Number(x);
  // Exactly, on a common decimal scale, when both fit in 18 digits.
  auto decimals = [](double v) {
    const std::string t = text::DecimalText(v);
    const size_t dot = t.find('.');
    return dot == std::string::npos ? size_t{0} : t.size() - dot - 1;
  };
  // Both numbers are scaled by the larger count of decimals. MOD(5.5, 2) gives scale 1 and digits
  // "55" and "20", so r is 15 and "15e-1" reads as 1.5. The sign is added from x, so MOD(-5.5, 2)
  // gives -1.5.
  const int scale = static_cast<int>(std::max(decimals(x), decimals(y)));
  const std::string dx = text::ScaledDigits(x, scale), dy = text::ScaledDigits(y, scale);
  // Eighteen digits always fit int64; longer values fall back to fmod on the doubles.
  if (dx.size() <= 18 && dy.size() <= 18) {
    const int64_t r = std::stoll(dx) % std::stoll(dy);
    const std::string t = (x < 0 ? "-" : "") + std::to_string(r) + "e-" + std::to_string(scale);
    return Number(r == 0 ? 0.0 : ParseDouble(t));
  }
  return Number(std::fmod(x, y));
}

Value Abs(const Value* a, int) {
  if (IsNull(a[0])) return Value::Null();
  // INT64_MIN has no positive Integer, so it goes through the double path and comes back as a
  // Float.
  if (a[0].type() == DataType::Integer && a[0].AsInteger() != INT64_MIN) {
    return Value::Integer(std::abs(a[0].AsInteger()));
  }
  return Number(std::fabs(NumberArg(a[0])));
}

Value SignOf(const Value* a, int) {
  if (IsNull(a[0])) return Value::Null();
  // Always an Integer -1, 0 or 1. A date argument gives the sign of its day number.
  const double v = NumberArg(a[0]);
  return Value::Integer(v > 0 ? 1 : v < 0 ? -1 : 0);
}

Value Ceil(const Value* a, int) {
  if (IsNull(a[0])) return Value::Null();
  if (a[0].type() == DataType::Integer) return a[0];
  // Integers are already whole. Other values are normalized first, as in CompareNumbers, so the
  // ceiling is taken of the decimal the double stands for.
  return Number(std::ceil(Normalized(NumberArg(a[0]))));
}

Value Floor(const Value* a, int) {
  if (IsNull(a[0])) return Value::Null();
  if (a[0].type() == DataType::Integer) return a[0];
  return Number(std::floor(Normalized(NumberArg(a[0]))));
}

// The first argument decides whether the others compare as text or numbers.
Value Extreme(const Value* a, int argc, int want) {
  // Any null argument makes the result null. Text or RAW as the first argument makes all arguments
  // compare as text by byte order; anything else makes them compare as numbers.
  if (AnyNull(a, argc)) return Value::Null();
  if (a[0].type() == DataType::Text || a[0].type() == DataType::Blob) {
    std::string best = TextOf(a[0]);
    for (int k = 1; k < argc; ++k) {
      std::string t = TextOf(a[k]);
      const int c = t.compare(best);
      // A strictly better value replaces the best, so among equal values the earliest is kept.
      if ((want > 0 && c > 0) || (want < 0 && c < 0)) best = std::move(t);
    }
    return TextResult(std::move(best));
  }
  int best = 0;
  for (int k = 1; k < argc; ++k) {
    // want is 1 or -1, so only a strictly greater or smaller argument moves best. Numeric
    // comparison means text arguments must read as numbers.
    if (CompareNumbers(a[k], a[best]) == want) best = k;
  }
  // A date first argument makes the result a DateTime, whichever argument won. Otherwise an
  // Integer winner keeps its type and any other goes through Number.
  if (a[0].type() == DataType::DateTime) return Value::DateTime(NumberArg(a[best]));
  if (a[best].type() == DataType::Integer) return a[best];
  return Number(NumberArg(a[best]));
}

Value Greatest(const Value* a, int argc) { return Extreme(a, argc, 1); }
Value Least(const Value* a, int argc) { return Extreme(a, argc, -1); }

// The last day of a month stays the last day; a day the target month lacks
// becomes its last day.
Value AddMonths(const Value* a, int argc) {
  // 2024-01-31 plus 1 month gives index 2024 * 12 + 1, which is February 2024. Since 31 is
  // January's last day, the result is the 29th. 2024-02-28 plus 1 gives 2024-03-28, because the
  // 28th is not February 2024's last day.
  if (AnyNull(a, argc)) return Value::Null();
  const DateParts p = SplitDate(DateArg(a[0]));
  // Clamped to ±10000 years, so the index arithmetic cannot overflow; targets outside years
  // 1..9999 still fail in JoinDate.
  const int64_t months = std::clamp<int64_t>(IntArg(a[1]), -120000, 120000);
  const int64_t index = p.year * 12LL + (p.month - 1) + months;
  // Floors for negative indexes, where C++ division would round toward zero.
  const auto year = static_cast<int>(index >= 0 ? index / 12 : (index - 11) / 12);
  const auto month = static_cast<int>(index - year * 12LL) + 1;
  const int last = text::DaysInMonth(year, month);
  const int day = p.day == text::DaysInMonth(p.year, p.month) ? last : std::min(p.day, last);
  // The time of day carries over unchanged.
  return Value::DateTime(JoinDate(year, month, day, p.seconds));
}

Value LastDay(const Value* a, int) {
  if (IsNull(a[0])) return Value::Null();
  const DateParts p = SplitDate(DateArg(a[0]));
  // Keeps the time of day, and moves only the day to the month's last day.
  return Value::DateTime(JoinDate(p.year, p.month, text::DaysInMonth(p.year, p.month), p.seconds));
}

// Whole months when the days of the month match or both are month ends;
// otherwise the rest counts in 31-day months, time of day included.
Value MonthsBetween(const Value* a, int argc) {
  // Positive when the first date is later. For 2024-03-15 against 2024-01-31, months is 2 and the
  // days differ, so the result is 2 + (15 - 31) / 31, about 1.4839.
  if (AnyNull(a, argc)) return Value::Null();
  const DateParts p = SplitDate(DateArg(a[0]));
  const DateParts q = SplitDate(DateArg(a[1]));
  const double months = (p.year - q.year) * 12.0 + (p.month - q.month);
  const bool both_last =
      p.day == text::DaysInMonth(p.year, p.month) && q.day == text::DaysInMonth(q.year, q.month);
  if (p.day == q.day || both_last) return Number(months);
  return Number(months + ((p.day - q.day) + (p.seconds - q.seconds) / 86400.0) / 31);
}

// The character set on the home database is single-byte Windows-1252, where
// CHR takes its code modulo 256.
Value Chr(const Value* a, int) {
  if (IsNull(a[0])) return Value::Null();
  // Wraps into 0..255, negatives included: -1 gives 255 and 321 gives 65. The byte is then
  // converted from the single-byte set into UTF-8.
  const int64_t code = ((IntArg(a[0]) % 256) + 256) % 256;
  return Value::Text(text::Cp1252ToUtf8(std::string(1, static_cast<char>(code))));
}

// A first character that has a single-byte code returns that code. One with no such code gets '\0'
// from the conversion and returns its Unicode code point instead. A leading NUL returns 0.
Value Ascii(const Value* a, int) {
  if (IsNull(a[0])) return Value::Null();
  const std::string first = text::Utf8Substr(TextOf(a[0]), 0, 1);
  const std::string byte = text::Utf8ToCp1252(first, '\0');
  if (byte[0] != '\0' || first[0] == '\0') return Value::Integer(static_cast<unsigned char>(byte[0]));
  return Value::Integer(static_cast<int64_t>(text::Utf8Decode(first)[0]));
}

Value HexToRaw(const Value* a, int) {
  if (IsNull(a[0])) return Value::Null();
  // RAW input returns unchanged; anything else is read as hex text.
  if (a[0].type() == DataType::Blob) return a[0];
  std::string hex = TextOf(a[0]);
  // An odd count of digits gets a leading zero, so 'ABC' gives the bytes 0x0A and 0xBC. Any
  // non-hex character raises ORA-01465.
  if (hex.size() % 2 != 0) hex.insert(0, 1, '0');
  auto nibble = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    Fail("ORA-01465: invalid hex number");
  };
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    bytes += static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
  }
  return Value::Blob(std::move(bytes));
}

// No null check is needed: TextOf gives "" for null, so CONCAT(NULL, 'a') gives 'a', and two nulls
// give "", which becomes null.
Value Concat(const Value* a, int) { return TextResult(TextOf(a[0]) + TextOf(a[1])); }

}  // namespace

// Each entry gives the SQL name, the fewest and most arguments, and the function; -1 is used only
// by functions that loop over argc. The functions read their arguments up to these bounds without
// checking argc, so the bounds here must match what each function reads. The table is built once
// and returned by reference.
const std::vector<BuiltinDef>& OracleBuiltins() {
  static const std::vector<BuiltinDef> kBuiltins = {
      {"NVL", 2, 2, Nvl},
      {"NVL2", 3, 3, Nvl2},
      {"DECODE", 3, -1, Decode},
      {"TO_CHAR", 1, 2, ToChar},
      {"TO_DATE", 1, 2, ToDate},
      {"TO_NUMBER", 1, 2, ToNumber},
      {"TRUNC", 1, 2, Trunc},
      {"ROUND", 1, 2, Round},
      {"LPAD", 2, 3, Lpad},
      {"RPAD", 2, 3, Rpad},
      {"INSTR", 2, 4, Instr},
      {"SUBSTR", 2, 3, Substr},
      {"TRIM", 1, 1, Trim},
      {"LTRIM", 1, 2, Ltrim},
      {"RTRIM", 1, 2, Rtrim},
      {"UPPER", 1, 1, Upper},
      {"LOWER", 1, 1, Lower},
      {"REPLACE", 2, 3, Replace},
      {"LENGTH", 1, 1, Length},
      {"MOD", 2, 2, Mod},
      {"ABS", 1, 1, Abs},
      {"SIGN", 1, 1, SignOf},
      {"CEIL", 1, 1, Ceil},
      {"FLOOR", 1, 1, Floor},
      {"GREATEST", 1, -1, Greatest},
      {"LEAST", 1, -1, Least},
      {"ADD_MONTHS", 2, 2, AddMonths},
      {"LAST_DAY", 1, 1, LastDay},
      {"MONTHS_BETWEEN", 2, 2, MonthsBetween},
      {"CHR", 1, 1, Chr},
      {"ASCII", 1, 1, Ascii},
      {"HEXTORAW", 1, 1, HexToRaw},
      {"CONCAT", 2, 2, Concat},
  };
  return kBuiltins;
}

}  // namespace cobranca::db
