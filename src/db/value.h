// A typed SQL value: what a parameter carries in and a field carries out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cobranca::db {

enum class DataType : std::uint8_t { Null, Integer, Float, Text, DateTime, Blob };

const char* DataTypeName(DataType t);

class Value {
 public:
  Value() noexcept {}  // null (user-provided, so a const Value needs no initializer)

  static Value Null() { return Value(); }
  static Value Integer(int64_t v);
  static Value Float(double v);
  static Value Text(std::string v);
  static Value DateTime(double day_number);  // days since 1899-12-30, time as fraction
  static Value Blob(std::string bytes);

  DataType type() const { return type_; }
  bool IsNull() const { return type_ == DataType::Null; }
  bool IsNumeric() const {
    return type_ == DataType::Integer || type_ == DataType::Float || type_ == DataType::DateTime;
  }

  // Conversions as a field reader expects them; a null reads as 0 or "".
  // Text that is not a number throws when read as a number.
  int64_t AsInteger() const;
  double AsFloat() const;
  double AsDateTime() const;
  std::string AsString() const;  // numbers in plain SQL form ("12.5"), dates as day numbers
  const std::string& AsBlob() const { return text_; }

  bool operator==(const Value& o) const;

 private:
  // Results keep hundreds of thousands of values: as small as the type allows.
  DataType type_ = DataType::Null;
  union {
    int64_t int_ = 0;  // Integer
    double float_;     // Float, DateTime
  };
  std::string text_;  // text or blob bytes
};

// The shortest decimal text that reads back as the same double ("0.1", "12.5", "3").
std::string FormatDouble(double v);

}  // namespace cobranca::db
