// Puts the Oracle built-ins, the session functions (SYSDATE, USER, sequences) and
// the host routines into a new SQLite connection.
#pragma once

#include <string_view>

namespace cobranca::db {

class Connection;

void RegisterSqliteFunctions(Connection& conn);

// Whether the SQLite function of that name changes data or the session's state
// (a sequence's NEXTVAL, a host routine marked as writing).
bool IsWritingFunction(std::string_view sql_name);

}  // namespace cobranca::db
