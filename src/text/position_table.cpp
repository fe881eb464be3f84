/*
 * Checks a fixed-width field's characters against its reading and, for amounts and dates, renders
 * them in Brazilian form. ReadField first rejects a field shorter than its width or one that does
 * not hold its constant, then sends it to the digit, amount, inscription or date check. A mismatch
 * fills FieldValue::problem; otherwise text holds the rendered amount or date and stays empty for
 * the other readings. FieldText cuts a field out of a line by its 1-based positions, and Positions
 * and CnabYear serve display and two-digit years.
 */
#include "text/position_table.h"

#include <cstdio>

#include "text/datetime.h"
#include "text/encoding.h"
#include "text/inscricao.h"

namespace cobranca::text {

namespace {

// An empty string is not all digits, so an empty field fails every numeric reading.
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// True on an empty string, which lets Inscription accept a zero-width prefix of zeros.
bool AllOf(std::string_view s, char ch) {
  for (char c : s)
    if (c != ch) return false;
  return true;
}

// Callers pass only strings already checked as digits and at most four characters long, so the sum
// cannot overflow.
int Number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

FieldValue Amount(std::string_view raw, int decimals) {
  if (!AllDigits(raw)) return {{}, "valor não numérico"};
  std::string_view digits = raw;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  std::string whole, cents;
  // Example with 2 decimals: "0000123456" leaves "123456", whole "1234", cents "56", giving
  // "1.234,56"; "0005" leaves "5", so whole is "0" and cents is padded to "05", giving "0,05".
  if (static_cast<int>(digits.size()) > decimals) {
    whole = std::string(digits.substr(0, digits.size() - decimals));
    cents = std::string(digits.substr(digits.size() - decimals));
  } else {
    whole = "0";
    cents = std::string(decimals - digits.size(), '0') + std::string(digits);
  }
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A dot goes before each digit that has a multiple of three digits from it to the end:
    // "1234567" becomes "1.234.567".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
    grouped += whole[i];
  }
  // With no decimals the comma is left out and only the grouped whole part is returned.
  return {decimals > 0 ? grouped + "," + cents : grouped, {}};
}

FieldValue Date(std::string_view raw, Reading reading) {
  // A blank or all-zero field means no date: empty text and no problem.
  if (AllOf(raw, ' ') || AllOf(raw, '0')) return {"", {}};
  if (!AllDigits(raw)) return {{}, "data não numérica"};
  int day, month, year;
  switch (reading) {
    case Reading::DateDdMmYy:
      if (raw.size() != 6) return {{}, "data de tamanho errado"};
      day = Number(raw.substr(0, 2)), month = Number(raw.substr(2, 2)), year = CnabYear(Number(raw.substr(4, 2)));
      break;
    case Reading::DateDdMmYyyy:
      if (raw.size() != 8) return {{}, "data de tamanho errado"};
      day = Number(raw.substr(0, 2)), month = Number(raw.substr(2, 2)), year = Number(raw.substr(4, 4));
      break;
    // Reached for DateYyyyMmDd, since ReadField sends only the date readings here.
    default:
      if (raw.size() != 8) return {{}, "data de tamanho errado"};
      year = Number(raw.substr(0, 4)), month = Number(raw.substr(4, 2)), day = Number(raw.substr(6, 2));
      break;
  }
  double ignored;
  // A four-digit year of 0000 with a nonzero day or month is refused before the calendar check
  // runs.
  if (year < 1 || !TryEncodeDate(year, month, day, ignored)) return {{}, "data inexistente"};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day, month, year);
  return {buf, {}};
}

// A CNPJ in the last 14 characters or a CPF in the last 11, zeros before it.
FieldValue Inscription(std::string_view raw) {
  if (AllOf(raw, ' ') || AllOf(raw, '0')) return {};
  // The CNPJ form is tried first, then the CPF form; in a 14-character field the CPF form needs
  // its first 3 characters to be zeros.
  for (size_t width : {size_t{14}, size_t{11}}) {
    // A field narrower than the form cannot hold it, so that form is skipped.
    if (raw.size() < width) continue;
    const size_t zeros = raw.size() - width;
    if (AllOf(raw.substr(0, zeros), '0') && InscricaoValida(raw.substr(zeros))) return {};
  }
  return {{}, "CPF ou CNPJ inválido"};
}

}  // namespace

std::string Positions(const FieldSpec& field) {
  char buf[32];
  // A field from 1 to 9 prints as "001-009".
  std::snprintf(buf, sizeof buf, "%03d-%03d", field.first, field.last);
  return buf;
}

// Example: 69 gives 2069 and 70 gives 1970.
int CnabYear(int two_digits) { return two_digits < 70 ? 2000 + two_digits : 1900 + two_digits; }

std::string_view FieldText(const FieldSpec& field, std::string_view line) {
  const size_t from = static_cast<size_t>(field.first - 1);
  // The line ends before the field starts, so the field is empty.
  if (from >= line.size()) return {};
  // substr stops at the end of the line, so a line that ends inside the field gives shorter text,
  // which ReadField then reports as incomplete.
  return line.substr(from, static_cast<size_t>(field.width()));
}

bool HoldsConstant(const FieldSpec& field, std::string_view raw) {
  // Bytes are compared first; only non-ASCII characters are converted from Windows-1252, so an
  // accented constant can still match.
  return raw == field.constant || (!IsAscii(raw) && Cp1252ToUtf8(raw) == field.constant);
}

FieldValue ReadField(const FieldSpec& field, std::string_view raw) {
  // Short text is reported before the constant and the reading are looked at.
  if (static_cast<int>(raw.size()) < field.width()) return {{}, "campo incompleto"};
  if (!field.constant.empty() && !HoldsConstant(field, raw)) return {{}, "esperado \"" + field.constant + "\""};
  switch (field.reading) {
    case Reading::Text:
      // Text accepts any characters.
      return {};
    case Reading::Digits:
      if (!AllDigits(raw)) return {{}, "campo numérico com outros caracteres"};
      return {};
    case Reading::Amount:
      return Amount(raw, field.decimals);
    case Reading::Inscription:
      return Inscription(raw);
    // The three date readings.
    default:
      return Date(raw, field.reading);
  }
}

}  // namespace cobranca::text
