// Registration of the stand-in host routines, one function per routine group.
#pragma once

#include "db/routines.h"

namespace cobranca::db::host {

// KORAX: session settings, company, permissions, SO_NUMERO and SO_INSCRICAO,
// replication mode.
void RegisterKoraxRoutines(RoutineRegistry& r);

// KORAX_FIN remittance routines: title numbers by bank, instruction code mapping,
// open amounts and the batch's instruction checks.
void RegisterRemessaRoutines(RoutineRegistry& r);

// KORAX_FIN account routines: the account's return configuration (posting account,
// history and write-off kind per portfolio), a table function.
void RegisterContaCorrenteRoutines(RoutineRegistry& r);

}  // namespace cobranca::db::host
