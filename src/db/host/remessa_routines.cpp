#include "db/host/host_routines.h"

namespace cobranca::db::host {

void RegisterRemessaRoutines(RoutineRegistry&) {}

}  // namespace cobranca::db::host
