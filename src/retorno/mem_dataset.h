// A small in-memory dataset: named, typed columns and rows of values, with the
// append / edit / post / cancel cycle and the event hooks a host attaches. It
// stands for the host's client datasets in the return context (cdsRetorno,
// cdsErros, cdsLog); only this header's surface is used by the importers, so a
// fuller client dataset can take its place.
//
// A return file may have a million events, and the host that holds them is a
// 32-bit process: a posted record is packed into one block, nine bytes a column
// and its texts (about half a kilobyte for a return row; see Record), and only
// the record being edited is a row of values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/connection.h"
#include "db/value.h"

namespace cobranca::retorno {

class MemDataSet;

using DataSetEvent = std::function<void(MemDataSet&)>;

struct MemColumn {
  std::string name;
  db::DataType type;  // Integer, Float, Text or DateTime
};

// A column of the current record: the edit buffer while inserting or editing.
class MemField {
 public:
  MemField(MemDataSet& ds, size_t index) : ds_(&ds), index_(index) {}

  const std::string& name() const;
  db::Value value() const;
  bool IsNull() const { return value().IsNull(); }
  // Reads as the host's fields do: a null reads as 0 or "".
  double AsFloat() const { return value().AsFloat(); }
  int64_t AsInteger() const { return value().AsInteger(); }
  double AsDateTime() const { return value().AsDateTime(); }
  std::string AsString() const { return value().AsString(); }

  void Set(db::Value v);
  void SetFloat(double v) { Set(db::Value::Float(v)); }
  void SetInteger(int64_t v) { Set(db::Value::Integer(v)); }
  void SetText(std::string v) { Set(db::Value::Text(std::move(v))); }
  void SetDateTime(double v) { Set(db::Value::DateTime(v)); }
  void Clear() { Set(db::Value()); }

 private:
  MemDataSet* ds_;
  size_t index_;
};

class MemDataSet {
 public:
  enum class State { Browse, Insert, Edit };

  MemDataSet() = default;
  explicit MemDataSet(std::vector<MemColumn> columns) { SetColumns(std::move(columns)); }
  MemDataSet(const MemDataSet&) = delete;
  MemDataSet& operator=(const MemDataSet&) = delete;

  // The columns of a table as the database declares them. `table` is the
  // code's own identifier, never input.
  static std::vector<MemColumn> ColumnsOf(db::Connection& conn, const std::string& table);

  // Replaces the structure; the dataset must hold no records.
  void SetColumns(std::vector<MemColumn> columns);
  const std::vector<MemColumn>& columns() const { return columns_; }
  // Index of a column by case-insensitive name; -1 when there is none.
  int FindColumn(std::string_view name) const;
  MemField FieldByName(std::string_view name);  // throws for an unknown name

  size_t RecordCount() const { return rows_.size(); }
  bool IsEmpty() const { return rows_.empty(); }
  State state() const { return state_; }

  // Navigation over posted records; the current record is the one the fields show.
  void First();
  void Next();
  void Last();
  void MoveTo(size_t index);
  bool Eof() const { return eof_; }
  size_t RecNo() const { return current_; }  // 0-based; meaningless when empty

  // Append posts a pending edit first, then starts a new record at the end.
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void EmptyDataSet();

  // A posted value, for readers of the whole dataset.
  db::Value Value(size_t row, size_t column) const;

  // Host hooks, run as a client dataset runs them.
  DataSetEvent AfterInsert, BeforePost, AfterPost, AfterCancel, AfterEdit, AfterDelete, AfterScroll;

 private:
  friend class MemField;

  // A posted record in one block: an 8-byte cell per column (the integer, the
  // double, or where the record's text lies in the block and its length), a type
  // byte per column, then the texts one after another. Null is a type alone.
  using Record = std::unique_ptr<unsigned char[]>;
  static Record Pack(const std::vector<db::Value>& values);
  db::Value Unpack(const Record& record, size_t column) const;

  db::Value Current(size_t column) const;
  void SetCurrent(size_t column, db::Value v);
  void Fire(const DataSetEvent& e) {
    if (e) e(*this);
  }

  // Column names compared without case and looked up without a copy: the
  // importers name a column for every value they write.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const;
  };
  struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  std::vector<MemColumn> columns_;
  std::unordered_map<std::string, size_t, NameHash, NameEqual> index_;
  std::vector<Record> rows_;
  std::vector<db::Value> buffer_;  // the record being inserted or edited
  size_t current_ = 0;
  bool eof_ = true;
  State state_ = State::Browse;
};

}  // namespace cobranca::retorno
