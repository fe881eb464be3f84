#include "layouts/row.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace cobranca::layouts {

namespace {

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A number written as text, with the system's decimal comma or a point; false
// when the text is not one. An empty text reads 0.
bool ParseNumber(std::string_view text, double& value) {
  text = TrimSpaces(text);
  value = 0;
  if (text.empty()) return true;
  if (text.front() == '+') text.remove_prefix(1);
  if (text.find(',') == std::string_view::npos) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
  }
  std::string s(text);
  for (char& c : s)
    if (c == ',') c = '.';
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

bool IsText(const db::Value& v) { return v.type() == db::DataType::Text || v.type() == db::DataType::Blob; }

}  // namespace

Row::Row(remessa::TF_ArquivoRemessaDetalhe& contexto, db::Query& rows) : contexto_(contexto), rows_(rows) {}

const db::Value* Row::ValuesOf(const Column& column) const {
  const size_t id = static_cast<size_t>(column.id());
  if (id >= column_.size()) column_.resize(id + 1, nullptr);
  if (!column_[id]) {
    column_[id] = rows_.ColumnValues(rows_.FieldByName(column.name()).index());
    read_.push_back(column_[id]);
  }
  return column_[id];
}

const db::Value Row::kNull;

void Row::Load() {
  position_ = rows_.Position();
  past_last_ = rows_.Eof();
  // More columns are read than the processor follows streams: ask for the
  // values some rows ahead, and for the texts of those asked for before.
  constexpr size_t kValuesAhead = 8, kTextsAhead = 4;
  const size_t count = rows_.RecordCount();
  if (position_ + kValuesAhead < count)
    for (const db::Value* values : read_) __builtin_prefetch(values + position_ + kValuesAhead);
  if (position_ + kTextsAhead < count)
    for (const db::Value* values : read_)
      if (IsText(values[position_ + kTextsAhead])) __builtin_prefetch(values[position_ + kTextsAhead].AsBlob().data());
}

std::string_view Row::NotTextView(const db::Value& v, std::string& scratch) {
  if (v.IsNull()) return {};
  scratch = db::ValueText(v);
  return scratch;
}

std::string Row::Text(const Column& column) const {
  std::string scratch;
  return std::string(View(column, scratch));
}

void Row::ThrowNotNumber(const Column& column, std::string_view text) const {
  throw std::runtime_error("'" + std::string(text) + "' is not a valid number (column " + column.name() + ")");
}

double Row::Number(const Column& column) const {
  const db::Value& v = ValueOf(column);
  if (!IsText(v)) return v.AsFloat();
  double n;
  if (!ParseNumber(v.AsBlob(), n)) ThrowNotNumber(column, v.AsBlob());
  return n;
}

std::int64_t Row::Integer(const Column& column) const {
  const db::Value& v = ValueOf(column);
  if (!IsText(v)) return v.AsInteger();
  double n;
  if (!ParseNumber(v.AsBlob(), n)) ThrowNotNumber(column, v.AsBlob());
  return static_cast<std::int64_t>(std::trunc(n));
}

bool Row::IsNull(const Column& column) const { return ValueOf(column).IsNull(); }

const std::string& Row::Value(const Prepared& value) const {
  static const std::string kEmpty;
  const size_t id = static_cast<size_t>(value.id());
  return id < values_.size() ? values_[id] : kEmpty;
}

void Row::SetValue(const Prepared& value, std::string text) {
  const size_t id = static_cast<size_t>(value.id());
  if (id >= values_.size()) values_.resize(id + 1);
  values_[id] = std::move(text);
}

}  // namespace cobranca::layouts
