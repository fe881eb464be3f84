// Puts the Oracle built-ins, the session functions (SYSDATE, USER, sequences) and
// the host routines into a new SQLite connection.
#pragma once

namespace cobranca::db {

class Connection;

void RegisterSqliteFunctions(Connection& conn);

}  // namespace cobranca::db
