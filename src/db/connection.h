// The database connection: parameters handed over by the host, the session state
// the host's routines keep per connection, and the statement cache.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/dialect.h"
#include "db/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cobranca::db {

struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

struct ConnectionParams {
  std::string database;   // the database file (an SQLite file name or URI)
  std::string user_name;
  std::string password;
  std::map<std::string, std::string, CaseInsensitiveLess> extra;  // e.g. "DEFAULT COMPANY"
};

// What a statement would do, learnt from its prepared form without running it.
struct StatementInfo {
  bool returns_rows = false;
  bool changes_data = false;  // the database's data or the session's state
};

// What the host's package state holds for one session.
struct SessionState {
  double company = 0;
  std::string user;  // upper case, as Oracle reports it
  std::string role;  // the enabled role, empty when none
  bool nls_set = false;
  // NLS_NUMERIC_CHARACTERS: the decimal character, then the group character.
  // Oracle's defaults until SET_NLS_PARAMETERS sets the Brazilian ones.
  std::string numeric_characters = ".,";
  bool replication_mode = false;
  std::map<std::string, long long> currval;
};

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  ConnectionParams& params() { return params_; }
  const ConnectionParams& params() const { return params_; }

  // Runs after every successful open; an exception from it closes the connection
  // again and leaves the open with that error.
  std::function<void(Connection&)> after_connect;

  // Logs in with the parameters on an existing database file.
  void Open();
  // For the tooling that creates and provisions a database: no login.
  void OpenAsOwner(const std::string& database, bool create);
  void Close();
  bool connected() const { return db_ != nullptr; }

  SessionState& session() { return session_; }

  // The statement cache reuses translations and prepared statements by SQL text.
  void set_statement_cache(bool enabled);
  bool statement_cache() const { return cache_enabled_; }

  // Runs every statement of an Oracle script (see SplitScript), no parameters.
  void ExecuteScript(std::string_view script);

  // --- used by Query and the host routines ---
  std::shared_ptr<const Translation> Translate(const std::string& oracle_sql);

  // A prepared statement on loan from the cache; back to the cache when destroyed.
  class Statement {
   public:
    Statement(Connection* owner, std::string sql, sqlite3_stmt* stmt);
    Statement(Statement&& o) noexcept : owner_(o.owner_), sql_(std::move(o.sql_)), stmt_(o.stmt_) { o.stmt_ = nullptr; }
    Statement& operator=(Statement&&) = delete;
    ~Statement();
    sqlite3_stmt* get() const { return stmt_; }

   private:
    Connection* owner_;
    std::string sql_;
    sqlite3_stmt* stmt_;
  };
  Statement Prepare(const std::string& sqlite_sql);
  // Prepares the text afresh, outside the cache, to learn what it would do.
  StatementInfo Inspect(const std::string& sqlite_sql);

  // A value worked out from the tables, remembered while the statement that
  // asks for it runs and nothing is written: Oracle reads one statement's data
  // as of one moment, so a routine that every row calls with the same
  // arguments asks the tables once per statement.
  Value Remember(const std::string& key, const std::function<Value()>& compute);

  sqlite3* handle() const { return db_; }
  [[noreturn]] void ThrowError(int rc) const;

  // Sequences of the stand-in database.
  long long NextVal(const std::string& sequence);
  long long CurrVal(const std::string& sequence);
  void EnableRole(const std::string& role, const std::string& password);

 private:
  void OpenFile(const std::string& database, bool create);
  void Authenticate();
  void ReleaseStatement(const std::string& sql, sqlite3_stmt* stmt);
  void ClearCaches();

  ConnectionParams params_;
  SessionState session_;
  sqlite3* db_ = nullptr;
  bool cache_enabled_ = true;
  std::unordered_map<std::string, std::shared_ptr<const Translation>> translations_;
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> statements_;
  size_t cached_statements_ = 0;
  int statements_on_loan_ = 0;
  unsigned long long statement_runs_ = 0;  // statements begun with no other on loan
  struct Remembered {
    unsigned long long run = 0;
    long long changes = -1;
    std::unordered_map<std::string, Value> values;
  } remembered_;
};

}  // namespace cobranca::db
