/*
 * Wires the Oracle emulation into a SQLite connection. It registers each Oracle built-in for every
 * argument count it accepts, then a session-aware TO_CHAR, the date, user and sequence functions,
 * and each host routine as a scalar function, an eponymous virtual table, or both. Values cross
 * the boundary through FromSqlite and SetResult. Routine, built-in and sequence calls catch
 * exceptions, so a C++ exception becomes the statement's error. Callbacks hold raw pointers to the
 * Connection and the definitions, so those must outlive the SQLite handle.
 */
#include "db/sqlite_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "db/connection.h"
#include "db/error.h"
#include "db/oracle_builtins.h"
#include "db/routines.h"
#include "db/sql_tokens.h"
#include "text/datetime.h"

namespace cobranca::db {

namespace {

// SQLITE_TEXT lands in the default branch. The byte count is read after the pointer, as SQLite
// asks, and a null pointer, as from an empty blob, becomes an empty string.
Value FromSqlite(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: return Value::Integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Value::Float(sqlite3_value_double(v));
    case SQLITE_BLOB: {
      const char* p = static_cast<const char*>(sqlite3_value_blob(v));
      return Value::Blob(std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v))));
    }
    default: {
      const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return Value::Text(std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v))));
    }
  }
}

std::vector<Value> Args(int argc, sqlite3_value** argv) {
  std::vector<Value> args;
  args.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(FromSqlite(argv[i]));
  return args;
}

// DateTime leaves as its day number in a REAL. Text and blobs are copied (SQLITE_TRANSIENT)
// because the Value may be gone before SQLite reads the result.
void SetResult(sqlite3_context* ctx, const Value& v) {
  switch (v.type()) {
    case DataType::Null: sqlite3_result_null(ctx); break;
    case DataType::Integer: sqlite3_result_int64(ctx, v.AsInteger()); break;
    case DataType::Float:
    case DataType::DateTime: sqlite3_result_double(ctx, v.AsFloat()); break;
    case DataType::Text:
      if (v.AsString().empty()) sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
      else sqlite3_result_text(ctx, v.AsString().data(), static_cast<int>(v.AsString().size()), SQLITE_TRANSIENT);
      break;
    case DataType::Blob:
      sqlite3_result_blob(ctx, v.AsBlob().data(), static_cast<int>(v.AsBlob().size()), SQLITE_TRANSIENT);
      break;
  }
}

// Runs fn, turning an exception into the statement's error.
template <typename Fn>
void Guarded(sqlite3_context* ctx, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    // With length -1 SQLite copies the message up to its terminating zero, so what() may vanish
    // after the catch.
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "unknown error in a database routine", -1);
  }
}

void CallBuiltin(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The definition comes from the registration's user data; a negative max_args means no upper
  // limit, matching the -1 registration of variadic built-ins.
  auto* def = static_cast<const BuiltinDef*>(sqlite3_user_data(ctx));
  Guarded(ctx, [&] {
    if (argc < def->min_args || (def->max_args >= 0 && argc > def->max_args))
      throw DatabaseError(std::string("ORA-00909: invalid number of arguments (") + def->name + ")");
    // built-ins run several times per row: keep their arguments off the heap
    constexpr int kInline = 8;
    // Up to eight arguments go into a stack array, so a two-argument call fills args[0] and
    // args[1]; a ninth argument sends the call to the heap vector.
    if (argc <= kInline) {
      Value args[kInline];
      for (int i = 0; i < argc; ++i) args[i] = FromSqlite(argv[i]);
      SetResult(ctx, def->fn(args, argc));
      return;
    }
    std::vector<Value> args = Args(argc, argv);
    SetResult(ctx, def->fn(args.data(), argc));
  });
}

struct RoutineBinding {
  const RoutineDef* def;
  Connection* conn;
};

void CallRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* b = static_cast<RoutineBinding*>(sqlite3_user_data(ctx));
  Guarded(ctx, [&] {
    if (argc < b->def->min_args || argc > b->def->max_args)
      throw DatabaseError("PLS-00306: wrong number or types of arguments in call to '" + b->def->name + "'");
    std::vector<Value> args = Args(argc, argv);
    if (!b->def->remembered) {
      SetResult(ctx, b->def->scalar(*b->conn, args));
      return;
    }
    // The cache key is the name, then for each argument a 0x1f separator, a type digit and the
    // text form, so Integer 1 and Text "1" differ: F(1) gives "F", 0x1f, "11".
    std::string key = b->def->name;
    for (const Value& v : args) {
      key += '\x1f';
      key += static_cast<char>('0' + static_cast<int>(v.type()));
      key += v.AsString();
    }
    SetResult(ctx, b->conn->Remember(key, [&] { return b->def->scalar(*b->conn, args); }));
  });
}

Connection* Conn(sqlite3_context* ctx) { return static_cast<Connection*>(sqlite3_user_data(ctx)); }

void Sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  // Oracle's SYSDATE has whole seconds
  double now = text::Now();
  // Multiplying days by 86400 gives seconds; adding 0.5 and flooring rounds to the nearest second;
  // dividing by 86400 goes back to days.
  sqlite3_result_double(ctx, std::floor(now * 86400.0 + 0.5) / 86400.0);
}

void User(sqlite3_context* ctx, int, sqlite3_value**) {
  SetResult(ctx, Value::Text(Conn(ctx)->session().user));
}

void NextVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    sqlite3_result_int64(ctx, Conn(ctx)->NextVal(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))));
  });
}

void CurrVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guarded(ctx, [&] {
    sqlite3_result_int64(ctx, Conn(ctx)->CurrVal(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))));
  });
}

// A built-in whose result depends on the session's national settings.
struct SessionBuiltin {
  const BuiltinDef* def;
  Connection* conn;
};

// TO_CHAR(n) without a picture writes the session's decimal character and no
// group characters, as Oracle does.
void ToCharInSession(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* b = static_cast<SessionBuiltin*>(sqlite3_user_data(ctx));
  Guarded(ctx, [&] {
    Value x = FromSqlite(argv[0]);
    Value text = b->def->fn(&x, 1);
    // Only the first character of numeric_characters, the decimal one, is used: with ",." the pure
    // result "12.5" becomes "12,5". Non-numeric arguments pass through unchanged.
    const char decimal = b->conn->session().numeric_characters[0];
    if (x.IsNumeric() && text.type() == DataType::Text && decimal != '.') {
      std::string s = text.AsString();
      std::replace(s.begin(), s.end(), '.', decimal);
      text = Value::Text(std::move(s));
    }
    SetResult(ctx, text);
  });
}

// --- table functions as eponymous virtual tables ---

struct TableModule {
  sqlite3_module module{};
  const RoutineDef* def;
  Connection* conn;
};

struct TableVtab {
  // base comes first so the sqlite3_vtab pointer SQLite hands back can be cast to TableVtab;
  // TableCursor relies on the same layout.
  sqlite3_vtab base{};
  TableModule* owner;
};

struct TableCursor {
  sqlite3_vtab_cursor base{};
  std::vector<Row> rows;
  size_t pos = 0;
};

// Declares one column per result name, then one HIDDEN column per possible argument, so a call
// name(a, b) in FROM reaches arg0 and arg1 as equality constraints. Columns {A, B} with max_args 2
// give CREATE TABLE x("A", "B", arg0 HIDDEN, arg1 HIDDEN).
int VtConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char** err) {
  auto* m = static_cast<TableModule*>(aux);
  std::string ddl = "CREATE TABLE x(";
  for (size_t i = 0; i < m->def->columns.size(); ++i) ddl += (i ? ", \"" : "\"") + m->def->columns[i] + "\"";
  for (int i = 0; i < m->def->max_args; ++i) ddl += ", arg" + std::to_string(i) + " HIDDEN";
  ddl += ")";
  int rc = sqlite3_declare_vtab(db, ddl.c_str());
  if (rc != SQLITE_OK) return rc;
  auto vt = std::make_unique<TableVtab>();  // SQLite hands it back to VtDisconnect
  vt->owner = m;
  *out = &vt.release()->base;
  (void)err;
  return SQLITE_OK;
}

