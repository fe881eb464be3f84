/*
 * Builds Values and converts between their kinds. Each factory sets the type tag and fills the
 * union member or the string that the tag names, and each accessor switches on the tag. Text and
 * blobs reach numbers only through a strict parse that throws, and numbers print through
 * FormatDouble.
 */
#include "db/value.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace cobranca::db {

const char* DataTypeName(DataType t) {
  switch (t) {
    case DataType::Null: return "null";
    case DataType::Integer: return "integer";
    case DataType::Float: return "float";
    case DataType::Text: return "text";
    case DataType::DateTime: return "date-time";
    case DataType::Blob: return "blob";
  }
  return "?";
}

Value Value::Integer(int64_t v) {
  Value r;
  r.type_ = DataType::Integer;
  r.int_ = v;
  return r;
}

Value Value::Float(double v) {
  Value r;
  r.type_ = DataType::Float;
  r.float_ = v;
  return r;
}

Value Value::Text(std::string v) {
  Value r;
  r.type_ = DataType::Text;
  r.text_ = std::move(v);
  return r;
}

Value Value::DateTime(double day_number) {
  Value r;
  r.type_ = DataType::DateTime;
  r.float_ = day_number;
  return r;
}

Value Value::Blob(std::string bytes) {
  Value r;
  r.type_ = DataType::Blob;
  r.text_ = std::move(bytes);
  return r;
}

// Spaces at either end and one leading '+' are dropped, since from_chars rejects '+', and the rest
// must parse completely: " +12.5 " reads 12.5, "12,5" throws, and text of spaces only reads 0.
static double ParseNumber(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  size_t e = s.find_last_not_of(' ');
  if (b == std::string::npos) return 0;
  const char* first = s.data() + b;
  const char* last = s.data() + e + 1;
  if (*first == '+') ++first;
  double v = 0;
  auto [p, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || p != last)
    throw std::runtime_error("'" + s + "' is not a valid number");
  return v;
}

int64_t Value::AsInteger() const {
  switch (type_) {
    case DataType::Null: return 0;
    case DataType::Integer: return int_;
    case DataType::Float:
    // The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    case DataType::DateTime: return static_cast<int64_t>(std::trunc(float_));
    case DataType::Text:
    case DataType::Blob: return static_cast<int64_t>(std::trunc(ParseNumber(text_)));
  }
  return 0;
}

double Value::AsFloat() const {
  switch (type_) {
    case DataType::Null: return 0;
    case DataType::Integer: return static_cast<double>(int_);
    case DataType::Float:
    case DataType::DateTime: return float_;
    case DataType::Text:
    case DataType::Blob: return ParseNumber(text_);
  }
  return 0;
}

double Value::AsDateTime() const { return AsFloat(); }

std::string FormatDouble(double v) {
  // Whole values below 1e15 print as integers, so 3.0 gives "3"; others take to_chars' shortest
  // round-trip form, so 0.1 gives "0.1".
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, p);
}

std::string Value::AsString() const {
  switch (type_) {
    case DataType::Null: return "";
    case DataType::Integer: return std::to_string(int_);
    case DataType::Float:
    case DataType::DateTime: return FormatDouble(float_);
    case DataType::Text:
    // A blob's bytes come back unchanged as the string.
    case DataType::Blob: return text_;
  }
  return "";
}

bool Value::operator==(const Value& o) const {
  // Types must match first, so Integer 1 and Float 1.0 are not equal.
  if (type_ != o.type_) return false;
  switch (type_) {
    case DataType::Null: return true;
    case DataType::Integer: return int_ == o.int_;
    case DataType::Float:
    case DataType::DateTime: return float_ == o.float_;
    default: return text_ == o.text_;
  }
}

}  // namespace cobranca::db
