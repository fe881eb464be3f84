// The Oracle dialect adapter: turns a statement's Oracle text into what the SQLite
// backend runs. Values never pass through here; only the code's own SQL text does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/routines.h"

namespace cobranca::db {

enum class StatementKind {
  Sql,             // one SQLite statement: a query, DML or DDL
  Block,           // BEGIN ... END; run statement by statement
  SetRole,         // SET ROLE name IDENTIFIED BY password
  CreateSequence,  // CREATE SEQUENCE name [START WITH n] [INCREMENT BY n]
  Commit,
  Rollback,
  Nothing,         // NULL; inside a block
};

struct Translation {
  StatementKind kind = StatementKind::Sql;
  std::string sql;                  // Sql: the SQLite text
  std::vector<std::string> params;  // Sql: the parameter names it binds, upper case
  std::vector<Translation> block;   // Block: its statements in order
  std::string name;                 // SetRole: role; CreateSequence: sequence
  std::string secret;               // SetRole: the role password (never logged)
  long long start = 1, increment = 1;
};

// Throws DatabaseError with an Oracle-like message for what the stand-in cannot run.
Translation TranslateOracle(std::string_view oracle_sql, const RoutineRegistry& routines);

// Splits a script of statements ended by ";" (outside literals and comments).
// BEGIN ... END; blocks stay whole.
std::vector<std::string> SplitScript(std::string_view script);

bool IsSchemaName(std::string_view word);

}  // namespace cobranca::db
