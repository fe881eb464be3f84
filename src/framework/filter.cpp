/*
 * Checks one filter condition against a field value. LIKE matches the text against a pattern; the
 * other operators first bring the condition's value into the field's type, then compare.
 * FilterText renders the condition for display and quotes values that are not numbers.
 */
#include "framework/filter.h"

#include <optional>

#include "db/query.h"
#include "text/datetime.h"
#include "text/encoding.h"
#include "text/format_settings.h"

namespace cobranca::framework {

namespace {

// Matches s from si against p from pi. A run of % is collapsed, then tried at every later position
// of s, its end included. For "ab" against "%b", position 0 fails on a and position 1 matches b.
bool Like(const std::u32string& s, size_t si, const std::u32string& p, size_t pi) {
  while (pi < p.size()) {
    if (p[pi] == U'%') {
      while (pi < p.size() && p[pi] == U'%') ++pi;
      if (pi == p.size()) return true;
      for (size_t k = si; k <= s.size(); ++k)
        if (Like(s, k, p, pi)) return true;
      return false;
    }
    if (si >= s.size()) return false;
    if (p[pi] != U'_' && p[pi] != s[si]) return false;
    ++si;
    ++pi;
  }
  // The pattern is used up, so the text must be too.
  return si == s.size();
}

}  // namespace

std::optional<db::Value> ValueForField(const db::Value& v, TFieldType type) {
  if (v.IsNull()) return std::nullopt;
  if (IsNumericType(type) || type == TFieldType::DateTime) {
    // Numbers pass unchanged. Text is parsed as a date or a number and becomes a float, or nullopt
    // when it does not parse.
    if (v.IsNumeric()) return v;
    double d = 0;
    const std::string s = v.AsString();
    if (type == TFieldType::DateTime ? text::TryTextToDate(s, d) : text::TryTextToFloat(s, d))
      return db::Value::Float(d);
    return std::nullopt;
  }
  // Other field types compare as text, and a number becomes its text form.
  return db::Value::Text(v.IsNumeric() ? db::ValueText(v) : v.AsString());
}

bool LikeMatch(std::string_view text, std::string_view pattern) {
  return Like(text::Utf8Decode(text), 0, text::Utf8Decode(pattern), 0);
}

int CompareValues(const db::Value& a, const db::Value& b) {
  // Null sorts before any value and equals only null.
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
  if (a.IsNumeric() && b.IsNumeric()) {
    double x = a.AsFloat(), y = b.AsFloat();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // A number against text compares as text, so 10 against "9" is less, byte by byte.
  std::string x = a.IsNumeric() ? db::ValueText(a) : a.AsString();
  std::string y = b.IsNumeric() ? db::ValueText(b) : b.AsString();
  return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

bool FilterAccepts(const TFilterCondition& cond, const db::Value& field_value, TFieldType type) {
  // A null field value fails every operator, <> included.
  if (field_value.IsNull()) return false;
  if (cond.op == "LIKE") {
    if (cond.value.IsNull()) return false;
    return LikeMatch(db::ValueText(field_value), cond.value.AsString());
  }
  std::optional<db::Value> target = ValueForField(cond.value, type);
  if (!target) return false;
  int c = CompareValues(field_value, *target);
  if (cond.op == "=") return c == 0;
  if (cond.op == "<>") return c != 0;
  if (cond.op == "<") return c < 0;
  if (cond.op == "<=") return c <= 0;
  if (cond.op == ">") return c > 0;
  if (cond.op == ">=") return c >= 0;
  // An unknown operator rejects every row.
  return false;
}

std::string FilterText(const TFilterCondition& cond) {
  std::string value = db::ValueText(cond.value);
  std::string quoted = "'";
  for (char c : value) {
    quoted += c;
    // Each quote is doubled, so d'agua becomes 'd''agua'.
    if (c == '\'') quoted += '\'';
  }
  quoted += "'";
  return cond.field + " " + cond.op + " " + (cond.value.IsNumeric() ? value : quoted);
}

}  // namespace cobranca::framework
