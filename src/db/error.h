// The one error type of the database layer. Messages carry the database's own text;
// they never carry parameter values, so secrets bound as parameters cannot leak.
#pragma once

#include <stdexcept>
#include <string>

namespace cobranca::db {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace cobranca::db
