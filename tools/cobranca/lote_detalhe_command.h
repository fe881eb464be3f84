// The verbs of one batch's detail screen (remessa/arquivo_remessa_detalhe.h),
// run through the batches screen and the detail screen as a user would:
// "lote mostrar" prints the instructions, the summary, the situation and the
// failures; "lote gerar" runs the generation driver, answering its file-name or
// save dialog; "lote desfazer" undoes a sent batch; "lote remover" takes
// instructions out of the batch. The screens' messages go to standard error;
// a refusal ends with status 1.
#pragma once

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace cobranca::tool {

struct LoteDetalheOptions {
  std::string database;
  std::string user;
  int64_t lote = 0;
  std::string format = "table";
  std::string arquivo;     // gerar: the file's name typed into the dialog
  std::string diretorio;   // gerar: the folder chosen in the save dialog
  std::string instrucoes;  // remover: instruction keys, comma-separated
  bool todas = false;      // remover: every instruction
};

struct LoteDetalheCommands {
  CLI::App* mostrar = nullptr;
  CLI::App* gerar = nullptr;
  CLI::App* desfazer = nullptr;
  CLI::App* remover = nullptr;
  bool Escolhido() const { return *mostrar || *gerar || *desfazer || *remover; }
};

// Adds the verbs under the "lote" command of the app.
LoteDetalheCommands AddLoteDetalheCommands(CLI::App& app, LoteDetalheOptions& options);

int RunLoteDetalhe(const LoteDetalheCommands& commands, const LoteDetalheOptions& options, const std::string& user,
                   const std::string& password);

}  // namespace cobranca::tool
