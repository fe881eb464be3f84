#include "lote_detalhe_command.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "db/query.h"
#include "framework/application.h"
#include "framework/form.h"
#include "framework/user_interaction.h"
#include "lotes_command.h"
#include "output.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "remessa/arquivo_remessa_detalhe_arquivo.h"
#include "session/global_library.h"

namespace cobranca::tool {

namespace {

using remessa::TF_ArquivoRemessaDetalhe;

// The user of an unattended run: messages on standard error with their first
// button (Yes for a confirmation), and the save dialog answered with the folder given.
class Respostas : public framework::UserInteraction {
 public:
  // the folder as a full path: the batch records where its file is
  Respostas(const std::string& diretorio, std::string arquivo)
      : diretorio_(diretorio.empty() ? "" : std::filesystem::absolute(diretorio).string()),
        arquivo_(std::move(arquivo)) {}

  framework::ModalResult ShowMessage(const framework::MessageRequest& r) override { return console_.ShowMessage(r); }
  std::optional<std::string> ChooseFile(const framework::FileRequest& r) override {
    if (!r.save || diretorio_.empty()) return console_.ChooseFile(r);
    const std::string nome = arquivo_.empty() ? r.file_name : arquivo_;
    return diretorio_ + (diretorio_.back() == '/' ? "" : "/") + nome;
  }
  void OpenDocument(const std::string& path) override { console_.OpenDocument(path); }
  void Progress(int position, int max, const std::string& caption) override {
    console_.Progress(position, max, caption);
  }

