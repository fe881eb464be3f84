#include "adiciona_command.h"

#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "db/query.h"
#include "framework/application.h"
#include "framework/form.h"
#include "framework/user_interaction.h"
#include "lotes_command.h"
#include "output.h"
#include "plugboleto/remessa_plugboleto.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "remessa/arquivo_remessa_detalhe_adiciona.h"

namespace cobranca::tool {

namespace {

using remessa::ModoAdicao;

const std::map<std::string, ModoAdicao> kModos = {{"todas", ModoAdicao::Todas},
                                                  {"geradas-em", ModoAdicao::GeradasEm},
                                                  {"titulo", ModoAdicao::TituloAvulso},
                                                  {"pastas-fechadas", ModoAdicao::PastasFechadas},
                                                  {"bordero", ModoAdicao::Bordero}};

// The inputs of the dialog and of the wizard's first step, which name them alike.
struct Entradas {
  framework::TcxDateEdit& de;
  framework::TcxDateEdit& ate;
  framework::TEdit& titulo;
  framework::TEdit& bordero;
  framework::TCheckBox& especie;
  framework::TEdit& codigo_especie;
};

// Fills the chosen mode's inputs as the user types them; the mode is chosen first.
void Preenche(framework::TForm& tela, const Entradas& e, const AdicionaOptions& o) {
  const ModoAdicao modo = kModos.at(o.modo);
  if (modo == ModoAdicao::GeradasEm) {
    e.de.SetText(o.de);
    e.ate.SetText(o.ate);
  }
  if (modo == ModoAdicao::TituloAvulso) e.titulo.SetText(o.titulo);
  if (modo == ModoAdicao::Bordero) e.bordero.SetText(o.bordero);
  if (!o.especie.empty()) {
    if (!e.especie.enabled) throw std::runtime_error("--especie does not apply to --modo " + o.modo);
    if (!e.especie.checked) tela.ClickOn(e.especie);
    e.codigo_especie.SetText(o.especie);
  }
}

// The screens' messages, on standard error.
std::unique_ptr<framework::UserInteraction> Console() {
  return std::make_unique<framework::ConsoleInteraction>(std::cerr);
}

// The dialog answered with the options; the count it added, -1 when it did not close with OK.
framework::ModalLoop Dialogo(const AdicionaOptions& o, long long& adicionadas) {
  return [&o, &adicionadas](framework::TForm& form) {
    if (auto* detalhe = dynamic_cast<remessa::TF_ArquivoRemessaDetalhe*>(&form)) {
      detalhe->ClickOn(detalhe->b_Adiciona);  // a new batch: New opened it here; Add saves it first
      return;
    }
    auto* d = dynamic_cast<remessa::TF_ArquivoRemessaDetalheAdiciona*>(&form);
    if (!d) return;  // any other modal form closes as cancelled
    d->EscolheModo(kModos.at(o.modo));
    Preenche(*d, {d->CXD_DataInicial, d->CXD_DataFinal, d->EDT_Titulo, d->EDT_Bordero, d->CHK_Especie, d->EDT_Especie},
             o);
    d->ClickOn(d->B_OK);
    if (d->modal_result() == framework::ModalResult::Ok) adicionadas = d->instrucoes_adicionadas;
  };
}

int AdicionaNoLote(const AdicionaOptions& o, const std::string& user, const std::string& password) {
  LotesOptions conexao;
  conexao.database = o.database;
  long long adicionadas = -1;
  if (o.lote == 0) {
    // the daily routine: New opens the new batch in the detail screen, whose Add saves it and adds
    Sessao sessao(conexao, user, password, o.empresa != 0 ? o.empresa : 1);
    remessa::TF_ArquivoRemessa& tela = sessao.tela();
    if (!EscolheConta(tela, o.empresa, o.conta)) return 1;
    tela.Main_CDS.OnReconcileError = nullptr;  // nobody reconciles: the database's error is shown
    Atendimento atendimento(Console(), Dialogo(o, adicionadas));
    tela.ClickOn(tela.B_Novo);
    if (adicionadas < 0 || tela.Main_CDS.State() != framework::TDataSetState::Browse) return 1;
    std::cout << "Lote " << tela.Main_CDS.FieldByName("SEQUENCIAL_REMESSA").AsInteger() << " criado, remessa número "
              << tela.Main_CDS.FieldByName("NUMERO_REMESSA").AsInteger() << "\n";
    std::cout << "Instruções adicionadas ao lote " << tela.Main_CDS.FieldByName("SEQUENCIAL_REMESSA").AsInteger()
              << ": " << adicionadas << "\n";
    return 0;
  }
  Sessao sessao(conexao, user, password, 1);
  remessa::TF_ArquivoRemessa& tela = sessao.tela();
  if (!MostraLote(tela, o.lote)) return 1;

  Atendimento atendimento(Console(), Dialogo(o, adicionadas));
  auto detalhe = framework::MakeForm<remessa::TF_ArquivoRemessaDetalhe>(nullptr, tela);
  remessa::TF_ArquivoRemessaDetalhe& f = *detalhe;
  if (!framework::DispatchUserEvent([&] { f.Show(); })) return 1;
  if (!f.b_Adiciona.enabled) {
    std::cerr << "Não é possível adicionar instruções a uma remessa já enviada.\n";
    return 1;
  }
  if (!f.ClickOn(f.b_Adiciona) || adicionadas < 0) return 1;
  std::cout << "Instruções adicionadas ao lote " << o.lote << ": " << adicionadas << "\n";
  return 0;
}

int LotesDoAssistente(const AdicionaOptions& o, const std::string& user, const std::string& password) {
  LotesOptions conexao;
  conexao.database = o.database;
  Sessao sessao(conexao, user, password, o.empresa != 0 ? o.empresa : 1);
  remessa::TF_ArquivoRemessa& tela = sessao.tela();
  if (!EscolheConta(tela, o.empresa, o.conta)) return 1;
  const std::string tipo = tela.TipoParametrizacaoBoleto();
  if (tipo != "PM" && tipo != "PA")
    throw std::runtime_error("account " + o.conta + " does not send its batches through PlugBoleto");

  const std::vector<std::string> colunas = {"SEQUENCIAL_REMESSA", "NUMERO_REMESSA", "DESC_INSTRUCAO", "TITULOS",
                                            "VALOR_AGREGADO"};
  std::vector<std::vector<std::string>> geradas;
  bool concluido = false;
  Atendimento atendimento(Console(), [&](framework::TForm& form) {
    if (auto* passo2 = dynamic_cast<plugboleto::TF_RemessaPlugBoleto_Detalhe*>(&form)) {
      for (passo2->Q_Geradas.First(); !passo2->Q_Geradas.Eof(); passo2->Q_Geradas.Next()) {
        std::vector<std::string> linha;
        for (const std::string& c : colunas) linha.push_back(passo2->Q_Geradas.FieldByName(c).DisplayText());
        geradas.push_back(std::move(linha));
      }
      passo2->ClickOn(passo2->B_Concluir);
      return;
    }
    auto* a = dynamic_cast<plugboleto::TF_RemessaPlugBoleto*>(&form);
    if (!a) return;
    a->EscolheModo(kModos.at(o.modo));
    Preenche(*a, {a->CXD_DataInicial, a->CXD_DataFinal, a->EDT_Avulso, a->EDT_Bordero, a->CHK_Especie, a->EDT_Especie},
             o);
    if (a->ClickOn(a->B_Adiciona) && a->ClickOn(a->B_Proximo) && a->ConcluiuWizard()) {
      concluido = true;
      return;
    }
    a->ClickOn(a->B_Sair);  // what the wizard made is taken apart again
  });
  tela.ClickOn(tela.B_Novo);  // New of an online account opens the wizard and makes no row itself
  if (!concluido) return 1;
  const OutputFormat formato = ParseOutputFormat(o.format);
  if (formato == OutputFormat::Json) {
    nlohmann::json lista = nlohmann::json::array();
    for (const auto& linha : geradas) {
      nlohmann::json lote = nlohmann::json::object();
      for (size_t i = 0; i < colunas.size(); ++i) lote[colunas[i]] = linha[i];
      lista.push_back(std::move(lote));
    }
    std::cout << lista.dump(2) << "\n";
  } else if (formato == OutputFormat::Table) {
    PrintTable(colunas, geradas, std::cout);
  } else {
    PrintCsv(colunas, geradas, std::cout);
  }
  return 0;
}

}  // namespace

AdicionaCommands AddAdicionaCommands(CLI::App& app, AdicionaOptions& o) {
  AdicionaCommands c;
  c.adicionar = app.get_subcommand("lote")->add_subcommand(
      "adicionar", "put pending instructions into a batch through the add-instructions dialog");
  CLI::App* plugboleto = app.add_subcommand("plugboleto", "PlugBoleto accounts");
  plugboleto->require_subcommand(1);
  c.plugboleto_lotes = plugboleto->add_subcommand(
      "lotes", "run the PlugBoleto wizard to its conclusion: one new batch per instruction code");
  std::vector<std::string> modos;
  for (const auto& [nome, modo] : kModos) modos.push_back(nome);
  for (CLI::App* cmd : {c.adicionar, c.plugboleto_lotes}) {
    cmd->add_option("--db", o.database, "database file")->required();
    cmd->add_option("--user", o.user, "database user");
    cmd->add_option("--modo", o.modo, "todas, geradas-em, titulo, pastas-fechadas or bordero")
        ->check(CLI::IsMember(modos));
    cmd->add_option("--de", o.de, "geradas-em: the first day, dd/mm/yyyy");
    cmd->add_option("--ate", o.ate, "geradas-em: the last day, dd/mm/yyyy");
    cmd->add_option("--titulo", o.titulo, "titulo: the title number");
    cmd->add_option("--bordero", o.bordero, "bordero: the borderô number");
    cmd->add_option("--especie", o.especie, "only titles of this kind code");
  }
  CLI::Option* lote = c.adicionar->add_option("--lote", o.lote, "the batch key (SEQUENCIAL_REMESSA)");
  CLI::Option* conta = c.adicionar->add_option("--conta", o.conta, "a new batch of this account number");
  lote->excludes(conta);
  c.adicionar->add_option("--empresa", o.empresa, "the new batch's company (default: the session's)");
  c.adicionar->callback([lote, conta] {
    if (lote->count() == 0 && conta->count() == 0) throw CLI::ValidationError("give --lote or --conta");
  });
  c.plugboleto_lotes->add_option("--conta", o.conta, "the account number")->required();
  c.plugboleto_lotes->add_option("--empresa", o.empresa, "company code (default: the session's)");
  c.plugboleto_lotes->add_option("--format", o.format, "table, csv or json")
      ->check(CLI::IsMember({"table", "csv", "json"}));
  return c;
}

int RunAdiciona(const AdicionaCommands& c, const AdicionaOptions& o, const std::string& user,
                const std::string& password) {
  return *c.adicionar ? AdicionaNoLote(o, user, password) : LotesDoAssistente(o, user, password);
}

}  // namespace cobranca::tool
