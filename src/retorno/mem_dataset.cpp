/*
 * Keeps a small table in memory. Column names map to indexes through a case-insensitive hash map
 * that SetColumns builds. Each posted row is packed into one byte block. The record being inserted
 * or edited is held as a vector of values in buffer_. MemField reads go through Current and writes
 * through SetCurrent, so fields show the buffer while editing and the unpacked current row while
 * browsing. Append or Edit fill the buffer and change the state; Post packs it into rows_, and
 * Cancel drops it. Navigation moves current_ and eof_ and fires AfterScroll.
 */
#include "retorno/mem_dataset.h"

#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "db/query.h"

namespace cobranca::retorno {

namespace {

// [[noreturn]] lets SetCurrent and Post treat the call as the end of that path when the dataset is
// browsing.
[[noreturn]] void NotEditing() { throw std::logic_error("Dataset not in edit or insert mode"); }

// ASCII letters only: other bytes, including those of UTF-8 accented letters, pass unchanged, so
// such names match only byte for byte.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One fixed cell per column in a packed record; the column's type byte is stored apart, so a
// column costs 9 bytes plus its text.
constexpr size_t kCell = 8;

// Text and Blob keep their bytes after the cells; every other type fits in the cell itself.
bool Bytes(db::DataType t) { return t == db::DataType::Text || t == db::DataType::Blob; }

template <typename T>
void Put(unsigned char* cell, T v) {
  // Only 8-byte types (int64_t, double, uint64_t) can be written, so the copy never reads past v.
  static_assert(sizeof(T) == kCell);
  std::memcpy(cell, &v, kCell);
}

template <typename T>
T Get(const unsigned char* cell) {
  T v;
  std::memcpy(&v, cell, kCell);
  return v;
}

}  // namespace

// FNV-1a over the uppercased bytes, so names that differ only in case hash alike, as NameEqual
// requires for them to be found.
size_t MemDataSet::NameHash::operator()(std::string_view s) const {
  size_t h = 14695981039346656037ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(Upper(c))) * 1099511628211ull;
  return h;
}

// Names of different length never match; otherwise each byte is compared uppercased, so "valor"
// equals "VALOR".
bool MemDataSet::NameEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

const std::string& MemField::name() const { return ds_->columns_[index_].name; }
db::Value MemField::value() const { return ds_->Current(index_); }
// Goes through SetCurrent, so setting a field while browsing throws.
void MemField::Set(db::Value v) { ds_->SetCurrent(index_, std::move(v)); }

std::vector<MemColumn> MemDataSet::ColumnsOf(db::Connection& conn, const std::string& table) {
  // The always-false condition returns no rows but still opens the result, which gives each
  // field's name and declared type.
  db::Query q(conn, "SELECT * FROM " + table + " WHERE 1 = 0");
  q.Open();
  std::vector<MemColumn> columns;
  for (size_t i = 0; i < q.FieldCount(); ++i) {
    db::DataType t = q.Fields(i).declared_type();
    // wide NUMBER columns have no fixed reading; the datasets hold them as numbers
    if (t == db::DataType::Null || t == db::DataType::Blob) t = db::DataType::Float;
    columns.push_back({q.Fields(i).name(), t});
  }
  return columns;
}

void MemDataSet::SetColumns(std::vector<MemColumn> columns) {
  // Packed records and the buffer are laid out by the column count, so changing it while rows or
  // an edit exist would make Unpack read type bytes at the wrong place.
  if (!rows_.empty() || state_ != State::Browse) throw std::logic_error("Cannot change the structure of a dataset in use");
  columns_ = std::move(columns);
  index_.clear();
  // emplace keeps the first entry, so of two names equal but for case, FindColumn finds the
  // earlier column.
  for (size_t i = 0; i < columns_.size(); ++i) index_.emplace(columns_[i].name, i);
}

int MemDataSet::FindColumn(std::string_view name) const {
  // The transparent hash and equality let a string_view be looked up without building a
  // std::string.
  auto it = index_.find(name);
  return it == index_.end() ? -1 : static_cast<int>(it->second);
}

MemField MemDataSet::FieldByName(std::string_view name) {
  int i = FindColumn(name);
  if (i < 0) throw std::logic_error("Field '" + std::string(name) + "' not found");
  return MemField(*this, static_cast<size_t>(i));
}

MemDataSet::Record MemDataSet::Pack(const std::vector<db::Value>& values) {
  const size_t n = values.size();
  // Example: an Integer and the Text "abc" give 2 × 9 = 18 bytes, plus 3 of text, 21 in all: cells
  // at 0 and 8, type bytes at 16 and 17, text at 18.
  size_t size = n * (kCell + 1);
  for (const db::Value& v : values)
    if (Bytes(v.type())) size += v.AsBlob().size();
  // texts are placed by 32-bit offsets
  if (size > std::numeric_limits<uint32_t>::max()) throw std::length_error("Record too large for the dataset");
  // The bytes start uninitialized; the cases below write the cells, the type bytes and the text.
  Record record = std::make_unique_for_overwrite<unsigned char[]>(size);
  unsigned char* types = record.get() + n * kCell;
  uint32_t text = static_cast<uint32_t>(n * (kCell + 1));
  for (size_t i = 0; i < n; ++i) {
    const db::Value& v = values[i];
    unsigned char* cell = record.get() + i * kCell;
    // The type byte is the value's own, not the column's, so Unpack rebuilds whatever type was
    // set.
    types[i] = static_cast<unsigned char>(v.type());
    switch (v.type()) {
      case db::DataType::Null: Put<int64_t>(cell, 0); break;
      case db::DataType::Integer: Put(cell, v.AsInteger()); break;
      case db::DataType::Float:
      case db::DataType::DateTime: Put(cell, v.AsFloat()); break;
      case db::DataType::Text:
      case db::DataType::Blob: {
        const std::string& bytes = v.AsBlob();
        const uint32_t length = static_cast<uint32_t>(bytes.size());
        // High half is the text's offset, low half its length; the size check above keeps both
        // within 32 bits. In the example, (18 << 32) | 3.
        Put(cell, uint64_t{text} << 32 | length);
        std::memcpy(record.get() + text, bytes.data(), length);
        text += length;
        break;
      }
    }
  }
  return record;
}

