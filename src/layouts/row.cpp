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

bool IsText(const db::Value& v) { return v.type() == db::DataType::Text || v.type() == db::DataType::Blob; }

}  // namespace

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

Row::Row(GenerationSource& source, db::Query& rows) : source_(source), rows_(rows) {}

db::Query& Row::Statement(const LookUp& look_up) const {
  for (auto& [declared, query] : look_ups_)
    if (declared == &look_up) return *query;
  look_ups_.emplace_back(&look_up, std::make_unique<db::Query>(source_.Connection(), look_up.sql));
  return *look_ups_.back().second;
}

int Row::IndexOf(const Column& column) const {
  const size_t id = static_cast<size_t>(column.id());
  if (id >= index_.size()) index_.resize(id + 1, -1);
  if (index_[id] < 0) {
    index_[id] = static_cast<int>(rows_.FieldByName(column.name()).index());
    read_.push_back(index_[id]);
  }
  return index_[id];
}

const db::Value Row::kNull;

void Row::Load() {
  const size_t position = rows_.Position();
  current_ = rows_.RowValues(position);
  // The values a record reads lie across a row of a few kilobytes, and the
  // rows apart: ask for the values of a row four ahead, and for the texts
  // of the row two ahead, whose values were asked for before.
  if (const db::Value* later = rows_.RowValues(position + 4))
    for (int at : read_) __builtin_prefetch(later + at);
  if (const db::Value* next = rows_.RowValues(position + 2))
    for (int at : read_)
      if (IsText(next[at])) __builtin_prefetch(next[at].AsBlob().data());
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
