// The in-memory filter of a dataset: one condition, field operator value, with
// the operators of the search dialogs. The value is data, never parsed text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/value.h"
#include "framework/field.h"

namespace cobranca::framework {

struct TFilterCondition {
  std::string field;
  std::string op;  // "LIKE", "=", "<", "<=", ">", ">=", "<>"
  db::Value value;
};

// Whether a field's value passes. A null never passes; a value that cannot be
// compared with the field's type passes nothing. Texts compare exactly, letter
// case included.
bool FilterAccepts(const TFilterCondition& cond, const db::Value& field_value, TFieldType type);

// SQL-style LIKE: % for any run of characters, _ for one.
bool LikeMatch(std::string_view text, std::string_view pattern);

// A value in a field's terms: typed text becomes a number or a date for such a
// field; nullopt when it cannot be one.
std::optional<db::Value> ValueForField(const db::Value& v, TFieldType type);

// Orders two values of one field: numbers by value, texts by their bytes, nulls first.
int CompareValues(const db::Value& a, const db::Value& b);

// The condition as the user would read it: DESCRICAO LIKE '%ab%'.
std::string FilterText(const TFilterCondition& cond);

}  // namespace cobranca::framework
