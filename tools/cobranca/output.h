// Printing rows as a table, CSV or JSON.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "db/query.h"

namespace cobranca::tool {

enum class OutputFormat { Table, Csv, Json };

OutputFormat ParseOutputFormat(const std::string& name);  // throws on an unknown name
void PrintRows(db::Query& q, OutputFormat format, std::ostream& out);

// A table for the terminal: columns as wide as their widest text, control
// characters escaped (TerminalText), the number of rows at the end.
void PrintTable(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows,
                std::ostream& out);
// CSV keeps the texts as they are, quoted where a field needs it.
void PrintCsv(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows,
              std::ostream& out);

// The text with its control characters written as escapes (\t, \n, \r, \x1b,
// \u009b): data from files and the database cannot steer the terminal.
std::string TerminalText(std::string_view text);

}  // namespace cobranca::tool
