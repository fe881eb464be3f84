/*
 * Runs Oracle-dialect statements on SQLite through a Connection. SetSQL translates the text and
 * rebuilds the named parameter list. Open binds the parameters, steps the prepared statement and
 * buffers every row as Values typed from the column declarations, and each Field reads the
 * buffered row at the query's cursor. ExecSQL also runs the translated pseudo-statements (role,
 * commit, rollback, sequence creation and blocks of these). Transaction wraps work in a named
 * SAVEPOINT that is rolled back on destruction unless committed.
 */
#include "db/query.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cmath>

#include "db/error.h"
#include "db/sql_tokens.h"
#include "text/datetime.h"
#include "text/decimal.h"
#include "text/format_settings.h"

namespace cobranca::db {

namespace {

// The type a column's declaration gives it, as the host's driver maps Oracle types:
// NUMBER with a scale is a float, NUMBER(p) an integer, DATE a date-time.
DataType DeclaredType(const char* decl) {
  // Expression columns have no declaration; Null here lets ReadColumn keep SQLite's stored form.
  if (!decl) return DataType::Null;
  std::string d = UpperAscii(decl);
  if (d.rfind("DATE", 0) == 0 || d.rfind("TIMESTAMP", 0) == 0) return DataType::DateTime;
  if (d.rfind("BLOB", 0) == 0 || d.rfind("RAW", 0) == 0) return DataType::Blob;
  // atoi stops at the comma, so NUMBER(10,2) gives precision 10 and scale 2, which is Float.
  // NUMBER(8) gives Integer, NUMBER(12) gives Null, bare NUMBER gives Null and bare INTEGER gives
  // Integer.
  if (d.rfind("NUMBER", 0) == 0 || d.rfind("NUMERIC", 0) == 0 || d.rfind("INTEGER", 0) == 0) {
    size_t open = d.find('(');
    if (open == std::string::npos) return d.rfind("INTEGER", 0) == 0 ? DataType::Integer : DataType::Null;
    int precision = std::atoi(d.c_str() + open + 1);
    size_t comma = d.find(',', open);
    int scale = comma == std::string::npos ? 0 : std::atoi(d.c_str() + comma + 1);
    if (scale > 0) return DataType::Float;
    return precision <= 8 ? DataType::Integer : DataType::Null;  // wider ones keep the stored form
  }
  if (d.find("CHAR") != std::string::npos || d.find("CLOB") != std::string::npos ||
      d.find("TEXT") != std::string::npos)
    return DataType::Text;
  return DataType::Null;
}

// The storage class decides first, then the declared type adjusts it. Integer 45000 in a DATE
// column becomes DateTime 45000.0; float 3.0 in NUMBER(5) becomes Integer 3, while 3.5 stays
// Float.
Value ReadColumn(sqlite3_stmt* st, int i, DataType declared) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: {
      sqlite3_int64 v = sqlite3_column_int64(st, i);
      if (declared == DataType::Float) return Value::Float(static_cast<double>(v));
      if (declared == DataType::DateTime) return Value::DateTime(static_cast<double>(v));
      if (declared == DataType::Text) return Value::Text(std::to_string(v));
      return Value::Integer(v);
    }
    case SQLITE_FLOAT: {
      double v = sqlite3_column_double(st, i);
      if (declared == DataType::DateTime) return Value::DateTime(v);
      if (declared == DataType::Integer && v == std::trunc(v)) return Value::Integer(static_cast<int64_t>(v));
      return Value::Float(v);
    }
    // A null blob pointer is replaced by an empty literal so the string constructor never reads
    // from null.
    case SQLITE_BLOB: {
      const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
      return Value::Blob(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, i))));
    }
    default: {
      // Text and any other storage class are read as text, with empty text turned into null.
      const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      std::string s(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
      if (s.empty()) return Value();  // Oracle has no empty text
      return Value::Text(std::move(s));
    }
  }
}

// Clashing names are made unique by the callers, not here.
std::string OracleColumnName(sqlite3_stmt* st, int i) {
  std::string name = sqlite3_column_name(st, i);
  // an unnamed SYSDATE or USER column keeps its Oracle name
  if (name == "ORA_SYSDATE()") name = "SYSDATE";
  if (name == "ORA_USER()") name = "USER";
  return name;
}

