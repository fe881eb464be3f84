// The batch verbs: "lotes" lists an account's remittance batches, "lote novo"
// creates one, "lote excluir" deletes one and "lote imprimir" prints one, each
// by driving the batches screen (remessa/arquivo_remessa.h) through its
// handlers as a user would; "divergencias" prints the divergence report of the
// last homologation check as the generation shows it. The screens' messages go
// to standard error; a refusal ends with status 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "framework/form.h"
#include "framework/user_interaction.h"
#include "remessa/arquivo_remessa.h"

namespace cobranca::tool {

struct LotesOptions {
  std::string database;
  std::string user;
  std::string conta;         // the account number, as typed on the screen
  int64_t empresa = 0;       // 0: the session's company
  std::string format = "table";
  int64_t lote = 0;          // the batch key (lote excluir, lote imprimir)
  std::string saida;         // the printed report: FILE.pdf or FILE.html
};

struct LotesCommands {
  CLI::App* lotes = nullptr;
  CLI::App* novo = nullptr;
  CLI::App* excluir = nullptr;
  CLI::App* imprimir = nullptr;
  CLI::App* divergencias = nullptr;

  bool chosen() const { return *lotes || *novo || *excluir || *imprimir || *divergencias; }
};

LotesCommands AddLotesCommands(CLI::App& app, LotesOptions& options);

// The library as the host has it: loaded and connected; released on every path.
class Biblioteca {
 public:
  Biblioteca(const LotesOptions& o, const std::string& user, const std::string& password, int64_t empresa);
  ~Biblioteca();
  Biblioteca(const Biblioteca&) = delete;
  Biblioteca& operator=(const Biblioteca&) = delete;
};

// The library with the batches screen opened non-modally, as the host opens it;
// all of it released on every path.
class Sessao {
 public:
  Sessao(const LotesOptions& o, const std::string& user, const std::string& password, int64_t empresa);
  ~Sessao();
  Sessao(const Sessao&) = delete;
  Sessao& operator=(const Sessao&) = delete;

  remessa::TF_ArquivoRemessa& tela() { return *tela_; }

 private:
  Biblioteca biblioteca_;
  remessa::TF_ArquivoRemessa* tela_ = nullptr;
};

// Picks the company and types the account number as a user would; false when
// the screen refused the account (its message was shown).
bool EscolheConta(remessa::TF_ArquivoRemessa& tela, int64_t empresa, const std::string& numero);

struct LoteGravado {
  int64_t empresa;
  std::string conta;
};

// A user port and a modal loop for one verb, standing in for the user; the
// previous ones come back when it goes.
class Atendimento {
 public:
  Atendimento(std::unique_ptr<framework::UserInteraction> porta, framework::ModalLoop laco);
  ~Atendimento();
  Atendimento(const Atendimento&) = delete;
  Atendimento& operator=(const Atendimento&) = delete;

 private:
  std::unique_ptr<framework::UserInteraction> anterior_;
  framework::ModalLoop laco_;
};

// The company and account number of a stored batch; throws when there is none.
LoteGravado LeLote(int64_t chave);

// The screen on a stored batch: its company and account chosen, the batch the
// list's current row; false when the screen refused the account (its message
// was shown), an error when the list does not show the batch.
bool MostraLote(remessa::TF_ArquivoRemessa& tela, int64_t chave);

// Runs the verb that was chosen; gives the exit status.
int RunLotes(const LotesCommands& commands, const LotesOptions& options, const std::string& user,
             const std::string& password);

}  // namespace cobranca::tool