int VtDisconnect(sqlite3_vtab* vt) {
  std::unique_ptr<TableVtab>(reinterpret_cast<TableVtab*>(vt));
  return SQLITE_OK;
}

// A constraint on hidden column c becomes argument c - ncols, passed to VtFilter as argv[argvIndex
// - 1]; omit spares SQLite a recheck. Returning SQLITE_CONSTRAINT for an unusable or non-equality
// argument constraint rejects that plan. Example: with two columns, a constraint on column 3 gives
// argvIndex 2.
int VtBestIndex(sqlite3_vtab* vt, sqlite3_index_info* info) {
  auto* t = reinterpret_cast<TableVtab*>(vt);
  int ncols = static_cast<int>(t->owner->def->columns.size());
  int found = 0;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (c.iColumn < ncols) continue;
    if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ) return SQLITE_CONSTRAINT;
    int arg = c.iColumn - ncols;
    info->aConstraintUsage[i].argvIndex = arg + 1;
    info->aConstraintUsage[i].omit = 1;
    found = std::max(found, arg + 1);
  }
  info->idxNum = found;
  info->estimatedCost = 10;
  return SQLITE_OK;
}

int VtOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto c = std::make_unique<TableCursor>();  // SQLite hands it back to VtClose
  *out = &c.release()->base;
  return SQLITE_OK;
}

int VtClose(sqlite3_vtab_cursor* cur) {
  std::unique_ptr<TableCursor>(reinterpret_cast<TableCursor*>(cur));
  return SQLITE_OK;
}

// argc counts the arguments VtBestIndex routed here. The routine runs once per scan, and its rows
// replace the earlier scan's with pos back at the first.
int VtFilter(sqlite3_vtab_cursor* cur, int, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<TableCursor*>(cur);
  auto* vt = reinterpret_cast<TableVtab*>(cur->pVtab);
  const RoutineDef* def = vt->owner->def;
  try {
    if (argc < def->min_args)
      throw DatabaseError("PLS-00306: wrong number or types of arguments in call to '" + def->name + "'");
    std::vector<Value> args = Args(argc, argv);
    c->rows = def->table(*vt->owner->conn, args);
    c->pos = 0;
    return SQLITE_OK;
  } catch (const std::exception& e) {
    // zErrMsg must come from sqlite3_mprintf because SQLite frees it with sqlite3_free; any
    // earlier message is freed first.
    sqlite3_free(vt->base.zErrMsg);
    vt->base.zErrMsg = sqlite3_mprintf("%s", e.what());
    return SQLITE_ERROR;
  }
}

int VtNext(sqlite3_vtab_cursor* cur) {
  ++reinterpret_cast<TableCursor*>(cur)->pos;
  return SQLITE_OK;
}

int VtEof(sqlite3_vtab_cursor* cur) {
  auto* c = reinterpret_cast<TableCursor*>(cur);
  return c->pos >= c->rows.size();
}

int VtColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) {
  auto* c = reinterpret_cast<TableCursor*>(cur);
  const Row& row = c->rows[c->pos];
  // Column indexes past the row's length, such as the hidden argument columns when a row holds
  // only the result values, read as null.
  if (col >= 0 && static_cast<size_t>(col) < row.size()) SetResult(ctx, row[static_cast<size_t>(col)]);
  else sqlite3_result_null(ctx);
  return SQLITE_OK;
}

int VtRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(reinterpret_cast<TableCursor*>(cur)->pos);
  return SQLITE_OK;
}

}  // namespace

