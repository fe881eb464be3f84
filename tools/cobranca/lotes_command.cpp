#include "lotes_command.h"

#include <iostream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "db/query.h"
#include "framework/application.h"
#include "framework/preview7.h"
#include "library/entry_points.h"
#include "output.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/relatorio_divergencias.h"
#include "session/global_library.h"
#include "text/encoding.h"

namespace cobranca::tool {

using remessa::TF_ArquivoRemessa;

Biblioteca::Biblioteca(const LotesOptions& o, const std::string& user, const std::string& password,
                       int64_t empresa) {
  library::LoadLibrary();
  try {
    library::DBSyncXE(text::Utf8ToCp1252("SERVER NAME=" + o.database + "\r\nUSER NAME=" + user + "\r\nPASSWORD=" +
                                         password + "\r\nDEFAULT COMPANY=" + std::to_string(empresa) + "\r\n"));
  } catch (...) {
    library::LibExit();
    throw;
  }
}

Biblioteca::~Biblioteca() {
  try {
    library::LibExit();
  } catch (const std::exception&) {
    // nothing is left to release
  }
}

Sessao::Sessao(const LotesOptions& o, const std::string& user, const std::string& password, int64_t empresa)
    : biblioteca_(o, user, password, empresa) {
  remessa::Ex_F_ArquivoRemessa(false);
  tela_ = remessa::F_ArquivoRemessa;
}

Sessao::~Sessao() { framework::Application().Free(tela_); }

bool EscolheConta(TF_ArquivoRemessa& tela, int64_t empresa, const std::string& numero) {
  if (empresa != 0 && !tela.SelecionaEmpresa(empresa))
    throw std::runtime_error("company " + std::to_string(empresa) + " is not one the user may work with");
  tela.FocusOn(tela.EDT_ContaCorrente);
  tela.TypeText(numero);
  tela.FocusOn(tela.Grid);
  return tela.sequencial_conta_corrente > 0;
}

LoteGravado LeLote(int64_t chave) {
  db::Query q(session::Session(),
              "SELECT R.CODIGO_EMPRESA, C.NUMERO_CONTA FROM KORAX_FIN.REMESSA R\n"
              "  LEFT JOIN KORAX_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE\n"
              " WHERE R.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA");
  q.ParamByName("SEQUENCIAL_REMESSA").SetInteger(chave);
  q.Open();
  if (q.IsEmpty()) throw std::runtime_error("batch " + std::to_string(chave) + " does not exist");
  if (q.FieldByName("NUMERO_CONTA").IsNull())
    throw std::runtime_error("batch " + std::to_string(chave) + " has no bank account, so no list shows it");
  return {q.FieldByName("CODIGO_EMPRESA").AsInteger(), q.FieldByName("NUMERO_CONTA").AsString()};
}

Atendimento::Atendimento(std::unique_ptr<framework::UserInteraction> porta, framework::ModalLoop laco)
    : anterior_(framework::SetUI(std::move(porta))), laco_(framework::SetModalLoop(std::move(laco))) {}

Atendimento::~Atendimento() {
  framework::SetModalLoop(std::move(laco_));
  framework::SetUI(std::move(anterior_));
}

bool MostraLote(TF_ArquivoRemessa& tela, int64_t chave) {
  const LoteGravado gravado = LeLote(chave);
  if (!EscolheConta(tela, gravado.empresa, gravado.conta)) return false;
  if (!tela.Main_CDS.Locate("SEQUENCIAL_REMESSA", db::Value::Integer(chave)))
    throw std::runtime_error("batch " + std::to_string(chave) + " is not in its account's list");
  return true;
}

namespace {

// The list's columns as the verb prints them.
const std::vector<std::string> kColunas = {"SEQUENCIAL_REMESSA", "DATA",         "NUMERO_REMESSA",
                                           "DESC_TIPO_REMESSA",  "TITULOS",      "VALOR_AGREGADO",
                                           "IDENTIFICADOR_REMESSA", "NOME_ARQUIVO", "DATA_ENVIO", "USUARIO"};

void ImprimeLista(TF_ArquivoRemessa& tela, const std::string& format) {
  const OutputFormat formato = ParseOutputFormat(format);
  framework::TDataSet& lista = tela.Main_CDS;
  if (formato != OutputFormat::Json) {
    auto linhas = framework::DisplayRows(lista, kColunas);
    if (formato == OutputFormat::Table) PrintTable(kColunas, linhas, std::cout);
    else PrintCsv(kColunas, linhas, std::cout);
    return;
  }
  nlohmann::json lotes = nlohmann::json::array();
  for (lista.First(); !lista.Eof(); lista.Next()) {
    nlohmann::json lote = nlohmann::json::object();
    for (const std::string& coluna : kColunas) {
      const framework::TField& f = lista.FieldByName(coluna);
      if (f.IsNull()) lote[coluna] = nullptr;
      else if (framework::IsNumericType(f.data_type())) lote[coluna] = f.AsFloat();
      else lote[coluna] = f.DisplayText();
    }
    lotes.push_back(std::move(lote));
  }
  std::cout << lotes.dump(2) << "\n";
}

bool LoteExiste(int64_t chave) {
  db::Query q(session::Session(), "SELECT 1 FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA");
  q.ParamByName("SEQUENCIAL_REMESSA").SetInteger(chave);
  q.Open();
  return !q.IsEmpty();
}

// The person at the preview: answers the print dialog with the file asked
// for, prints and closes the preview; every other message goes to standard
// error. Whether the report reached the file is known afterwards.
class ImpressaoNoArquivo : public framework::ConsoleInteraction {
 public:
  explicit ImpressaoNoArquivo(std::string saida) : ConsoleInteraction(std::cerr), saida_(std::move(saida)) {}

