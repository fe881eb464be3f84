// The verbs that put pending instructions into batches: "lote adicionar" runs
// the detail screen's add-instructions dialog on one batch (or on a new one,
// as New then Add do on the screens), "plugboleto lotes"
// runs the PlugBoleto wizard of an online account to its conclusion and lists
// the batches it made. Both drive the screens' own objects as a user would;
// the screens' messages go to standard error and a refusal ends with status 1.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

namespace cobranca::tool {

struct AdicionaOptions {
  std::string database;
  std::string user;
  int64_t lote = 0;     // lote adicionar: the batch key; 0: a new batch of `conta`
  std::string conta;    // the account number
  int64_t empresa = 0;  // 0 for the session's company
  std::string modo = "todas";
  std::string de, ate;  // geradas-em: dd/mm/yyyy
  std::string titulo;   // titulo: the title number
  std::string bordero;  // bordero: the borderô number
  std::string especie;  // the kind code filter (every mode but titulo)
  std::string format = "table";
};

struct AdicionaCommands {
  CLI::App* adicionar = nullptr;
  CLI::App* plugboleto_lotes = nullptr;
  bool Escolhido() const { return *adicionar || *plugboleto_lotes; }
};

// Adds "adicionar" under the "lote" command and "plugboleto lotes".
AdicionaCommands AddAdicionaCommands(CLI::App& app, AdicionaOptions& options);

int RunAdiciona(const AdicionaCommands& commands, const AdicionaOptions& options, const std::string& user,
                const std::string& password);

}  // namespace cobranca::tool