db::Value MemDataSet::Unpack(const Record& record, size_t column) const {
  const unsigned char* cell = record.get() + column * kCell;
  // Type bytes are found through the current column count, so the record must have been packed
  // from that many values, as Append and Edit size the buffer.
  const auto type = static_cast<db::DataType>(record[columns_.size() * kCell + column]);
  switch (type) {
    case db::DataType::Null: return db::Value();
    case db::DataType::Integer: return db::Value::Integer(Get<int64_t>(cell));
    case db::DataType::Float: return db::Value::Float(Get<double>(cell));
    case db::DataType::DateTime: return db::Value::DateTime(Get<double>(cell));
    case db::DataType::Text:
    case db::DataType::Blob: {
      const uint64_t place = Get<uint64_t>(cell);
      std::string bytes(reinterpret_cast<const char*>(record.get() + (place >> 32)), place & 0xFFFFFFFFu);
      return type == db::DataType::Text ? db::Value::Text(std::move(bytes)) : db::Value::Blob(std::move(bytes));
    }
  }
  // Reached only for a type byte none of the cases handles; it reads as null.
  return db::Value();
}

db::Value MemDataSet::Value(size_t row, size_t column) const {
  if (column >= columns_.size()) throw std::out_of_range("Column index out of range");
  return Unpack(rows_.at(row), column);
}

db::Value MemDataSet::Current(size_t column) const {
  // While inserting or editing, fields read the unposted buffer; while browsing an empty dataset,
  // they read null.
  if (state_ != State::Browse) return buffer_[column];
  if (rows_.empty()) return db::Value();
  return Unpack(rows_[current_], column);
}

void MemDataSet::SetCurrent(size_t column, db::Value v) {
  if (state_ == State::Browse) NotEditing();
  buffer_[column] = std::move(v);
}

void MemDataSet::First() {
  current_ = 0;
  eof_ = rows_.empty();
  Fire(AfterScroll);
}

void MemDataSet::Next() {
  // On the last row the position stays and only eof_ is set, with no AfterScroll: with 3 rows at
  // 2, 3 < 3 fails.
  if (current_ + 1 < rows_.size()) {
    ++current_;
    Fire(AfterScroll);
  } else {
    eof_ = true;
  }
}

void MemDataSet::Last() {
  current_ = rows_.empty() ? 0 : rows_.size() - 1;
  eof_ = rows_.empty();
  Fire(AfterScroll);
}

void MemDataSet::MoveTo(size_t index) {
  if (index >= rows_.size()) throw std::out_of_range("Record index out of range");
  current_ = index;
  eof_ = false;
  Fire(AfterScroll);
}

void MemDataSet::Append() {
  // Posting first fires BeforePost and AfterPost for the pending record before the new one starts.
  if (state_ != State::Browse) Post();
  buffer_.assign(columns_.size(), db::Value());
  state_ = State::Insert;
  // The hook runs in Insert state, so it can fill defaults through the fields.
  Fire(AfterInsert);
}

void MemDataSet::Edit() {
  // Already inserting or editing: the buffer is kept as it is.
  if (state_ != State::Browse) return;
  if (rows_.empty()) throw std::logic_error("Cannot perform this operation on an empty dataset");
  buffer_.resize(columns_.size());
  // The posted values are copied in, so columns left untouched survive Post.
  for (size_t c = 0; c < columns_.size(); ++c) buffer_[c] = Unpack(rows_[current_], c);
  state_ = State::Edit;
  Fire(AfterEdit);
}

void MemDataSet::Post() {
  if (state_ == State::Browse) NotEditing();
  // Fires before packing; a hook that throws leaves the state and buffer as they were.
  Fire(BeforePost);
  if (state_ == State::Insert) {
    rows_.push_back(Pack(buffer_));
    // The new row goes at the end and becomes current.
    current_ = rows_.size() - 1;
  } else {
    rows_[current_] = Pack(buffer_);
  }
  buffer_.clear();
  eof_ = false;
  state_ = State::Browse;
  Fire(AfterPost);
}

void MemDataSet::Cancel() {
  if (state_ == State::Browse) return;
  buffer_.clear();
  state_ = State::Browse;
  Fire(AfterCancel);
}

void MemDataSet::Delete() {
  // Deleting an unposted insert only cancels it, firing AfterCancel, not AfterDelete.
  if (state_ == State::Insert) {
    Cancel();
    return;
  }
  if (rows_.empty()) throw std::logic_error("Cannot perform this operation on an empty dataset");
  buffer_.clear();
  state_ = State::Browse;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(current_));
  // Example: of 3 rows, deleting row 2 leaves 2 and makes row 1 current; deleting the only row
  // keeps current_ at 0.
  if (current_ >= rows_.size() && current_ > 0) --current_;
  eof_ = rows_.empty();
  Fire(AfterDelete);
}

// Fires no hook and keeps the columns.
void MemDataSet::EmptyDataSet() {
  buffer_.clear();
  rows_.clear();
  state_ = State::Browse;
  current_ = 0;
  eof_ = true;
}

}  // namespace cobranca::retorno
