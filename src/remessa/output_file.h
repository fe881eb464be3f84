// Where a remittance may be written: never over the database in use or the
// library's settings. The file itself is written through framework::OutputFile.
#pragma once

#include <string>

#include "framework/output_file.h"

namespace cobranca::db {
class Connection;
}

namespace cobranca::remessa {

using framework::OutputFile;

// Refuses a name that is the open database, one of its journals or a settings
// file of the library: a remittance written there would destroy them. Files
// are compared, not names, so another spelling or a link is refused too.
void RecusaArquivoProtegido(const std::string& path, db::Connection& conn);

}  // namespace cobranca::remessa
