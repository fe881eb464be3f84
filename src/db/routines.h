// The host database's stored routines, written in C++ for the embedded stand-in.
// A routine is known by its Oracle name (two or three parts, upper case); the
// dialect adapter turns calls of a known name into calls of the C++ function.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "db/value.h"

namespace cobranca::db {

class Connection;

using Row = std::vector<Value>;
using ScalarRoutine = std::function<Value(Connection&, std::span<const Value>)>;
using TableRoutine = std::function<std::vector<Row>(Connection&, std::span<const Value>)>;

struct RoutineDef {
  std::string name;  // "KORAX.PKG_KORAX.SET_EMPRESA"
  int min_args = 0;
  int max_args = 0;
  ScalarRoutine scalar;              // functions and procedures (procedures return null)
  TableRoutine table;                // table functions, used as TABLE(name(args))
  std::vector<std::string> columns;  // the rows' column names, for table functions
  // Reads the tables and nothing else, and is called row after row with the
  // same arguments: its results are remembered for the length of a statement.
  bool remembered = false;
  // Changes data or the session's state (a setter): a statement that calls it
  // is no read-only statement.
  bool writes = false;
  // Depends on its arguments alone: it may serve in an index expression.
  bool deterministic = false;
};

class RoutineRegistry {
 public:
  void Add(RoutineDef def);
  const RoutineDef* Find(std::string_view name) const;  // case-insensitive
  const std::map<std::string, RoutineDef>& all() const { return routines_; }

  // The name of the SQLite function or table that stands for a routine.
  static std::string SqlName(std::string_view oracle_name);

 private:
  std::map<std::string, RoutineDef> routines_;
};

// Every routine the stand-in host database offers. Each group of routines adds
// itself through one Register* function listed in routines.cpp.
const RoutineRegistry& HostRoutines();
// The same registry, open for additions (a connection sees the routines that were
// registered when it opened).
RoutineRegistry& MutableHostRoutines();

}  // namespace cobranca::db
