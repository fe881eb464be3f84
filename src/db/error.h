// The one error type of the database layer. Messages carry the database's own text;
// they never carry parameter values, so secrets bound as parameters cannot leak.
#pragma once

#include <stdexcept>
#include <string>

namespace cobranca::db {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  DatabaseError(const std::string& message, int sqlite_code) : std::runtime_error(message), code_(sqlite_code) {}

  // SQLite's primary result code when the error is SQLite's own, else 0.
  int code() const { return code_; }

 private:
  int code_ = 0;
};

}  // namespace cobranca::db