void RegisterSqliteFunctions(Connection& conn) {
  sqlite3* db = conn.handle();
  const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  for (const BuiltinDef& def : OracleBuiltins()) {
    void* ud = const_cast<BuiltinDef*>(&def);
    // Fixed-arity built-ins get one registration per count, so min 1 and max 3 give three and
    // SQLite rejects other counts itself. Variadic ones get a single -1 registration, and
    // CallBuiltin checks the minimum.
    if (def.max_args < 0) {
      sqlite3_create_function_v2(db, def.name, -1, det, ud, CallBuiltin, nullptr, nullptr, nullptr);
      continue;
    }
    for (int n = def.min_args; n <= def.max_args; ++n)
      sqlite3_create_function_v2(db, def.name, n, det, ud, CallBuiltin, nullptr, nullptr, nullptr);
  }
  // TO_CHAR of one argument follows the session's settings: it replaces the pure one
  const auto& builtins = OracleBuiltins();
  auto to_char = std::find_if(builtins.begin(), builtins.end(),
                              [](const BuiltinDef& d) { return std::string_view(d.name) == "TO_CHAR"; });
  auto session_to_char = std::make_unique<SessionBuiltin>(SessionBuiltin{&*to_char, &conn});  // SQLite frees it
  // Registered after the loop under the same name and count, this replaces the one-argument
  // TO_CHAR. It lacks SQLITE_DETERMINISTIC because its result follows the session's settings.
  sqlite3_create_function_v2(db, "TO_CHAR", 1, SQLITE_UTF8, session_to_char.release(), ToCharInSession, nullptr,
                             nullptr,
                             [](void* p) { std::unique_ptr<SessionBuiltin>(static_cast<SessionBuiltin*>(p)); });
  // These are not marked deterministic, so SQLite does not treat a result as fixed for the same
  // arguments.
  sqlite3_create_function_v2(db, "ORA_SYSDATE", 0, SQLITE_UTF8, &conn, Sysdate, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORA_USER", 0, SQLITE_UTF8, &conn, User, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORA_NEXTVAL", 1, SQLITE_UTF8, &conn, NextVal, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORA_CURRVAL", 1, SQLITE_UTF8, &conn, CurrVal, nullptr, nullptr, nullptr);

  for (const auto& [name, def] : HostRoutines().all()) {
    std::string sql_name = RoutineRegistry::SqlName(name);
    if (def.scalar) {
      // SQLite owns the binding from here and frees it through the destructor given
      auto b = std::make_unique<RoutineBinding>(RoutineBinding{&def, &conn});
      sqlite3_create_function_v2(db, sql_name.c_str(), -1, def.deterministic ? det : SQLITE_UTF8, b.release(),
                                 CallRoutine, nullptr, nullptr,
                                 [](void* p) { std::unique_ptr<RoutineBinding>(static_cast<RoutineBinding*>(p)); });
    }
    if (def.table) {
      auto m = std::make_unique<TableModule>();  // SQLite owns it from registration on
      m->def = &def;
      m->conn = &conn;
      m->module.iVersion = 1;
      m->module.xConnect = VtConnect;
      m->module.xBestIndex = VtBestIndex;
      m->module.xDisconnect = VtDisconnect;
      m->module.xOpen = VtOpen;
      m->module.xClose = VtClose;
      m->module.xFilter = VtFilter;
      m->module.xNext = VtNext;
      m->module.xEof = VtEof;
      m->module.xColumn = VtColumn;
      m->module.xRowid = VtRowid;
      sqlite3_module* module = &m->module;
      // With xConnect and no xCreate the module is eponymous-only: it is used by its name in FROM
      // without CREATE VIRTUAL TABLE. SQLite keeps m as client data and frees it through the
      // destructor given.
      sqlite3_create_module_v2(db, sql_name.c_str(), module, m.release(),
                               [](void* p) { std::unique_ptr<TableModule>(static_cast<TableModule*>(p)); });
    }
  }
}

bool IsWritingFunction(std::string_view sql_name) {
  const std::string name = UpperAscii(sql_name);
  // ORA_NEXTVAL counts as writing because it advances a sequence. Host routines are matched by SQL
  // name after upper-casing, so case does not matter.
  if (name == "ORA_NEXTVAL") return true;
  for (const auto& [oracle_name, def] : HostRoutines().all())
    if (def.writes && RoutineRegistry::SqlName(oracle_name) == name) return true;
  return false;
}

}  // namespace cobranca::db