  framework::ModalResult ShowMessage(const framework::MessageRequest& request) override {
    if (request.kind == framework::MessageKind::Error) falhou_ = true;
    return ConsoleInteraction::ShowMessage(request);
  }
  std::optional<std::string> ChooseFile(const framework::FileRequest&) override {
    perguntado_ = true;
    return saida_;
  }
  bool impresso() const { return perguntado_ && !falhou_; }

 private:
  std::string saida_;
  bool perguntado_ = false;
  bool falhou_ = false;
};

// Runs `mostra`, which opens a report in the preview, and prints it to `saida`;
// true when the file was written.
bool ImprimeNoArquivo(const std::string& saida, const std::function<void()>& mostra) {
  auto porta = std::make_unique<ImpressaoNoArquivo>(saida);
  ImpressaoNoArquivo& impressao = *porta;
  Atendimento atendimento(std::move(porta), [](framework::TForm& form) {
    if (auto* preview = dynamic_cast<framework::TCF_Preview7*>(&form)) preview->ClickOn(preview->B_Imprime);
    form.Close();
  });
  const bool completo = framework::DispatchUserEvent(mostra);
  return completo && impressao.impresso();
}

}  // namespace

LotesCommands AddLotesCommands(CLI::App& app, LotesOptions& o) {
  LotesCommands c;
  c.lotes = app.add_subcommand("lotes", "list a bank account's remittance batches as the batches screen does");
  CLI::App* lote = app.add_subcommand("lote", "create or delete a remittance batch through the batches screen");
  lote->require_subcommand(1);
  c.novo = lote->add_subcommand("novo", "create a batch for the account, as the screen's New does");
  c.excluir = lote->add_subcommand("excluir", "delete a batch, as the screen's Delete does");
  c.imprimir = lote->add_subcommand("imprimir", "print a batch's report to a PDF or HTML file, as the screen's Print does");
  c.divergencias = app.add_subcommand(
      "divergencias", "print the divergence report of the last homologation check to a PDF or HTML file");
  for (CLI::App* cmd : {c.lotes, c.novo, c.excluir, c.imprimir, c.divergencias}) {
    cmd->add_option("--db", o.database, "database file")->required();
    cmd->add_option("--user", o.user, "database user");
  }
  for (CLI::App* cmd : {c.lotes, c.novo}) {
    cmd->add_option("--conta", o.conta, "the account number")->required();
    cmd->add_option("--empresa", o.empresa, "company code (default: the session's)");
  }
  c.lotes->add_option("--format", o.format, "table, csv or json")->check(CLI::IsMember({"table", "csv", "json"}));
  for (CLI::App* cmd : {c.excluir, c.imprimir})
    cmd->add_option("--lote", o.lote, "the batch key (SEQUENCIAL_REMESSA)")->required();
  for (CLI::App* cmd : {c.imprimir, c.divergencias})
    cmd->add_option("--out", o.saida, "the file to write: FILE.pdf, or FILE.html")->required();
  return c;
}

int RunLotes(const LotesCommands& c, const LotesOptions& o, const std::string& user, const std::string& password) {
  if (*c.divergencias) {
    Biblioteca biblioteca(o, user, password, 1);
    if (!ImprimeNoArquivo(o.saida, [] { remessa::MostraRelatorioDivergencias(); })) return 1;
    std::cout << "Relatório gravado em " << o.saida << "\n";
    return 0;
  }
  if (*c.imprimir) {
    Sessao sessao(o, user, password, 1);
    TF_ArquivoRemessa& tela = sessao.tela();
    if (!MostraLote(tela, o.lote)) return 1;
    if (!ImprimeNoArquivo(o.saida, [&] { tela.ClickOn(tela.B_Print); })) return 1;
    std::cout << "Relatório do lote " << o.lote << " gravado em " << o.saida << "\n";
    return 0;
  }
  if (*c.excluir) {
    Sessao sessao(o, user, password, 1);
    const LoteGravado gravado = LeLote(o.lote);
    TF_ArquivoRemessa& tela = sessao.tela();
    if (!EscolheConta(tela, gravado.empresa, gravado.conta)) return 1;
    if (!tela.Main_CDS.Locate("SEQUENCIAL_REMESSA", db::Value::Integer(o.lote))) {
      // the list search itself drops today's empty batches
      if (LoteExiste(o.lote)) throw std::runtime_error("batch " + std::to_string(o.lote) + " is not in its account's list");
    } else if (!tela.ClickOn(tela.B_Exclui) || LoteExiste(o.lote)) {
      return 1;
    }
    std::cout << "Lote " << o.lote << " excluído\n";
    return 0;
  }

  Sessao sessao(o, user, password, o.empresa != 0 ? o.empresa : 1);
  TF_ArquivoRemessa& tela = sessao.tela();
  if (!EscolheConta(tela, o.empresa, o.conta)) return 1;
  if (*c.lotes) {
    ImprimeLista(tela, o.format);
    return 0;
  }
  // nobody is there to reconcile a refused row: the database's error is shown instead
  tela.Main_CDS.OnReconcileError = nullptr;
  // New opens the batch in the detail screen; closed unattended, it asks whether
  // to save, and the console's answer is yes
  if (!tela.ClickOn(tela.B_Novo) || tela.Main_CDS.State() != framework::TDataSetState::Browse ||
      tela.Main_CDS.ChangeCount() != 0) {
    tela.Main_CDS.CancelUpdates();
    return 1;
  }
  std::cout << "Lote " << tela.Main_CDS.FieldByName("SEQUENCIAL_REMESSA").AsInteger() << " criado, remessa número "
            << tela.Main_CDS.FieldByName("NUMERO_REMESSA").AsInteger() << "\n";
  return 0;
}

}  // namespace cobranca::tool
