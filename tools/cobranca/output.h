// Printing a query's rows as a table, CSV or JSON.
#pragma once

#include <ostream>
#include <string>

#include "db/query.h"

namespace cobranca::tool {

enum class OutputFormat { Table, Csv, Json };

OutputFormat ParseOutputFormat(const std::string& name);  // throws on an unknown name
void PrintRows(db::Query& q, OutputFormat format, std::ostream& out);

}  // namespace cobranca::tool