// DateTime is bound as its double day number, matching how ReadColumn reads it back. An empty blob
// is still bound as a blob, unlike empty text.
void BindValue(sqlite3_stmt* st, int idx, const Value& v) {
  switch (v.type()) {
    case DataType::Null: sqlite3_bind_null(st, idx); break;
    case DataType::Integer: sqlite3_bind_int64(st, idx, v.AsInteger()); break;
    case DataType::Float:
    case DataType::DateTime: sqlite3_bind_double(st, idx, v.AsFloat()); break;
    case DataType::Text:
      if (v.AsString().empty()) sqlite3_bind_null(st, idx);  // Oracle stores '' as null
      else sqlite3_bind_text(st, idx, v.AsString().data(), static_cast<int>(v.AsString().size()), SQLITE_TRANSIENT);
      break;
    case DataType::Blob:
      sqlite3_bind_blob(st, idx, v.AsBlob().data(), static_cast<int>(v.AsBlob().size()), SQLITE_TRANSIENT);
      break;
  }
}

}  // namespace

// A cursor past the buffered rows (closed query, no rows, or past the last row) yields a shared
// null instead of indexing out of range.
const Value& Field::value() const {
  static const Value kNull;
  if (query_->row_ >= query_->rows_.size()) return kNull;
  return query_->rows_[query_->row_][index_];
}

std::string Field::AsString() const { return ValueText(value()); }

std::string Field::DisplayText() const { return ValueDisplayText(value(), display_format_); }

// For example, Float 1234.5 becomes "1234.5" with '.' swapped for the session's decimal separator.
// A date gets the time part only when it has a fractional day.
std::string ValueText(const Value& v) {
  const auto& fs = text::DefaultFormatSettings();
  switch (v.type()) {
    case DataType::Float: {
      // amounts are decimal on the home database: show the decimal, not the binary artefact
      std::string s = text::DecimalText(v.AsFloat());
      for (char& c : s)
        if (c == '.') c = fs.decimal_separator;
      return s;
    }
    case DataType::DateTime: {
      double dt = v.AsDateTime();
      bool has_time = dt != std::floor(dt);
      return text::FormatDateTime(has_time ? fs.short_date_format + " hh:nn:ss" : fs.short_date_format, dt, fs);
    }
    default: return v.AsString();
  }
}

// For "#,##0.00" the dot is at 5 of 8 characters, giving 2 decimals, and the comma keeps grouping.
// For "0" there are 0 decimals and no grouping. Null, text and dates ignore the pattern.
std::string ValueDisplayText(const Value& v, const std::string& pattern) {
  if (pattern.empty() || v.IsNull() || !v.IsNumeric() || v.type() == DataType::DateTime) return ValueText(v);
  // numeric patterns: the digits after '.' are the decimals, a ',' asks for grouping
  size_t dot = pattern.find('.');
  int decimals = dot == std::string::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
  text::FormatSettings fs = text::DefaultFormatSettings();
  if (pattern.find(',') == std::string::npos) fs.thousand_separator = '\0';
  return text::FloatToText(v.AsFloat(), decimals, fs);
}

// The old parameters are set aside so that values of parameters keeping their name survive a text
// change, while names absent from the new text are dropped. If translation fails, params_ stays
// empty.
void Query::SetSQL(std::string sql) {
  Close();
  std::vector<Param> old = std::move(params_);
  sql_ = std::move(sql);
  params_.clear();
  std::shared_ptr<const Translation> tr;
  try {
    tr = conn_.Translate(sql_);  // cached by text, so a repeated statement is parsed once
  } catch (const DatabaseError&) {
    return;  // malformed text: Open or ExecSQL reports it
  }
  for (const std::string& name : tr->params) {
    params_.emplace_back(name);
    for (const Param& p : old)
      if (p.name() == name) params_.back().Set(p.value());
  }
}

// Lines are joined with CRLF.
void Query::AddSQL(const std::string& line) { SetSQL(sql_.empty() ? line : sql_ + "\r\n" + line); }

// The request is upper-cased before the exact compare, so a match needs the stored name in upper
// case.
Param& Query::ParamByName(const std::string& name) {
  std::string up = UpperAscii(name);
  for (Param& p : params_)
    if (p.name() == up) return p;
  throw DatabaseError("Parameter '" + name + "' not found");
}

