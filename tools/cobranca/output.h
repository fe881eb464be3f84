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
// The same table for rows that come one at a time: every row is measured in a
// first walk, then the heading and the rows are printed in a second.
class TablePrinter {
 public:
  explicit TablePrinter(const std::vector<std::string>& names);
  void Measure(const std::vector<std::string>& row);
  void PrintHeading(std::ostream& out) const;
  void PrintRow(const std::vector<std::string>& row, std::ostream& out);
  void PrintCount(std::ostream& out) const;  // "(N rows)"

 private:
  std::vector<std::string> Shown(const std::vector<std::string>& row) const;
  void Line(const std::vector<std::string>& shown, std::ostream& out) const;

  std::vector<std::string> names_;  // escaped
  std::vector<size_t> width_;
  size_t rows_ = 0;
};

// One CSV line: the texts as they are, quoted where a field needs it.
void PrintCsvLine(const std::vector<std::string>& values, std::ostream& out);
// CSV keeps the texts as they are, quoted where a field needs it.
void PrintCsv(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows,
              std::ostream& out);

// The text with its control characters written as escapes (\t, \n, \r, \x1b,
// \u009b): data from files and the database cannot steer the terminal.
std::string TerminalText(std::string_view text);

}  // namespace cobranca::tool
