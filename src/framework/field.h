// A field of a dataset: its name, type and display settings, the provider flags
// that decide how a change reaches the database, and typed access to its value
// in the dataset's current record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/value.h"

namespace cobranca::framework {

class TDataSet;

enum class TFieldType {
  Unknown, String, Integer, Float, DateTime, Memo, Blob, Bytes, VarBytes, Graphic, FmtMemo,
  ParadoxOle, DBaseOle, TypedBinary, Cursor, ADT, Array,
};

enum class TFieldKind { Data, Calculated, Lookup };

// How a field takes part in the statements that apply changes.
using TProviderFlags = unsigned;
inline constexpr TProviderFlags pfInUpdate = 1;  // written by INSERT and UPDATE
inline constexpr TProviderFlags pfInWhere = 2;   // compared in the WHERE of upWhereAll
inline constexpr TProviderFlags pfInKey = 4;     // identifies the row
inline constexpr TProviderFlags pfHidden = 8;

TFieldType FieldTypeOf(db::DataType type);
bool IsNumericType(TFieldType type);

class TField {
 public:
  TField(TDataSet& dataset, size_t index, std::string name, TFieldType type);
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& name() const { return name_; }
  TFieldType data_type() const { return type_; }
  size_t index() const { return index_; }
  TDataSet& dataset() const { return dataset_; }

  TFieldKind kind = TFieldKind::Data;
  TProviderFlags provider_flags = pfInUpdate | pfInWhere;
  bool required = false;
  bool visible = true;
  bool read_only = false;
  std::string display_label;   // the grid title; empty: the name
  std::string display_format;  // "###,###,##0.00" for numbers
  std::string DisplayName() const { return display_label.empty() ? name_ : display_label; }

  // The value in the current record (the record being edited while editing).
  const db::Value& value() const;
  // The value as fetched or last applied; null for a new record.
  const db::Value& old_value() const;
  bool IsNull() const { return value().IsNull(); }
  int64_t AsInteger() const { return value().AsInteger(); }
  double AsFloat() const { return value().AsFloat(); }
  double AsDateTime() const { return value().AsDateTime(); }
  std::string AsString() const;
  std::string DisplayText() const;

  // The dataset must be editing or inserting.
  void SetValue(db::Value v);
  // Text as the user types it: numbers with the decimal comma, dates dd/mm/yyyy;
  // an empty text clears the field. Text the type cannot take throws.
  void SetAsString(std::string_view text);
  void SetAsFloat(double v) { SetValue(db::Value::Float(v)); }
  void SetAsInteger(int64_t v) { SetValue(db::Value::Integer(v)); }
  void Clear() { SetValue(db::Value()); }

 private:
  TDataSet& dataset_;
  size_t index_;
  std::string name_;
  TFieldType type_;
};

// Converts typed text to a value of a field type, as SetAsString does.
db::Value ValueFromText(std::string_view text, TFieldType type);

}  // namespace cobranca::framework