// The match is case-insensitive and the first match wins; nullptr when there is none.
Field* Query::FindField(const std::string& name) {
  for (Field& f : fields_)
    if (strcasecmp(f.name().c_str(), name.c_str()) == 0) return &f;
  return nullptr;
}

Field& Query::FieldByName(const std::string& name) {
  if (Field* f = FindField(name)) return *f;
  throw DatabaseError("Field '" + name + "' not found");
}

// rows_affected_ and parameters are left untouched.
void Query::Close() {
  fields_.clear();
  rows_.clear();
  row_ = 0;
  active_ = false;
}

// A name that the prepared SQL does not contain gets index 0 and is skipped.
void Query::Bind(Connection::Statement& st, const Translation& tr) {
  for (const std::string& name : tr.params) {
    int idx = sqlite3_bind_parameter_index(st.get(), (":" + name).c_str());
    if (idx > 0) BindValue(st.get(), idx, ParamByName(name).value());
  }
}

// On the row path every row is buffered before returning. A later failure leaves the partial
// fields_ and rows_ for the caller (Open) to clear.
void Query::RunSql(const Translation& tr, bool want_rows) {
  Connection::Statement st = conn_.Prepare(tr.sql);
  Bind(st, tr);
  sqlite3_stmt* s = st.get();
  int ncol = sqlite3_column_count(s);
  if (want_rows) {
    if (ncol == 0) throw DatabaseError("the statement returns no rows; run it with ExecSQL");
    std::vector<DataType> types;
    for (int i = 0; i < ncol; ++i) {
      std::string name = OracleColumnName(s, i);
      std::string unique = name;
      // Checked against the fields built so far, so three columns named ID become ID, ID_1 and
      // ID_2.
      for (int n = 1; FindField(unique); ++n) unique = name + "_" + std::to_string(n);
      types.push_back(DeclaredType(sqlite3_column_decltype(s, i)));
      fields_.emplace_back(this, static_cast<size_t>(i), unique, types.back());
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      std::vector<Value> row;
      row.reserve(static_cast<size_t>(ncol));
      for (int i = 0; i < ncol; ++i) row.push_back(ReadColumn(s, i, types[static_cast<size_t>(i)]));
      rows_.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) conn_.ThrowError(rc);
    return;
  }
  // Any rows are stepped through and discarded. sqlite3_changes is added rather than assigned, so
  // a block sums its statements.
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) conn_.ThrowError(rc);
  rows_affected_ += sqlite3_changes(conn_.handle());
}

// active_ is set only after every row is buffered. On any failure Close resets, so no partial
// result stays visible.
void Query::Open() {
  Close();
  auto tr = conn_.Translate(sql_);
  if (tr->kind != StatementKind::Sql) throw DatabaseError("the statement returns no rows; run it with ExecSQL");
  try {
    RunSql(*tr, true);
  } catch (...) {
    Close();
    throw;
  }
  active_ = true;
}

