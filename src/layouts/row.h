// What a field reads while its record is written: the current row of the
// layout's query, the layout index chosen on the screen, the record's number
// in the file and the values prepared before the header. One Row lives for one
// file; it finds each column once and keeps its place, and it holds the
// address of the current row's values, which the layout refreshes (Load) after
// every move of the cursor.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "db/query.h"
#include "layouts/record.h"
#include "layouts/generation_source.h"

namespace cobranca::layouts {

// A number written as text, with the system's decimal comma or a point; false
// when the text is not one. An empty text reads 0.
bool ParseNumber(std::string_view text, double& value);

class Row {
 public:
  Row(GenerationSource& source, db::Query& rows);
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  // The column's text on the current row (numbers as the library shows them,
  // null as empty). A column the rows lack raises the dataset's error.
  std::string_view View(const Column& column, std::string& scratch) const {
    const db::Value& v = ValueOf(column);
    if (v.type() == db::DataType::Text || v.type() == db::DataType::Blob) return v.AsBlob();
    return NotTextView(v, scratch);
  }
  std::string Text(const Column& column) const;
  // Read as a number or an integer, as a field's AsFloat and AsInteger do:
  // null reads 0, a text must be a number (decimal comma or point).
  double Number(const Column& column) const;
  std::int64_t Integer(const Column& column) const;
  bool IsNull(const Column& column) const;
  // The column's value as the rows hold it.
  const db::Value& Raw(const Column& column) const { return ValueOf(column); }

  int LayoutIndex() const { return source_.LayoutIndex(); }
  // Shows a message of the layout as an error, as its guard's refusals are.
  void ShowError(const std::string& message) const { source_.ShowError(message); }
  // The number, from 1, of the record being written.
  long RecordNumber() const { return written_ + 1; }
  const std::string& Value(const Prepared& value) const;

  db::Query& Rows() const { return rows_; }
  // The look-up's statement on the source's connection, closed, made once
  // for the file.
  db::Query& Statement(const LookUp& look_up) const;

  // --- for the layout that writes the file ---
  // Takes the current row after the cursor moved, and asks memory for the
  // rows ahead: a batch is far larger than the processor's caches, so they
  // are fetched while the current row is written.
  void Load();
  void SetValue(const Prepared& value, std::string text);
  void RecordWritten() { ++written_; }
  // Scratch texts for the pictures, reused from field to field.
  std::string& Scratch(int i) const { return scratch_[i]; }

 private:
  // Every field asks for a value: the common case, a column found before, inline.
  const db::Value& ValueOf(const Column& column) const {
    const size_t id = static_cast<size_t>(column.id());
    const int at = id < index_.size() && index_[id] >= 0 ? index_[id] : IndexOf(column);
    return current_ ? current_[at] : kNull;
  }
  int IndexOf(const Column& column) const;
  static std::string_view NotTextView(const db::Value& v, std::string& scratch);
  static const db::Value kNull;
  [[noreturn]] void ThrowNotNumber(const Column& column, std::string_view text) const;

  GenerationSource& source_;
  db::Query& rows_;
  mutable std::vector<std::pair<const LookUp*, std::unique_ptr<db::Query>>> look_ups_;
  mutable std::vector<int> index_;  // by column id: its place in a row, -1 until found
  mutable std::vector<int> read_;   // places of the columns read so far
  const db::Value* current_ = nullptr;  // the current row's values; null past the last
  std::vector<std::string> values_;
  long written_ = 0;
  mutable std::string scratch_[3];
};

}  // namespace cobranca::layouts
