// A fresh stand-in host database for one test: a named in-memory database that
// lives as long as this object, with the host schema, a login and the role.
#pragma once

#include <string>

#include "db/connection.h"

namespace cobranca::testing {

class TestDatabase {
 public:
  static constexpr const char* kUser = "TESTE";
  static constexpr const char* kPassword = "senha=de teste";
  static constexpr const char* kRolePassword = "A1B2C3D4E5F6G7H8I9J0K1L2M3N4O";

  explicit TestDatabase(bool with_demo_data = false);

  const std::string& uri() const { return uri_; }
  db::Connection& owner() { return owner_; }

  // A connection logged in as the test user, role and company set as the library does.
  void OpenSession(db::Connection& conn, const std::string& default_company = "1");

 private:
  std::string uri_;
  db::Connection owner_;
};

// Creates the library's session object on the test database and opens it.
class TestSession {
 public:
  explicit TestSession(bool with_demo_data = false, const std::string& default_company = "1");
  ~TestSession();
  TestDatabase& database() { return db_; }
  db::Connection& conn();

 private:
  TestDatabase db_;
};

}  // namespace cobranca::testing
