/*
 * Owns one SQLite connection and the state kept for each session on it: it opens with a login
 * checked against a password table, enables roles, serves sequences, and keeps two caches keyed by
 * SQL text. Translate turns host SQL into SQLite text and caches the result. Prepare hands out a
 * Statement, either reused from the pool for that text or newly prepared, and the Statement's
 * destructor gives it back through ReleaseStatement. The count of statements on loan and the count
 * of outermost runs drive Remember, which keeps computed values only while one outermost statement
 * runs and nothing is written. Open and Close both reset the session state.
 */
#include "db/connection.h"

#include <sqlite3.h>
#include <strings.h>

#include "db/error.h"
#include "db/password_hash.h"
#include "db/query.h"
#include "db/sqlite_functions.h"
#include "db/sql_tokens.h"

namespace cobranca::db {

namespace {
// Caps on idle prepared statements, counted over all SQL texts, and on the translation map. Past
// the first cap a released statement is finalized; reaching the second empties the map before the
// next entry is added.
constexpr size_t kMaxCachedStatements = 256;
constexpr size_t kMaxCachedTranslations = 1024;
}  // namespace

// Compares with ASCII case folding through strcasecmp, so keys such as "Default Company" and
// "DEFAULT COMPANY" name one entry of the extra parameters map.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

Connection::Connection() = default;

Connection::~Connection() { Close(); }

Connection::Statement::Statement(Connection* owner, std::string sql, sqlite3_stmt* stmt)
    : owner_(owner), sql_(std::move(sql)), stmt_(stmt) {
  // Only a statement lent while none is out counts as a new run. A query prepared while another is
  // open, such as one a routine issues per row, shares the outer run, and Remember compares
  // against that run.
  if (owner_->statements_on_loan_++ == 0) ++owner_->statement_runs_;
}

Connection::Statement::~Statement() {
  // A moved-from Statement has a null handle, so only its last owner returns it and lowers the
  // loan count.
  if (!stmt_) return;
  --owner_->statements_on_loan_;
  owner_->ReleaseStatement(sql_, stmt_);
}

void Connection::ThrowError(int rc) const {
  // With an open handle, the connection's own last message is more specific than the generic text
  // for the code.
  std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  // Extended result codes are on (see OpenFile), so only the low byte is kept as the primary code.
  // SQLITE_BUSY_SNAPSHOT, for example, reads as SQLITE_BUSY, and the switch in Authenticate relies
  // on this.
  throw DatabaseError(msg, rc & 0xff);
}

void Connection::OpenFile(const std::string& database, bool create) {
  // Any previous handle and its caches are released first, so reopening does not leave a handle
  // open.
  Close();
  // NOMUTEX turns off SQLite's per-connection locking, so only one thread at a time may use this
  // object. URI lets the name carry SQLite URI options. Without CREATE, a missing file fails
  // instead of becoming an empty database.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  if (create) flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(database.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // sqlite3_open_v2 can return a handle even when it fails; that handle is closed here before
    // the throw, and a null one is ignored.
    sqlite3_close_v2(db);
    throw DatabaseError("cannot open database '" + database + "': " + why);
  }
  db_ = db;
  sqlite3_extended_result_codes(db_, 1);
  // A statement waits up to five seconds for another connection's lock before it fails with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 5000);
  // sorts and materialised subqueries (window functions, CTEs) stay in memory
  sqlite3_exec(db_, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
  // The session state is reset before the SQL functions are registered, so they start from its
  // defaults.
  session_ = SessionState{};
  RegisterSqliteFunctions(*this);
}

void Connection::OpenAsOwner(const std::string& database, bool create) {
  OpenFile(database, create);
  // No password is checked; the session simply reports OWNER as its user.
  session_.user = "OWNER";
}

void Connection::Open() {
  // SQLite would open a private temporary database for an empty name
  if (params_.database.empty()) throw DatabaseError("cannot open database: no database name (SERVER NAME) was given");
  // The file is opened without CREATE, so a mistyped name fails instead of making an empty file.
  OpenFile(params_.database, false);
  // A failure in the login or in the hook closes the handle before the error is rethrown, so a
  // failed Open leaves connected() false.
  try {
    Authenticate();
    if (after_connect) after_connect(*this);
  } catch (...) {
    Close();
    throw;
  }
}

void Connection::Authenticate() {
  static const char* kLogonDenied = "ORA-01017: invalid username/password; logon denied";
  // User names are compared upper-cased, so the login is case-insensitive.
  std::string user = UpperAscii(params_.user_name);
  PasswordHash stored;
  bool found = false;
  try {
    // The lookup runs through Query, so it uses the same translation and caches as any other
    // statement.
    Query q(*this, "SELECT SALT, SENHA_HASH, ITERACOES FROM KORAX.USUARIO_BANCO WHERE USUARIO = :USUARIO");
    q.ParamByName("USUARIO").SetText(user);
    q.Open();
    found = !q.Eof();
    if (found) {
      stored.salt_hex = q.FieldByName("SALT").AsString();
      stored.hash_hex = q.FieldByName("SENHA_HASH").AsString();
      stored.iterations = static_cast<int>(q.FieldByName("ITERACOES").AsInteger());
    }
  } catch (const DatabaseError& e) {
    // Only a wrong user or password reads as one: a file that cannot serve as
    // the host's database says why.
    const std::string cannot = "cannot log on to the database '" + params_.database + "': ";
    // These are primary codes, because ThrowError masks off the extended bits.
    switch (e.code()) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        throw DatabaseError(cannot + "it is locked by another program; try again when it is free", e.code());
      case SQLITE_NOTADB: throw DatabaseError(cannot + "the file is not a database", e.code());
      case SQLITE_CORRUPT: throw DatabaseError(cannot + "the database is damaged (" + e.what() + ")", e.code());
      case SQLITE_ERROR:  // no login table
        throw DatabaseError(cannot + "it is a database of another program, not the host's (" + e.what() + ")",
                            e.code());
      default: throw DatabaseError(cannot + e.what(), e.code());
    }
  }
  // An unknown user and a wrong password raise the same message, so the two cases cannot be told
  // apart.
  if (!found || !VerifyPassword(params_.password, stored)) throw DatabaseError(kLogonDenied);
  // The session user is set only after the password check passes.
  session_.user = user;
}

