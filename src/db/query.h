// A short-lived statement on a connection: SQL text with :NAMED parameters,
// Open for rows (all fetched at once, so First works after Next), ExecSQL for the rest.
#pragma once

#include <string>
#include <vector>

#include "db/connection.h"
#include "db/value.h"

namespace cobranca::db {

class Query;

// The text the library shows for a value: numbers with the decimal comma, dates
// dd/mm/yyyy (with the time when there is one).
std::string ValueText(const Value& v);
// As ValueText; a display pattern such as "###,###,##0.00" shapes numbers.
std::string ValueDisplayText(const Value& v, const std::string& pattern);

class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const Value& value() const { return value_; }

  void Set(Value v) { value_ = std::move(v); }
  void SetInteger(int64_t v) { value_ = Value::Integer(v); }
  void SetFloat(double v) { value_ = Value::Float(v); }
  void SetText(std::string v) { value_ = Value::Text(std::move(v)); }
  void SetDateTime(double v) { value_ = Value::DateTime(v); }
  void SetBlob(std::string v) { value_ = Value::Blob(std::move(v)); }
  void Clear() { value_ = Value(); }

 private:
  std::string name_;
  Value value_;
};

class Field {
 public:
  Field(const Query* q, size_t index, std::string name, DataType declared)
      : query_(q), index_(index), name_(std::move(name)), declared_(declared) {}
  const std::string& name() const { return name_; }
  size_t index() const { return index_; }  // the column's place in a row
  DataType declared_type() const { return declared_; }  // from the column's declaration, Null when unknown

  const Value& value() const;  // of the current row; null when there is none
  bool IsNull() const { return value().IsNull(); }
  int64_t AsInteger() const { return value().AsInteger(); }
  double AsFloat() const { return value().AsFloat(); }
  double AsDateTime() const { return value().AsDateTime(); }
  // Text as the library shows values: numbers with the decimal comma, dates dd/mm/yyyy.
  std::string AsString() const;

  // A display pattern such as "###,###,##0.00" changes how the value renders
  // (DisplayText), never the value itself.
  void set_display_format(std::string pattern) { display_format_ = std::move(pattern); }
  const std::string& display_format() const { return display_format_; }
  std::string DisplayText() const;

 private:
  const Query* query_;
  size_t index_;
  std::string name_;
  DataType declared_;
  std::string display_format_;
};

class Query {
 public:
  explicit Query(Connection& conn) : conn_(conn) {}
  Query(Connection& conn, std::string sql) : conn_(conn) { SetSQL(std::move(sql)); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  void SetSQL(std::string sql);
  void AddSQL(const std::string& line);  // appends a line, as SQL.Add does
  const std::string& SQLText() const { return sql_; }

  Param& ParamByName(const std::string& name);  // case-insensitive; unknown name throws
  const std::vector<Param>& params() const { return params_; }

  void Open();
  void ExecSQL();
  void Close();
  bool Active() const { return active_; }

  void First() { row_ = 0; }
  void Next() { if (row_ < rows_.size()) ++row_; }
  bool Eof() const { return row_ >= rows_.size(); }
  bool IsEmpty() const { return rows_.empty(); }
  size_t RecordCount() const { return rows_.size(); }
  size_t Position() const { return row_; }  // the current row, from 0
  // The values of row `i` (from 0) in column order; null past the last row.
  // For readers that walk a whole result and look ahead of the cursor.
  const Value* RowValues(size_t i) const { return i < rows_.size() ? rows_[i].data() : nullptr; }
  long long RowsAffected() const { return rows_affected_; }

  Field& FieldByName(const std::string& name);  // case-insensitive; unknown name throws
  Field* FindField(const std::string& name);
  size_t FieldCount() const { return fields_.size(); }
  Field& Fields(size_t i) { return fields_.at(i); }

  // The names Open would give the columns, learnt from the prepared statement
  // without running it; parameters need no values.
  std::vector<std::string> DescribeColumns();
  // Whether the statement returns rows and whether it may change data, learnt
  // without running it: what SQLite says of its prepared form, and the
  // routines it calls that write (a block: any of its statements).
  StatementInfo Inspect();

 private:
  friend class Field;
  void RunSql(const Translation& tr, bool want_rows);
  void Bind(Connection::Statement& st, const Translation& tr);

  Connection& conn_;
  std::string sql_;
  std::vector<Param> params_;
  std::vector<Field> fields_;
  std::vector<std::vector<Value>> rows_;
  size_t row_ = 0;
  bool active_ = false;
  long long rows_affected_ = 0;
};

// A unit of work on a connection: what runs on it while the object lives is
// undone unless Commit is called. Units nest; an inner one that commits still
// goes with the outer one. A COMMIT run in between ends them all.
class Transaction {
 public:
  explicit Transaction(Connection& conn);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();
  void Rollback();

 private:
  Connection& conn_;
  std::string name_;
  bool open_ = true;
};

}  // namespace cobranca::db
