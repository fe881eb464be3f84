// The "inspect" verb: prints a bank file record by record, each field with its
// positions, label, characters and typed value, by the position tables of the
// layout or importer named, or of the one the file's records point to.
#pragma once

#include <iosfwd>
#include <string>

#include <CLI/CLI.hpp>

namespace cobranca::tool {

struct InspectOptions {
  std::string file;
  std::string layout;    // a generator export
  std::string importer;  // an importer export
  std::string format = "table";
  long record = 0;       // 0: every record
};

CLI::App* AddInspectCommand(CLI::App& app, InspectOptions& options);

// Gives the exit status: 0 when every record reads by its table, 2 when
// something was flagged. Throws when the file cannot be read or the export
// named is unknown.
int RunInspect(const InspectOptions& options, std::ostream& out);

}  // namespace cobranca::tool
