// Registration of the stand-in host routines, one function per routine group.
#pragma once

#include "db/routines.h"

namespace cobranca::db::host {

// KORAX: session settings, company, permissions, SO_NUMERO, replication mode.
void RegisterKoraxRoutines(RoutineRegistry& r);

}  // namespace cobranca::db::host