void Connection::EnableRole(const std::string& role, const std::string& password) {
  const std::string denied = "ORA-01979: missing or invalid password for role '" + role + "'";
  Query q(*this, "SELECT SALT, SENHA_HASH, ITERACOES FROM KORAX.PAPEL_BANCO WHERE PAPEL = :PAPEL");
  q.ParamByName("PAPEL").SetText(UpperAscii(role));
  q.Open();
  // Unlike the login, a missing role and a wrong role password raise different errors.
  if (q.Eof()) throw DatabaseError("ORA-01924: role '" + role + "' not granted or does not exist");
  PasswordHash stored{q.FieldByName("SALT").AsString(), q.FieldByName("SENHA_HASH").AsString(),
                      static_cast<int>(q.FieldByName("ITERACOES").AsInteger())};
  if (!VerifyPassword(password, stored)) throw DatabaseError(denied);
  // The role is stored upper-cased and replaces any earlier one. A failed check leaves the
  // previous role in place.
  session_.role = UpperAscii(role);
}

void Connection::ClearCaches() {
  // Only idle statements sit in the pool. Statements on loan are finalized when they come back,
  // because ReleaseStatement finalizes whenever caching is off or the handle is gone.
  for (auto& [sql, list] : statements_)
    for (sqlite3_stmt* s : list) sqlite3_finalize(s);
  statements_.clear();
  cached_statements_ = 0;
  translations_.clear();
}

void Connection::Close() {
  ClearCaches();
  if (db_) {
    // sqlite3_close_v2 defers the real close while statements are still unfinalized, so a
    // Statement on loan can still be finalized after this call.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  session_ = SessionState{};
}

void Connection::set_statement_cache(bool enabled) {
  cache_enabled_ = enabled;
  // Turning the cache off empties both maps; statements on loan are then finalized as they are
  // returned.
  if (!enabled) ClearCaches();
}

std::shared_ptr<const Translation> Connection::Translate(const std::string& oracle_sql) {
  if (cache_enabled_) {
    auto it = translations_.find(oracle_sql);
    if (it != translations_.end()) return it->second;
  }
  // The translation is returned as a shared_ptr, so a caller keeps it even after the map is
  // emptied.
  auto tr = std::make_shared<const Translation>(TranslateOracle(oracle_sql, HostRoutines()));
  if (cache_enabled_) {
    // Nothing is evicted one by one: at the cap the whole map is dropped. For example, the 1025th
    // distinct text starts a fresh map that holds only itself.
    if (translations_.size() >= kMaxCachedTranslations) translations_.clear();
    translations_.emplace(oracle_sql, tr);
  }
  return tr;
}

Connection::Statement Connection::Prepare(const std::string& sqlite_sql) {
  if (!db_) throw DatabaseError("connection is not open");
  if (cache_enabled_) {
    auto it = statements_.find(sqlite_sql);
    // The last pooled handle for this exact text is taken. Texts that differ only in spacing get
    // separate pools.
    if (it != statements_.end() && !it->second.empty()) {
      sqlite3_stmt* s = it->second.back();
      it->second.pop_back();
      --cached_statements_;
      return Statement(this, sqlite_sql, s);
    }
  }
  sqlite3_stmt* s = nullptr;
  // The persistent flag tells SQLite that the statement will be kept and reused.
  int rc = sqlite3_prepare_v3(db_, sqlite_sql.c_str(), static_cast<int>(sqlite_sql.size()),
                              cache_enabled_ ? SQLITE_PREPARE_PERSISTENT : 0, &s, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(s);
    ThrowError(rc);
  }
  // Text that is empty or holds only comments prepares with SQLITE_OK and a null handle.
  if (!s) throw DatabaseError("ORA-00900: invalid SQL statement");
  return Statement(this, sqlite_sql, s);
}

StatementInfo Connection::Inspect(const std::string& sqlite_sql) {
  if (!db_) throw DatabaseError("connection is not open");
  // SQLite knows whether the statement itself writes, not what the functions it
  // calls do: the authorizer names each of them while the statement is prepared.
  // (Setting it expires the cached statements; SQLite prepares them again.)
  bool calls_writer = false;
  auto authorize = [](void* flag, int action, const char*, const char* function, const char*, const char*) {
    if (action == SQLITE_FUNCTION && function && IsWritingFunction(function)) *static_cast<bool*>(flag) = true;
    return SQLITE_OK;
  };
  sqlite3_set_authorizer(db_, authorize, &calls_writer);
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, sqlite_sql.c_str(), static_cast<int>(sqlite_sql.size()), &s, nullptr);
  // The error message is read before the authorizer is removed. The unique_ptr then finalizes the
  // statement on every path, including the throws below.
  const std::string why = rc == SQLITE_OK ? "" : sqlite3_errmsg(db_);
  sqlite3_set_authorizer(db_, nullptr, nullptr);
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(s, sqlite3_finalize);
  if (rc != SQLITE_OK) throw DatabaseError(why, rc & 0xff);
  if (!s) throw DatabaseError("ORA-00900: invalid SQL statement");
  // The statement returns rows when it has result columns. It changes data when SQLite calls it
  // not read-only or when the authorizer saw a writing function, as in a SELECT that calls one.
  return {sqlite3_column_count(s) > 0, calls_writer || !sqlite3_stmt_readonly(s)};
}

