// A fixed-width record described as a bank's manual prints it: each field's
// positions, its label and how its characters read. Remittance layouts and
// return importers both describe their records this way, so one reader
// (the file inspector) serves the files of either side.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cobranca::text {

// How a field's characters read.
enum class Reading : std::uint8_t {
  Text,          // as they stand
  Digits,        // digits only
  Amount,        // digits with `decimals` implied decimal places
  DateDdMmYy,    // day, month, two-digit year; all zeros (or blank): no date
  DateDdMmYyyy,
  DateYyyyMmDd,
  Inscription,   // a CPF or CNPJ zero-filled on the left; all zeros (or blank): none
};

struct FieldSpec {
  int first = 0;  // 1-based, inclusive
  int last = 0;
  std::string label;  // as the bank's manual names the field
  Reading reading = Reading::Text;
  int decimals = 0;      // for Amount
  std::string constant;  // what a field that never varies always holds; empty otherwise
  int width() const { return last - first + 1; }
};

struct RecordSpec {
  std::string name;
  int width = 0;        // characters without the line break
  int short_width = 0;  // a shorter form the record may take (400 of a 444 one); 0: none
  std::vector<FieldSpec> fields;  // by position
};

// A field's characters read as its reading says.
struct FieldValue {
  std::string text;     // "1.234,56", "15/12/2026" for amounts and dates; empty for text and digits
  std::string problem;  // empty when the characters fit the reading
};

FieldValue ReadField(const FieldSpec& field, std::string_view raw);

// Whether the file's characters (Windows-1252) are the field's constant (UTF-8).
bool HoldsConstant(const FieldSpec& field, std::string_view raw);

// The record's characters at the field's positions; shorter when the line ends
// inside it.
std::string_view FieldText(const FieldSpec& field, std::string_view line);

// The field's positions as the manuals print them: "127-139".
std::string Positions(const FieldSpec& field);

// Year of a two-digit year as the banks' CNAB files mean it: 00-69 are 2000s,
// 70-99 the 1900s.
int CnabYear(int two_digits);

}  // namespace cobranca::text
