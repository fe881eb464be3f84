// A read-only dataset over one statement on the database connection (the
// session's unless another is given). Its SQL is kept as lines, so a dialog can
// find and replace its own lines; parameter values survive SQL changes for
// parameters of the same name. Each open runs a fresh statement, so the query
// holds nothing of a connection between opens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/query.h"
#include "framework/dataset.h"

namespace cobranca::framework {

class TSQLQuery : public TDataSet {
 public:
  explicit TSQLQuery(TComponent* owner = nullptr, std::string component_name = {});
  ~TSQLQuery() override;

  // The connection; null means the session's.
  db::Connection* connection = nullptr;
  db::Connection& Connection() const;

  const std::vector<std::string>& SQL() const { return sql_; }
  void SetSQL(std::vector<std::string> lines);
  void SetSQLText(const std::string& text);
  std::string SQLText() const;

  // Case-insensitive; a name the statement does not use throws.
  db::Param& ParamByName(const std::string& param_name);
  const std::vector<db::Param>& Params() const { return params_; }

  // The column names an open would give, learnt without fetching any row.
  std::vector<std::string> DescribeColumns();

 protected:
  void OpenCursor() override;

 private:
  // A statement with the SQL and the parameter values, on the connection.
  std::unique_ptr<db::Query> Statement();

  std::vector<std::string> sql_;
  std::vector<db::Param> params_;
};

}  // namespace cobranca::framework
