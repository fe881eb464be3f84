/*
 * Runs the query's SQL through a fresh db::Query on each open and loads every row into the
 * dataset. The SQL is kept as lines. Setting it closes the dataset and rebuilds the parameter list
 * from the names the tokenizer finds, carrying values over by name. Statement copies those values
 * onto each new query, and OpenCursor types each column from its declaration or, failing that,
 * from its first non-null value.
 */
#include "framework/sql_query.h"

#include "db/error.h"
#include "db/sql_tokens.h"
#include "session/global_library.h"

namespace cobranca::framework {

TSQLQuery::TSQLQuery(TComponent* owner, std::string component_name) : TDataSet(owner, std::move(component_name)) {
  read_only = true;
}

TSQLQuery::~TSQLQuery() = default;

db::Connection& TSQLQuery::Connection() const { return connection ? *connection : session::Session(); }

std::unique_ptr<db::Query> TSQLQuery::Statement() {
  auto q = std::make_unique<db::Query>(Connection(), SQLText());
  for (const db::Param& p : params_)
    for (const db::Param& used : q->params())
      if (used.name() == p.name()) q->ParamByName(p.name()).Set(p.value());
  return q;
}

void TSQLQuery::SetSQL(std::vector<std::string> lines) {
  Close();
  sql_ = std::move(lines);
  std::vector<db::Param> old = std::move(params_);
  params_.clear();
  std::vector<std::string> names;
  try {
    names = db::ParameterNames(db::Tokenize(SQLText()));
  } catch (const db::DatabaseError&) {
    // On a tokenizer error params_ stays empty, so the earlier values are dropped.
    return;  // malformed text: the open reports it
  }
  for (const std::string& n : names) {
    params_.emplace_back(n);
    for (const db::Param& p : old)
      if (p.name() == n) params_.back().Set(p.value());
  }
}

void TSQLQuery::SetSQLText(const std::string& sql_text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The test is <= so that a trailing newline gives a final empty line: "a\r\nb\n" becomes "a",
  // "b", "".
  while (start <= sql_text.size()) {
    size_t end = sql_text.find('\n', start);
    if (end == std::string::npos) end = sql_text.size();
    std::string line = sql_text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  SetSQL(std::move(lines));
}

std::string TSQLQuery::SQLText() const {
  std::string out;
  for (size_t i = 0; i < sql_.size(); ++i) {
    if (i) out += "\n";
    out += sql_[i];
  }
  return out;
}

db::Param& TSQLQuery::ParamByName(const std::string& param_name) {
  // The requested name is upper-cased before comparing, so 'cliente' finds a parameter stored as
  // 'CLIENTE'.
  const std::string up = db::UpperAscii(param_name);
  for (db::Param& p : params_)
    if (p.name() == up) return p;
  throw db::DatabaseError("Parameter '" + param_name + "' not found");
}

std::vector<std::string> TSQLQuery::DescribeColumns() { return Statement()->DescribeColumns(); }

void TSQLQuery::OpenCursor() {
  std::unique_ptr<db::Query> statement = Statement();
  db::Query& q = *statement;
  q.Open();
  std::vector<TFieldType> types;
  for (size_t i = 0; i < q.FieldCount(); ++i) {
    db::Field& f = q.Fields(i);
    TFieldType type = FieldTypeOf(f.declared_type());
    if (type == TFieldType::Unknown) {
      // undeclared (an expression): the first value's type decides
      for (q.First(); !q.Eof() && type == TFieldType::Unknown; q.Next())
        if (!f.IsNull()) type = FieldTypeOf(f.value().type());
      if (type == TFieldType::Unknown) type = TFieldType::String;
    }
    AddField(f.name(), type).display_format = f.display_format();
  }
  for (q.First(); !q.Eof(); q.Next()) {
    std::vector<db::Value> row;
    row.reserve(q.FieldCount());
    for (size_t i = 0; i < q.FieldCount(); ++i) row.push_back(q.Fields(i).value());
    LoadRow(std::move(row));
  }
}

}  // namespace cobranca::framework
