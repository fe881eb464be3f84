/*
 * Maps database types to field types and gives a field typed access to its column in the dataset's
 * current record, reading and writing through the dataset by index. Typed text goes through
 * ValueFromText, which parses numbers and dates with the text helpers and keeps other types as
 * text. A read-only field refuses every write.
 */
#include "framework/field.h"

#include <stdexcept>

#include "db/query.h"
#include "framework/dataset.h"
#include "text/datetime.h"
#include "text/format_settings.h"

namespace cobranca::framework {

TFieldType FieldTypeOf(db::DataType type) {
  switch (type) {
    case db::DataType::Integer: return TFieldType::Integer;
    case db::DataType::Float: return TFieldType::Float;
    case db::DataType::Text: return TFieldType::String;
    case db::DataType::DateTime: return TFieldType::DateTime;
    case db::DataType::Blob: return TFieldType::Blob;
    case db::DataType::Null: return TFieldType::Unknown;
  }
  // Reached only for a type value outside the listed cases.
  return TFieldType::Unknown;
}

bool IsNumericType(TFieldType type) { return type == TFieldType::Integer || type == TFieldType::Float; }

TField::TField(TDataSet& dataset, size_t index, std::string name, TFieldType type)
    : dataset_(dataset), index_(index), name_(std::move(name)), type_(type) {}

const db::Value& TField::value() const { return dataset_.CurrentValue(index_); }

const db::Value& TField::old_value() const { return dataset_.OriginalValue(index_); }

std::string TField::AsString() const { return db::ValueText(value()); }

std::string TField::DisplayText() const { return db::ValueDisplayText(value(), display_format); }

void TField::SetValue(db::Value v) {
  // Every setter, Clear included, ends here, so a read-only field refuses them all.
  if (read_only) throw std::runtime_error("Field '" + name_ + "' cannot be modified");
  dataset_.SetCurrentValue(index_, std::move(v));
}

void TField::SetAsString(std::string_view text) { SetValue(ValueFromText(text, type_)); }

db::Value ValueFromText(std::string_view text, TFieldType type) {
  // An empty text gives a null value, so clearing a field needs no parsing.
  if (text.empty()) return db::Value();
  auto invalid = [&](const char* what) {
    return std::invalid_argument("'" + std::string(text) + "' is not a valid " + what);
  };
  switch (type) {
    case TFieldType::Integer: {
      double v = 0;
      // Integers are parsed as floats and must have no fraction: "12" gives 12, while "12,5"
      // throws.
      if (!text::TryTextToFloat(text, v) || v != static_cast<double>(static_cast<int64_t>(v))) throw invalid("integer");
      return db::Value::Integer(static_cast<int64_t>(v));
    }
    case TFieldType::Float: {
      double v = 0;
      if (!text::TryTextToFloat(text, v)) throw invalid("floating point value");
      return db::Value::Float(v);
    }
    case TFieldType::DateTime: {
      double v = 0;
      if (!text::TryTextToDate(text, v)) throw invalid("date");
      return db::Value::DateTime(v);
    }
    // String, Memo and every other type keep the text unchanged.
    default: return db::Value::Text(std::string(text));
  }
}

}  // namespace cobranca::framework