// The count is reset here because Close does not touch it.
void Query::ExecSQL() {
  Close();
  rows_affected_ = 0;
  auto tr = conn_.Translate(sql_);
  auto run = [&](const Translation& t) {
    switch (t.kind) {
      case StatementKind::Sql: RunSql(t, false); break;
      case StatementKind::Nothing: break;
      case StatementKind::SetRole: conn_.EnableRole(t.name, t.secret); break;
      // COMMIT and ROLLBACK are issued only while a transaction is open (autocommit off);
      // otherwise they do nothing.
      case StatementKind::Commit:
        if (!sqlite3_get_autocommit(conn_.handle())) sqlite3_exec(conn_.handle(), "COMMIT", nullptr, nullptr, nullptr);
        break;
      case StatementKind::Rollback:
        if (!sqlite3_get_autocommit(conn_.handle())) sqlite3_exec(conn_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        break;
      // Sequences are rows of ORA_SEQUENCES. Any failed insert, such as an existing name, is
      // reported as ORA-00955.
      case StatementKind::CreateSequence: {
        Connection::Statement st =
            conn_.Prepare("INSERT INTO ORA_SEQUENCES (NAME, NEXT_VALUE, INCREMENT_BY) VALUES (?1, ?2, ?3)");
        sqlite3_bind_text(st.get(), 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st.get(), 2, t.start);
        sqlite3_bind_int64(st.get(), 3, t.increment);
        if (sqlite3_step(st.get()) != SQLITE_DONE) throw DatabaseError("ORA-00955: name is already used by an existing object");
        break;
      }
      case StatementKind::Block: break;  // handled below
    }
  };
  // A block runs its parts in order; an exception stops the rest, and the parts already run are
  // not undone here.
  if (tr->kind == StatementKind::Block) {
    for (const Translation& t : tr->block) run(t);
  } else {
    run(*tr);
  }
}

namespace {

// A block ORs changes_data over its parts. SetRole and CreateSequence get the fixed info {false,
// true}, and Commit, Rollback and Nothing get the default.
StatementInfo InspectTranslation(Connection& conn, const Translation& tr) {
  switch (tr.kind) {
    case StatementKind::Sql: return conn.Inspect(tr.sql);
    case StatementKind::Block: {
      StatementInfo info;
      for (const Translation& t : tr.block) info.changes_data |= InspectTranslation(conn, t).changes_data;
      return info;
    }
    case StatementKind::SetRole:
    case StatementKind::CreateSequence: return {false, true};
    case StatementKind::Commit:
    case StatementKind::Rollback:
    case StatementKind::Nothing: return {};
  }
  // Reached only for a kind outside the listed cases.
  return {false, true};
}

}  // namespace

StatementInfo Query::Inspect() { return InspectTranslation(conn_, *conn_.Translate(sql_)); }

// The statement is prepared but not bound or stepped, so the names come without running it.
// Clashes are suffixed as in RunSql, but checked against this list.
std::vector<std::string> Query::DescribeColumns() {
  auto tr = conn_.Translate(sql_);
  if (tr->kind != StatementKind::Sql) throw DatabaseError("the statement returns no rows; run it with ExecSQL");
  Connection::Statement st = conn_.Prepare(tr->sql);
  int ncol = sqlite3_column_count(st.get());
  if (ncol == 0) throw DatabaseError("the statement returns no rows; run it with ExecSQL");
  std::vector<std::string> names;
  for (int i = 0; i < ncol; ++i) {
    std::string name = OracleColumnName(st.get(), i);
    std::string unique = name;
    for (int n = 1; std::find_if(names.begin(), names.end(), [&](const std::string& x) {
                      return strcasecmp(x.c_str(), unique.c_str()) == 0;
                    }) != names.end();
         ++n)
      unique = name + "_" + std::to_string(n);
    names.push_back(unique);
  }
  return names;
}

namespace {

// The error code is read from the handle after the failed exec.
void RunPlain(Connection& conn, const std::string& sql) {
  if (sqlite3_exec(conn.handle(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    conn.ThrowError(sqlite3_errcode(conn.handle()));
}

}  // namespace

// The static counter gives each Transaction a distinct savepoint name (UNIT_1, UNIT_2, …), so
// nested transactions do not collide.
Transaction::Transaction(Connection& conn) : conn_(conn) {
  static unsigned long counter = 0;
  name_ = "UNIT_" + std::to_string(++counter);
  RunPlain(conn_, "SAVEPOINT " + name_);
}

// Exceptions are swallowed because a destructor must not throw.
Transaction::~Transaction() {
  if (!open_) return;
  try {
    Rollback();
  } catch (...) {
    // nothing more can be undone here
  }
}

// open_ is cleared before RELEASE, so a failing release is not retried by the destructor as a
// rollback.
void Transaction::Commit() {
  if (!open_) return;
  open_ = false;
  if (sqlite3_get_autocommit(conn_.handle())) return;  // a COMMIT in between already ended it
  RunPlain(conn_, "RELEASE " + name_);
}

// ROLLBACK TO undoes the changes but leaves the savepoint on the stack, so RELEASE must follow to
// remove it.
void Transaction::Rollback() {
  if (!open_) return;
  open_ = false;
  if (sqlite3_get_autocommit(conn_.handle())) return;
  RunPlain(conn_, "ROLLBACK TO " + name_);
  RunPlain(conn_, "RELEASE " + name_);
}

}  // namespace cobranca::db
