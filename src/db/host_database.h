// Creating and provisioning a stand-in host database: the tooling's side, run on a
// connection opened as the database's owner.
#pragma once

#include <string>

#include "db/connection.h"

namespace cobranca::db {

// Creates a new database file and opens it as its owner. The file is readable
// by its owner only from its first moment (it will hold the password hashes), as
// are SQLite's journals beside it, which take the database's mode.
void CreateDatabaseFile(Connection& owner, const std::string& database);

// The system objects and the host application's tables and sequences.
void CreateHostDatabase(Connection& owner);
void LoadDemoData(Connection& owner);
// Rows loaded with their own keys (the demo's) would collide with the first
// keys a sequence gives: each sequence SCHEMA.SQ_<TABLE> of a table SCHEMA.<TABLE>
// with a one-column key goes on after that table's greatest key.
void MoveSequencesPastKeys(Connection& owner);

// Creates or replaces a user's login or a role's password (stored as salted hashes).
void SetUserPassword(Connection& owner, const std::string& user, const std::string& password);
void SetRolePassword(Connection& owner, const std::string& role, const std::string& password);

}  // namespace cobranca::db
