// The "retorno" verb: imports a bank return file through the plug-in, as the
// host's return screen does -- a return screen made inside the plug-in for the
// file, the batch's bank and account and the layout index, the importer export
// called by its exact name, and the rows of cdsRetorno printed.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cobranca::tool {

struct RetornoOptions {
  std::string database;
  std::string user;
  std::string importer;  // the export, e.g. ex_importa_retorno_cobranca_bradesco
  double account = 0;
  double bank = -1;      // below 0: the account's bank
  int index = -1;        // below 0: the account's layout index (1 when it has none)
  std::string format = "table";
  std::vector<std::string> columns;  // empty: every column the importers fill
  std::string file;
};

CLI::App* AddRetornoCommand(CLI::App& app, RetornoOptions& options);

// Imports the file and prints the rows on standard output; the importer's
// messages go to standard error. Gives the exit status: 0 when every event line
// became a row, 2 when some were skipped. Throws when nothing was imported (an
// unknown export, the importer's refusal or failure).
int RunRetorno(const RetornoOptions& options, const std::string& user, const std::string& password);

}  // namespace cobranca::tool
