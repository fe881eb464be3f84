// The stand-in database's scripts, built into the library from schema/.
#pragma once

#include <string_view>

namespace cobranca::db {

std::string_view SystemSchemaScript();  // DUAL, sequences, users and roles
std::string_view HostSchemaScript();    // the host application's tables and sequences
std::string_view DemoDataScript();       // the demo company and its banking data

}  // namespace cobranca::db
