/*
 * Keeps the process-wide session object and readies each new connection. The constructor hooks
 * DBXConnectionAfterConnect into the connection. On every connect, that hook sets the database
 * role from the role_password setting, runs the national-settings procedure, then selects the
 * default company. Session() is how other files reach the connection.
 */
#include "session/global_library.h"

#include <stdexcept>

#include "db/error.h"
#include "db/query.h"
#include "text/format_settings.h"

namespace cobranca::session {

std::unique_ptr<TGlobal_Library> Global_Library;

db::Connection& Session() {
  if (!Global_Library) throw std::runtime_error("the library's session object does not exist (LibExit was called)");
  return Global_Library->DBXConnection;
}

TGlobal_Library::TGlobal_Library() {
  DBXConnection.after_connect = [this](db::Connection& c) { DBXConnectionAfterConnect(c); };
}

void TGlobal_Library::DBXConnectionAfterConnect(db::Connection& conn) {
  auto role_password = settings.Get(kRolePasswordSetting, conn.params().database);
  // A password that is present but empty is refused like a missing one, before any statement runs.
  if (!role_password || role_password->empty())
    throw db::DatabaseError(std::string("the deployment setting '") + kRolePasswordSetting +
                            "' (the database role password) is missing");
  {
    // Oracle takes no bind variable here; the password stays out of every message.
    db::Query role(conn, "SET ROLE KORAX_USER IDENTIFIED BY " + *role_password);
    role.ExecSQL();
  }
  {
    db::Query nls(conn, "BEGIN KORAX.SET_NLS_PARAMETERS; END;");
    nls.ExecSQL();
  }
  double company = 0;
  auto it = conn.params().extra.find("DEFAULT COMPANY");
  // An absent or non-numeric DEFAULT COMPANY parameter leaves company 0, and SET_EMPRESA is still
  // called with it.
  if (it != conn.params().extra.end() && !text::TryTextToFloat(it->second, company)) company = 0;
  db::Query set(conn, "BEGIN KORAX.PKG_KORAX.SET_EMPRESA(:empresa); END;");
  set.ParamByName("empresa").SetFloat(company);
  set.ExecSQL();
}

}  // namespace cobranca::session