 private:
  framework::ConsoleInteraction console_;
  std::string diretorio_, arquivo_;
};

// The file dialog answered with the verb's file name.
framework::ModalLoop DialogoArquivo(const std::string& arquivo) {
  return [arquivo](framework::TForm& form) {
    auto* dialogo = dynamic_cast<remessa::TF_ArquivoRemessaDetalheArquivo*>(&form);
    if (!dialogo) return;  // any other modal form closes as cancelled
    if (!arquivo.empty()) dialogo->edtArquivo.SetText(arquivo);
    dialogo->ClickOn(dialogo->B_OK);
  };
}

std::string Numero(double valor) { return db::FormatDouble(valor); }

void Imprime(const std::string& titulo, const std::vector<std::string>& colunas,
             const std::vector<std::vector<std::string>>& linhas, OutputFormat formato, nlohmann::json& json) {
  if (formato == OutputFormat::Json) {
    nlohmann::json lista = nlohmann::json::array();
    for (const auto& linha : linhas) {
      nlohmann::json objeto = nlohmann::json::object();
      for (size_t i = 0; i < colunas.size(); ++i) objeto[colunas[i]] = linha[i];
      lista.push_back(std::move(objeto));
    }
    json[titulo] = std::move(lista);
    return;
  }
  std::cout << titulo << "\n";
  if (formato == OutputFormat::Table) PrintTable(colunas, linhas, std::cout);
  else PrintCsv(colunas, linhas, std::cout);
  std::cout << "\n";
}

void Mostra(TF_ArquivoRemessaDetalhe& f, const std::string& format) {
  const OutputFormat formato = ParseOutputFormat(format);
  nlohmann::json json = nlohmann::json::object();
  std::vector<std::vector<std::string>> instrucoes;
  for (const remessa::TInstrucaoTitulo& linha : f.CDS_InstrucaoTitulo.rows) instrucoes.push_back(linha.valores);
  Imprime("instrucoes", f.CDS_InstrucaoTitulo.colunas, instrucoes, formato, json);

  std::vector<std::vector<std::string>> resumo;
  for (const remessa::TResumoInstrucao& r : f.Q_Resumo)
    resumo.push_back({Numero(r.CODIGO_INSTRUCAO_COBRANCA), r.DESCRICAO_INSTRUCAO, Numero(r.QUANTIDADE_TITULO),
                      db::ValueDisplayText(db::Value::Float(r.VALOR), ",0.00")});
  Imprime("resumo", {"CODIGO_INSTRUCAO_COBRANCA", "DESCRICAO_INSTRUCAO", "QUANTIDADE_TITULO", "VALOR"}, resumo,
          formato, json);

  const remessa::TSituacaoRemessa& s = f.Q_SituacaoRemessa;
  Imprime("situacao", {"DESC_SITUACAO", "NOME_ARQUIVO", "MENSAGEM", "DESC_TIPO_REMESSA", "MENSAGENS"},
          {{s.DESC_SITUACAO, s.NOME_ARQUIVO, s.MENSAGEM, s.DESC_TIPO_REMESSA, f.lblMensagens.caption}}, formato, json);

  std::vector<std::vector<std::string>> falhas;
  db::Query q(session::Session(),
              "SELECT ERRO FROM KORAX_FIN.ERROS_REMESSA_PLUGBOLETO WHERE SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA"
              " ORDER BY ID_ERROS_REMESSA_PLUGBOLETO");
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(f.sequencial_remessa_atual);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) falhas.push_back({q.FieldByName("ERRO").AsString()});
  Imprime("falhas", {"ERRO"}, falhas, formato, json);
  if (formato == OutputFormat::Json) std::cout << json.dump(2) << "\n";
}

// A column of the stored batch row; null when there is none.
db::Value ColunaDoLote(int64_t lote, const char* coluna) {
  db::Query q(session::Session(),
              std::string("SELECT ") + coluna + " FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = :LOTE");
  q.ParamByName("LOTE").SetInteger(lote);
  q.Open();
  return q.IsEmpty() ? db::Value() : q.Fields(0).value();
}

bool Enviada(int64_t lote) { return !ColunaDoLote(lote, "DATA_ENVIO").IsNull(); }

// The instruction keys of "A,B,..."; throws on anything else.
std::vector<double> Chaves(const std::string& lista) {
  std::vector<double> chaves;
  std::stringstream entrada(lista);
  std::string item;
  while (std::getline(entrada, item, ',')) {
    size_t fim = 0;
    long long chave = 0;
    try {
      chave = std::stoll(item, &fim);
    } catch (const std::exception&) {
      fim = 0;
    }
    if (fim == 0 || fim != item.size() || chave <= 0) throw std::runtime_error("invalid instruction key '" + item + "'");
    chaves.push_back(static_cast<double>(chave));
  }
  if (chaves.empty()) throw std::runtime_error("no instruction key given");
  return chaves;
}

int Remove(TF_ArquivoRemessaDetalhe& f, const LoteDetalheOptions& o) {
  if (!o.todas && o.instrucoes.empty()) throw std::runtime_error("give --instrucoes A,B,... or --todas");
  if (o.todas) return f.ClickOn(f.b_remove) ? 0 : 1;
  const std::vector<double> chaves = Chaves(o.instrucoes);
  for (double chave : chaves) {
    remessa::TInstrucaoTitulo* linha = f.CDS_InstrucaoTitulo.Locate(chave);
    if (!linha) throw std::runtime_error("instruction " + Numero(chave) + " is not in batch " + std::to_string(o.lote));
    linha->SELECIONA = 1;
  }
  // a sent batch has the button off: the refusal the screen gives for each instruction
  if (!f.b_Exclui.enabled) {
    if (!framework::DispatchUserEvent([&] {
          for (const remessa::TInstrucaoTitulo& linha : f.CDS_InstrucaoTitulo.rows)
            if (linha.SELECIONA == 1) f.verificaDelecaoInstrucao(f.sequencial_remessa_atual, linha.SEQUENCIAL_INSTRUCAO_RECEBER);
        }))
      return 1;
  }
  if (!f.ClickOn(f.b_Exclui)) return 1;
  // the screen keeps a title's instructions that were not all marked, after its message
  for (double chave : chaves)
    if (f.CDS_InstrucaoTitulo.Locate(chave)) return 1;
  return 0;
}

}  // namespace

