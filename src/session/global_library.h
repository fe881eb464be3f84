// The session object: the one database connection of the library and what runs
// after every connect (role, national settings, company).
#pragma once

#include <memory>

#include "db/connection.h"
#include "session/settings.h"

namespace cobranca::session {

class TGlobal_Library {
 public:
  TGlobal_Library();
  TGlobal_Library(const TGlobal_Library&) = delete;
  TGlobal_Library& operator=(const TGlobal_Library&) = delete;

  db::Connection DBXConnection;
  Settings settings;

  // The post-connect steps, in order; the connection runs them after every open.
  void DBXConnectionAfterConnect(db::Connection& conn);
};

// The process-wide session object; empty before load and after LibExit.
extern std::unique_ptr<TGlobal_Library> Global_Library;

// The session's connection; throws when the library holds no session object.
db::Connection& Session();

// The deployment setting that holds the role password.
inline constexpr const char* kRolePasswordSetting = "role_password";

}  // namespace cobranca::session
