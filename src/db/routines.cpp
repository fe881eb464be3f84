/*
 * Keeps host routines in a map keyed by their upper-case names, so Add and Find ignore case, and
 * builds the one shared registry on first use by running each group's Register function in turn.
 */
#include "db/routines.h"

#include "db/host/host_routines.h"
#include "db/host/nosso_numero_impresso.h"
#include "db/sql_tokens.h"

namespace cobranca::db {

void RoutineRegistry::Add(RoutineDef def) {
  def.name = UpperAscii(def.name);
  std::string key = def.name;
  // Adding a name already present replaces the earlier definition.
  routines_[key] = std::move(def);
}

const RoutineDef* RoutineRegistry::Find(std::string_view name) const {
  auto it = routines_.find(UpperAscii(name));
  return it == routines_.end() ? nullptr : &it->second;
}

std::string RoutineRegistry::SqlName(std::string_view oracle_name) {
  std::string r;
  for (char c : UpperAscii(oracle_name)) {
    // Example: "KORAX.PKG_KORAX.SET_EMPRESA" becomes "KORAX__PKG_KORAX__SET_EMPRESA".
    if (c == '.') r += "__";
    else r += c;
  }
  return r;
}

RoutineRegistry& MutableHostRoutines() {
  static RoutineRegistry registry = [] {
    RoutineRegistry r;
    host::RegisterKoraxRoutines(r);
    host::RegisterRemessaRoutines(r);
    host::RegisterContaCorrenteRoutines(r);
    host::RegisterNossoNumeroImpresso(r);
    return r;
  }();
  return registry;
}

const RoutineRegistry& HostRoutines() { return MutableHostRoutines(); }

}  // namespace cobranca::db