LoteDetalheCommands AddLoteDetalheCommands(CLI::App& app, LoteDetalheOptions& o) {
  CLI::App* lote = app.get_subcommand("lote");
  LoteDetalheCommands c;
  c.mostrar = lote->add_subcommand("mostrar", "show a batch's instructions, summary, situation and failures");
  c.gerar = lote->add_subcommand("gerar", "generate the batch's file through the detail screen's driver");
  c.desfazer = lote->add_subcommand("desfazer", "undo a sent batch, as the detail screen's undo does");
  c.remover = lote->add_subcommand("remover", "take instructions out of a batch");
  for (CLI::App* cmd : {c.mostrar, c.gerar, c.desfazer, c.remover}) {
    cmd->add_option("--db", o.database, "database file")->required();
    cmd->add_option("--user", o.user, "database user");
    cmd->add_option("--lote", o.lote, "the batch key (SEQUENCIAL_REMESSA)")->required();
  }
  c.mostrar->add_option("--format", o.format, "table, csv or json")->check(CLI::IsMember({"table", "csv", "json"}));
  c.gerar->add_option("--arquivo", o.arquivo, "the file's name, typed into the name or save dialog");
  c.gerar->add_option("--diretorio", o.diretorio, "the folder chosen in the save dialog (accounts without a folder)");
  CLI::Option* instrucoes = c.remover->add_option("--instrucoes", o.instrucoes, "instruction keys, A,B,...");
  CLI::Option* todas = c.remover->add_flag("--todas", o.todas, "every instruction of the batch");
  instrucoes->excludes(todas);
  return c;
}

int RunLoteDetalhe(const LoteDetalheCommands& c, const LoteDetalheOptions& o, const std::string& user,
                   const std::string& password) {
  LotesOptions conexao;
  conexao.database = o.database;
  Sessao sessao(conexao, user, password, 1);
  remessa::TF_ArquivoRemessa& tela = sessao.tela();
  if (!MostraLote(tela, o.lote)) return 1;

  Atendimento atendimento(std::make_unique<Respostas>(o.diretorio, o.arquivo), DialogoArquivo(o.arquivo));
  auto detalhe = framework::MakeForm<TF_ArquivoRemessaDetalhe>(nullptr, tela);
  TF_ArquivoRemessaDetalhe& f = *detalhe;
  if (!framework::DispatchUserEvent([&] { f.Show(); })) return 1;

  if (*c.mostrar) {
    Mostra(f, o.format);
    return 0;
  }
  if (*c.remover) return Remove(f, o);
  if (*c.desfazer) {
    if (!f.b_cancela.visible) {
      std::cerr << "O usuário não tem permissão para desfazer remessas.\n";
      return 1;
    }
    if (!f.ClickOn(f.b_cancela) || Enviada(o.lote)) return 1;
    std::cout << "Lote " << o.lote << " desfeito\n";
    return 0;
  }
  // gerar; a sent batch has the button off: the driver's own refusal says why
  if (!f.b_Enviar.enabled && Enviada(o.lote)) {
    framework::DispatchUserEvent([&] { f.b_EnviarClick(); });
    return 1;
  }
  if (!f.ClickOn(f.b_Enviar)) return 1;
  if (!Enviada(o.lote)) {
    // the save dialog was cancelled: without --diretorio nobody chose a folder
    if (o.diretorio.empty()) std::cerr << "cobranca: no file was written; give --diretorio for an account without a remittance folder\n";
    return 1;
  }
  // the online route leaves the count to the service
  const db::Value nome = ColunaDoLote(o.lote, "NOME_ARQUIVO");
  std::cout << "Arquivo gravado: " << (nome.IsNull() ? "" : nome.AsString());
  if (f.registros_gravados > 0) std::cout << " (" << f.registros_gravados << " registros)";
  std::cout << "\n";
  return 0;
}

}  // namespace cobranca::tool