Value Connection::Remember(const std::string& key, const std::function<Value()>& compute) {
  constexpr size_t kMostRemembered = 4096;  // arguments that repeat are few
  const long long changes = db_ ? sqlite3_total_changes64(db_) : -1;
  // The stored values are dropped when a new outermost run has begun, when rows were written since
  // (the total change count differs), or when the map is full. Example: during run 7 with 120
  // changes, key K is stored; while run 7 goes on and the count stays at 120, each later call with
  // K returns the stored value without computing it.
  if (remembered_.run != statement_runs_ || remembered_.changes != changes ||
      remembered_.values.size() >= kMostRemembered) {
    remembered_.values.clear();
    remembered_.run = statement_runs_;
    remembered_.changes = changes;
  }
  auto it = remembered_.values.find(key);
  if (it != remembered_.values.end()) return it->second;
  Value v = compute();
  // the computation may have begun a statement of its own
  if (remembered_.run == statement_runs_) remembered_.values.emplace(key, v);
  return v;
}

void Connection::ReleaseStatement(const std::string& sql, sqlite3_stmt* stmt) {
  // The statement is reset and unbound first, so the next borrower of this text starts at the
  // first row with every parameter NULL.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  // The statement is finalized instead of pooled when caching is off, the connection is closed, or
  // 256 idle statements are already held.
  if (!cache_enabled_ || !db_ || cached_statements_ >= kMaxCachedStatements) {
    sqlite3_finalize(stmt);
    return;
  }
  statements_[sql].push_back(stmt);
  ++cached_statements_;
}

void Connection::ExecuteScript(std::string_view script) {
  // Each piece is translated and run in order through Query. The first failure stops the script,
  // and the statements before it stay applied.
  for (const std::string& stmt : SplitScript(script)) {
    Query q(*this, stmt);
    q.ExecSQL();
  }
}

long long Connection::NextVal(const std::string& sequence) {
  std::string name = UpperAscii(sequence);
  // One UPDATE both advances and reads the sequence: with NEXT_VALUE 10 and INCREMENT_BY 1, the
  // row becomes 11 and 10 is returned.
  Statement st = Prepare(
      "UPDATE ORA_SEQUENCES SET NEXT_VALUE = NEXT_VALUE + INCREMENT_BY WHERE NAME = ?1 "
      "RETURNING NEXT_VALUE - INCREMENT_BY");
  sqlite3_bind_text(st.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(st.get());
  if (rc != SQLITE_ROW) {
    // If no row was updated, no sequence has that name.
    if (rc == SQLITE_DONE) throw DatabaseError("ORA-02289: sequence does not exist");
    ThrowError(rc);
  }
  // The value is read first, then the statement is stepped to its end before it goes back to the
  // pool.
  long long v = sqlite3_column_int64(st.get(), 0);
  while (rc == SQLITE_ROW) rc = sqlite3_step(st.get());
  // The same value becomes this session's CURRVAL for the name.
  session_.currval[name] = v;
  return v;
}

long long Connection::CurrVal(const std::string& sequence) {
  // Only NextVal on this connection defines a value, and Open or Close clears it, because session_
  // is reset.
  auto it = session_.currval.find(UpperAscii(sequence));
  if (it == session_.currval.end())
    throw DatabaseError("ORA-08002: sequence " + UpperAscii(sequence) + ".CURRVAL is not yet defined in this session");
  return it->second;
}

}  // namespace cobranca::db
