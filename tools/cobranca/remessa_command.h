// The "remessa" verb: writes one batch's remittance file through the plug-in,
// as the generation driver does -- the batch's rows opened, the layout index
// of its account (or the one given), the export named by the bank
// configuration (or the one given) looked up among the plug-in's layout
// exports and called with the generation context.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace cobranca::tool {

struct RemessaOptions {
  std::string database;
  std::string user;
  double batch = 0;
  std::string output;
  std::string layout;  // empty: the bank configuration's export
  int index = -1;      // below 0: the account's layout index
  double company = 1;
};

CLI::App* AddRemessaCommand(CLI::App& app, RemessaOptions& options);

// Writes the file and reports it on standard output. Throws with the message
// to show when nothing usable was written: an unknown export ("Não foi
// possível gerar o arquivo de remessa!"), the generator's error, or a layout
// index the layout refused (its message already shown on standard error).
void RunRemessa(const RemessaOptions& options, const std::string& user, const std::string& password);

}  // namespace cobranca::tool
