// The remittance detail screen on the demo database, opened on the batches
// screen's current batch: its buttons, marks, removals, undo and messages, and
// the generation driver run from b_Enviar: the file's name and folder, the
// file-name and save dialogs, the generator found by its exact name, the record
// of the batch, and what a refusal or a failure on the way leaves behind.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "db/query.h"
#include "framework/modal_script.h"
#include "framework/pesquisa_global7.h"
#include "framework/user_interaction.h"
#include "layouts/catalog.h"
#include "layouts/contexto_lote.h"
#include "library/gera_arquivo_remessa.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "remessa/arquivo_remessa_detalhe_arquivo.h"
#include "remessa/homologacao_remessa.h"
#include "remessa/nome_arquivo_remessa.h"
#include "plugboleto/configuracao.h"
#include "session/global_library.h"
#include "support/fixtures.h"
#include "support/plugboleto_stub.h"
#include "support/temp_folder.h"
#include "support/test_database.h"
#include "session/cipher.h"
#include "session/data_services.h"
#include "text/datetime.h"

namespace cobranca {
namespace {

namespace fs = std::filesystem;
using framework::ModalResult;
using remessa::TF_ArquivoRemessa;
using remessa::TF_ArquivoRemessaDetalhe;
using remessa::TF_ArquivoRemessaDetalheArquivo;

// Reads the whole file in binary mode, so the "\r\n" line ends that several expectations compare
// stay as written; a file that cannot be opened reads as an empty string.
std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lists only the plain names directly inside the folder and sorts them, so that comparisons with
// expected vectors do not depend on the order the directory is walked in; a missing folder makes
// directory_iterator throw.
std::vector<std::string> Arquivos(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// Each test gets its own demo session, scripted UI and temporary folder, all built as members
// before the constructor body runs; the screens live in lotes_ and detalhe_ so that later checks
// can still read them after the generation.
class Geracao : public ::testing::Test {
 public:
  Geracao() {
    // The global search dialog is created before any screen opens, because one test drives it from
    // the detail screen; the destructor frees it.
    framework::CreatePesquisaGlobal7();
    // A fresh cipher key is stored for every test, so no key carries over from an earlier run.
    session::Global_Library->settings.Set(session::kCipherKeySetting, session::NovaChaveCifra());
    // Every message box is answered with Ok unless a test queues another answer with ui_->Answer,
    // so no prompt waits for input; tests that need a Yes queue it just before the click.
    ui_->AnswerAllMessages(ModalResult::Ok);
    // Adds the employee TESTE with the undo permission set to 1; the success test expects TESTE in
    // the batch's USUARIO column, and deleting this row is what hides the undo button.
    Sql("INSERT INTO KORAX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, PERMITE_DESFAZER_REMESSA_BANC) "
        "VALUES (9000, 'TESTE', 'TESTE', 1)");
  }
  ~Geracao() override {
    // Restores the default generation resources, so that a generator or component swapped in by
    // one test cannot reach the next one.
    library::TrocaRecursosGeracao({});
    framework::FreePesquisaGlobal7();
  }

  // Runs the text as a script on the session's owner database; values are spliced into the text,
  // with no parameters.
  void Sql(const std::string& sql) { s_.database().owner().ExecuteScript(sql); }
  // Returns the first column of the first row, or a null Value when the query returns no rows,
  // which lets callers test IsNull for a missing row as well.
  db::Value Valor(const std::string& sql) {
    db::Query q(s_.database().owner(), sql);
    q.Open();
    return q.IsEmpty() ? db::Value() : q.Fields(0).value();
  }
  // Sets the account's own remittance folder; with a folder set, b_Enviar opens the file-name
  // dialog, and with none the save dialog opens instead.
  void DiretorioConta(int conta, const std::string& diretorio) {
    Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET DIRETORIO_REMESSA_CONTA = '" + diretorio +
        "' WHERE SEQUENCIAL_CONTA_CORRENTE = " + std::to_string(conta));
  }

  // The batches screen on the account, its batch current, and the detail screen shown.
  TF_ArquivoRemessaDetalhe& Abre(const std::string& numero_conta, int lote) {
    // The order matters: the account is typed and the focus leaves its field before Locate, so
    // that the list holds that account's batches when the batch is searched for.
    lotes_ = framework::MakeForm<TF_ArquivoRemessa>();
    lotes_->Show();
    lotes_->FocusOn(lotes_->EDT_ContaCorrente);
    lotes_->TypeText(numero_conta);
    lotes_->FocusOn(lotes_->Grid);
    EXPECT_TRUE(lotes_->Main_CDS.Locate("SEQUENCIAL_REMESSA", db::Value::Integer(lote)));
    // The detail screen is built on the batches screen and reads its current row, which is why the
    // batch is located first.
    detalhe_ = framework::MakeForm<TF_ArquivoRemessaDetalhe>(nullptr, *lotes_);
    // Uses the library's real generation driver, so every test runs the whole path from b_Enviar
    // to the file and the batch row.
    detalhe_->DriverGeracao = library::GeraArquivoRemessa;
    // Replaces the divergence report with a counter, so a test can check how many times it was
    // shown without a window opening.
    detalhe_->MostraDivergencias = [this] { ++divergencias_; };
    detalhe_->Show();
    return *detalhe_;
  }
  // Clicks b_Enviar; the file-name dialog, when one opens, gets `passo`.
  bool Gera(std::function<void(TF_ArquivoRemessaDetalheArquivo&)> passo = {}) {
    // The script answers modal dialogs in the order they were queued; when passo is empty nothing
    // is queued, and the pending check fails the test if a queued step was never used.
    framework::ScopedModalScript modal;
    if (passo) modal.Then<TF_ArquivoRemessaDetalheArquivo>(passo);
    // A generation counts as successful only if the click was handled and the screen then closed;
    // a refusal leaves it visible.
    bool ok = detalhe_->ClickOn(detalhe_->b_Enviar) && !detalhe_->visible;  // the driver closes it after a file
    EXPECT_EQ(modal.pending(), 0u);
    return ok;
  }
  using Passo = std::function<void(TF_ArquivoRemessaDetalheArquivo&)>;
  // Confirm and cancel steps for the file-name dialog, passed as passo.
  static void Confirma(TF_ArquivoRemessaDetalheArquivo& d) { d.ClickOn(d.B_OK); }
  static void Cancela(TF_ArquivoRemessaDetalheArquivo& d) { d.ClickOn(d.B_Cancela); }

  // Collects all message texts in the order shown, used to print what appeared when an expectation
  // fails.
  std::vector<std::string> Textos() {
    std::vector<std::string> t;
    for (const auto& m : ui_->messages) t.push_back(m.text);
    return t;
  }
  // Matches on a substring, so a short text such as "não disponível" finds a longer message.
  bool Mostrou(const std::string& texto) {
    for (const auto& m : ui_->messages)
      if (m.text.find(texto) != std::string::npos) return true;
    return false;
  }
  // A batch counts as sent when its DATA_ENVIO is not null; a batch row that does not exist also
  // gives null and reads as not sent.
  bool Registrado(int lote) {
    return !Valor("SELECT DATA_ENVIO FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = " + std::to_string(lote))
                .IsNull();
  }
  // What `cobranca remessa` writes for the batch: the context outside the screens.
  std::string ArquivoDoVerbo(int lote, const fs::path& destino) {
    // Builds the batch context directly from the connection and runs the configured export into
    // destino, then reads back the result, giving the reference bytes that the screen's file must
    // match.
    layouts::ContextoLote contexto(s_.conn(), lote, -1, destino.string());
    layouts::GeraRemessa(contexto.ExportConfigurado(), contexto.Ponteiro());
    return Le(destino);
  }

  // The session over the demo database; Sql and Valor work on its owner database.
  testing::TestSession s_{true};
  // The scripted UI records messages, file requests and opened files in place of real windows.
  framework::ScopedScriptedUI ui_;
  testing::TempFolder pasta_{"cobranca_geracao"};
  std::unique_ptr<TF_ArquivoRemessa> lotes_;
  std::unique_ptr<TF_ArquivoRemessaDetalhe> detalhe_;
  // Number of times the divergence report was called through MostraDivergencias.
  int divergencias_ = 0;
};

TEST_F(Geracao, WritesTheFileThroughTheNameDialogAndRecordsTheBatch) {
  // The account's folder is set, so the file-name dialog opens and must show that folder in
  // lblDiretorio.
  DiretorioConta(1, pasta_.path().string());
  Abre("0012345", 1);
  std::string proposto;
  ASSERT_TRUE(Gera([&](TF_ArquivoRemessaDetalheArquivo& d) {
    // The name is read before confirming, so it is the proposal and not something the user typed.
    proposto = d.edtArquivo.text();
    EXPECT_EQ(d.lblDiretorio.caption, pasta_.path().string());
    Confirma(d);
  })) << ::testing::PrintToString(Textos());
  EXPECT_EQ(proposto, "CB14120001.REM");
  // The target folder must hold exactly this one file, so no temporary file remains after the
  // write.
  const fs::path arquivo = pasta_ / "CB14120001.REM";
  EXPECT_EQ(Arquivos(pasta_.path()), std::vector<std::string>{"CB14120001.REM"});
  // The reference file goes to a separate folder so that it cannot add a second file to pasta_.
  testing::TempFolder outra{"cobranca_verbo"};
  EXPECT_EQ(Le(arquivo), ArquivoDoVerbo(1, outra / "verbo.rem"));
  // NOME_ARQUIVO keeps the full path of the written file, not only its name.
  EXPECT_EQ(Valor("SELECT NOME_ARQUIVO FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = 1").AsString(),
            arquivo.string());
  EXPECT_EQ(Valor("SELECT USUARIO FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = 1").AsString(), "TESTE");
  // The stored send date has no time part: it equals the integer part of Now.
  EXPECT_EQ(Valor("SELECT DATA_ENVIO FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = 1").AsDateTime(),
            static_cast<double>(static_cast<int64_t>(text::Now())));
  EXPECT_TRUE(Mostrou("Processo de Geração do Arquivo concluído!"));
  // the batch's titles now go by the account's way of sending
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX_FIN.TITULO_RECEBER T WHERE NVL(T.TIPO_REMESSA, '-') <> 'SM' AND "
                  "T.SEQUENCIAL_TITULO_RECEBER IN (SELECT I.SEQUENCIAL_TITULO_RECEBER FROM KORAX_FIN.INSTRUCAO_TITULO I "
                  "WHERE I.SEQUENCIAL_REMESSA = 1)")
                .AsInteger(),
            0);
}

// An Itaú account on the older layout (index 0): the screen opens that
// layout's own rows, the same rows the other layouts walk.
TEST_F(Geracao, TheOlderItauLayoutsRowsOpenFromTheScreen) {
  // Layout index 0 is put on account 8001 before the screen opens, so rgLayout is expected to show
  // it.
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET LAYOUT_REMESSA = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 8001");
  TF_ArquivoRemessaDetalhe& d = Abre("80012", 801);
  ASSERT_EQ(d.rgLayout.item_index, 0);
  // AbreRemessa is called with the bank code and the batch key; it must not throw and must leave
  // Q_ArquivoItau open.
  ASSERT_NO_THROW(d.AbreRemessa(341, 801));
  ASSERT_TRUE(d.Q_ArquivoItau.Active());
  EXPECT_FALSE(d.Q_ArquivoItau.IsEmpty());
  // The layout's own query must give as many rows as the CNAB400 query for the same batch.
  EXPECT_EQ(d.Q_ArquivoItau.RecordCount(), d.qryRemessaCNAB400.RecordCount());
}

TEST_F(Geracao, TheSaveDialogsFolderIsStoredForTheCompanyAndTheAccount) {
  // The save dialog's answer is queued before the screen opens, because the dialog is asked for
  // during Gera.
  const std::string escolhido = (pasta_ / "escolhido.rem").string();
  ui_->AnswerFile(escolhido);
  Abre("0012345", 1);
  // No folder is set on the account, so no file-name dialog opens and only the save dialog asks
  // for the path.
  ASSERT_TRUE(Gera()) << ::testing::PrintToString(Textos());
  // Exactly one save request, proposing the same name that the file-name dialog proposes in the
  // first test.
  ASSERT_EQ(ui_->file_requests.size(), 1u);
  EXPECT_TRUE(ui_->file_requests[0].save);
  EXPECT_EQ(ui_->file_requests[0].file_name, "CB14120001.REM");
  EXPECT_TRUE(fs::exists(escolhido));
  // The chosen folder is stored both as the company's default and as the account's folder, so
  // later runs can open the file-name dialog.
  EXPECT_EQ(Valor("SELECT DIRETORIO_REMESSA FROM KORAX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1").AsString(),
            pasta_.path().string());
  EXPECT_EQ(Valor("SELECT DIRETORIO_REMESSA_CONTA FROM KORAX_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 1")
                .AsString(),
            pasta_.path().string());
}

TEST_F(Geracao, AKeptFullPathIsProposedUnderItsFileName) {
  DiretorioConta(1, pasta_.path().string());
  // A full path with backslashes is kept on the batch; the backslashes are doubled only for the
  // C++ literal.
  Sql("UPDATE KORAX_FIN.REMESSA SET NOME_ARQUIVO = 'C:\\REMESSAS\\ANTIGO\\CB1412XX.REM' WHERE SEQUENCIAL_REMESSA = 1");
  Abre("0012345", 1);
  std::string proposto;
  ASSERT_TRUE(Gera([&](TF_ArquivoRemessaDetalheArquivo& d) {
    proposto = d.edtArquivo.text();
    Confirma(d);
  }));
  // Only the part after the last backslash is proposed, and the file is written in the account's
  // current folder, not in the kept path.
  EXPECT_EQ(proposto, "CB1412XX.REM");
  EXPECT_TRUE(fs::exists(pasta_ / "CB1412XX.REM"));
}

// Refusals: a message (or none, for a cancelled dialog), the batch stays open and no file remains.
struct Recusa {
  // Used both as the printed case name and, once cleaned, as the test's name.
  const char* nome;
  // Runs on the fixture before the screen opens, to set up the cause of the refusal.
  std::function<void(Geracao&)> prepara;
  Geracao::Passo dialogo;  // what the user does in the file-name dialog; empty: it does not open
  // Must not be null, because the test reads its first character; an empty string means the test
  // expects no message at all.
  const char* mensagem;  // empty: none expected
};

// gtest calls this to print a case on failure, showing its name instead of the struct's raw bytes.
void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }

class RecusaGeracao : public Geracao, public ::testing::WithParamInterface<Recusa> {};

TEST_P(RecusaGeracao, LeavesTheBatchOpenAndNoFile) {
  // The setup runs before Abre, so any change to the account is read when the screen loads.
  GetParam().prepara(*this);
  Abre("0012345", 1);
  EXPECT_FALSE(Gera(GetParam().dialogo));
  // With a message expected, a substring match is enough; with none expected, not even one
  // Ok-answered message may have appeared.
  if (*GetParam().mensagem) EXPECT_TRUE(Mostrou(GetParam().mensagem)) << ::testing::PrintToString(Textos());
  else EXPECT_EQ(Textos(), std::vector<std::string>{});
  EXPECT_FALSE(Mostrou("Processo de Geração do Arquivo concluído!"));
  EXPECT_FALSE(Registrado(1));
  // The only file that may remain is "arquivo", which the folder-that-is-a-file case creates
  // itself; any remittance file, whole or partial, fails the test.
  const std::vector<std::string> nenhum, so_o_da_pasta{"arquivo"};
  const std::vector<std::string> arquivos = Arquivos(pasta_.path());
  EXPECT_TRUE(arquivos == nenhum || arquivos == so_o_da_pasta) << ::testing::PrintToString(arquivos);
  // The screen stays open, so the user can correct the cause and try again.
  EXPECT_TRUE(detalhe_->visible);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaGeracao,
    ::testing::Values(
        Recusa{"missing account folder",
               [](Geracao& g) { g.DiretorioConta(1, (g.pasta_ / "nao_existe").string()); }, Geracao::Confirma,
               "Diretório Inválido! Por favor Verifique no Cadastro de Conta Corrente"},
        Recusa{"export named in another letter case",
               [](Geracao& g) {
                 // The generator is looked up by its exact name, so the same name in upper case
                 // finds nothing and only the general failure message appears.
                 g.DiretorioConta(1, g.pasta_.path().string());
                 g.Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET REMESSA_COBRANCA_ELETRONICA = "
                       "'EX_GERA_REMESSA_COBRANCA_BRADESCO' WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
               },
               Geracao::Confirma, "Não foi possível gerar o arquivo de remessa!"},
        // with no name from an earlier run there is no file to write
        Recusa{"cancelled save dialog", [](Geracao& g) { g.ui_->AnswerFile(std::nullopt); }, nullptr,
               "Diretório Inválido! Por favor Verifique no Cadastro de Conta Corrente"},
        Recusa{"save dialog folder that is a file",
               [](Geracao& g) {
                 // A plain file named "arquivo" is created and then used as a folder in the chosen
                 // path, so creating the remittance file there must fail.
                 std::ofstream(g.pasta_ / "arquivo") << "x";
                 g.ui_->AnswerFile((g.pasta_ / "arquivo" / "CB.REM").string());
               },
               nullptr, "Não foi possível criar o arquivo de remessa"},
        Recusa{"cancelled name dialog",
               [](Geracao& g) { g.DiretorioConta(1, g.pasta_.path().string()); }, Geracao::Cancela, ""},
        Recusa{"instruction without the bank's code",
               [](Geracao& g) {
                 g.DiretorioConta(1, g.pasta_.path().string());
                 // Deleting bank 237's mappings refuses the batch before any dialog opens, with a
                 // message naming the bank.
                 g.Sql("DELETE FROM KORAX_FIN.INSTRUCAO_BANCO WHERE CODIGO_BANCO = 237");
               },
               nullptr,
               "Atenção Existem Instruções de De/Para não parametrizadas no Cadastro de Instrução de Cobrança "
               "para o Banco 237. Por favor verifique!"},
        Recusa{"no CobreBemX component",
               [](Geracao& g) {
                 g.DiretorioConta(1, g.pasta_.path().string());
                 // With the component flag set and the default generation resources, the
                 // generation fails with the general message after the name dialog.
                 g.Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
               },
               Geracao::Confirma, "Não foi possível gerar o arquivo de remessa!"},
        // the layout's guard refuses the account's layout index after its message
        Recusa{"layout guard refusal",
               [](Geracao& g) {
                 g.DiretorioConta(1, g.pasta_.path().string());
                 // Layout index 0 on account 1 is refused after the name dialog, with a message
                 // containing "não disponível".
                 g.Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET LAYOUT_REMESSA = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
               },
               Geracao::Confirma, "não disponível"}),
    [](const ::testing::TestParamInfo<Recusa>& caso) {
      // gtest test names may hold only letters, digits and underscores, so each other character
      // becomes '_'; for example "cancelled save dialog" becomes "cancelled_save_dialog".
      std::string nome = caso.param.nome;
      for (char& c : nome)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return nome;
    });

// The approved account's parametrisation changed after its approval: the
// message, the divergence report, and the batch stays open without a file.
TEST_F(Geracao, AChangedApprovedParametrisationIsRefusedWithTheReport) {
  // The approved keys are stored first, so the prefix change further down no longer matches the
  // stored key.
  ASSERT_EQ(remessa::GravaChavesHomologadasSemChave(), 1);
  // A new batch 9003 on account 401, bank 237, for the approved account.
  Sql("INSERT INTO KORAX_FIN.REMESSA (SEQUENCIAL_REMESSA, CODIGO_EMPRESA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, "
      "DATA, NUMERO_REMESSA) VALUES (9003, 1, 237, 401, TO_DATE('14/12/2026 10:00:00','DD/MM/YYYY HH24:MI:SS'), 2)");
  // Instruction 402 is moved into the new batch so the batch is not empty and the generation gets
  // as far as the key check.
  Sql("UPDATE KORAX_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_REMESSA = 9003 WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 402");
  // The prefix change alters the approved parametrisation; the folder is set so that nothing
  // before the key check refuses the batch.
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET PREFIXO_REMESSA = 'XX', DIRETORIO_REMESSA_CONTA = '" +
      pasta_.path().string() + "' WHERE SEQUENCIAL_CONTA_CORRENTE = 401");
  Abre("0040101", 9003);
  EXPECT_FALSE(Gera(Confirma));
  EXPECT_TRUE(Mostrou("Chave inválida! Não é possível gerar a remessa porque a parametrização homologada foi "
                      "alterada!"))
      << ::testing::PrintToString(Textos());
  // The divergence report is called exactly once, and the screen keeps the flag set.
  EXPECT_EQ(divergencias_, 1);
  EXPECT_TRUE(detalhe_->V_DivergenciaChaveHomologacao);
  EXPECT_FALSE(Registrado(9003));
  EXPECT_EQ(Arquivos(pasta_.path()), std::vector<std::string>{});
}

TEST_F(Geracao, ASentBatchCannotBeGeneratedAgain) {
  DiretorioConta(1, pasta_.path().string());
  // A send date and a file name make the batch count as already sent.
  Sql("UPDATE KORAX_FIN.REMESSA SET DATA_ENVIO = TO_DATE('14/12/2026','DD/MM/YYYY'), NOME_ARQUIVO = 'X.REM' "
      "WHERE SEQUENCIAL_REMESSA = 1");
  TF_ArquivoRemessaDetalhe& f = Abre("0012345", 1);
  // Send is disabled and undo enabled, so the click in Gera is not handled and no file is written.
  EXPECT_FALSE(f.b_Enviar.enabled);
  EXPECT_TRUE(f.b_cancela.enabled);
  EXPECT_FALSE(Gera());
  EXPECT_EQ(Arquivos(pasta_.path()), std::vector<std::string>{});
}

// A generator that dies half-way: the earlier file of the name stays whole and
// nothing of the half-written one remains.
TEST_F(Geracao, AGeneratorFailingHalfWayLeavesTheEarlierFileIntact) {
  DiretorioConta(1, pasta_.path().string());
  // An earlier file with the name the batch will get, whose content must survive the failure.
  std::ofstream(pasta_ / "CB14120001.REM", std::ios::binary) << "ARQUIVO ANTERIOR\r\n";
  library::RecursosGeracao recursos;
  // Whatever generator name is asked for, the lookup returns one that writes half a file to the
  // context's file name and then throws.
  recursos.procura_gerador = [](const std::string&) -> library::GeradorLayout {
    return [](void* contexto) {
      // The context's file name is the one the driver gives the generator; because the earlier
      // file stays whole, the half-written bytes cannot have gone to the final name.
      std::ofstream(remessa::ContextoGeracao(contexto).nome_arquivo, std::ios::binary) << "METADE";
      throw std::runtime_error("disco cheio");
    };
  };
  library::TrocaRecursosGeracao(recursos);
  Abre("0012345", 1);
  EXPECT_FALSE(Gera(Confirma));
  // The exception's text reaches the user as a message.
  EXPECT_TRUE(Mostrou("disco cheio"));
  EXPECT_EQ(Le(pasta_ / "CB14120001.REM"), "ARQUIVO ANTERIOR\r\n");
  // Only the earlier file remains, so the half-written file was removed.
  EXPECT_EQ(Arquivos(pasta_.path()), std::vector<std::string>{"CB14120001.REM"});
  EXPECT_FALSE(Registrado(1));
}

// The database refuses the folder's record after the batch row was written:
// neither the batch row nor the file remains.
TEST_F(Geracao, ARefusedDatabaseWriteLeavesNeitherRecordNorFile) {
  std::ofstream(pasta_ / "escolhido.rem", std::ios::binary) << "ARQUIVO ANTERIOR\r\n";
  // The temporary trigger aborts any update of the account's folder column; the table name is
  // quoted whole, dot included, as one identifier.
  ASSERT_EQ(sqlite3_exec(s_.conn().handle(),
                         "CREATE TEMP TRIGGER recusa_diretorio BEFORE UPDATE OF DIRETORIO_REMESSA_CONTA ON "
                         "\"KORAX_FIN.CONTA_CORRENTE\" BEGIN SELECT RAISE(ABORT, 'gravação recusada'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The chosen path is the earlier file, so the refused write must leave its old bytes.
  ui_->AnswerFile((pasta_ / "escolhido.rem").string());
  Abre("0012345", 1);
  EXPECT_FALSE(Gera());
  EXPECT_TRUE(Mostrou("gravação recusada")) << ::testing::PrintToString(Textos());
  EXPECT_FALSE(Registrado(1));
  // The company's folder was not stored either, and the batch row is not marked sent, so all the
  // records of the run are undone together.
  EXPECT_TRUE(Valor("SELECT DIRETORIO_REMESSA FROM KORAX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1").IsNull());
  EXPECT_EQ(Le(pasta_ / "escolhido.rem"), "ARQUIVO ANTERIOR\r\n");
  EXPECT_EQ(Arquivos(pasta_.path()), std::vector<std::string>{"escolhido.rem"});
  // the list shows the stored row again
  EXPECT_TRUE(lotes_->Main_CDS.FieldByName("DATA_ENVIO").IsNull());
}

// The file-name dialog keeps itself open for an empty name or one with a folder.
TEST_F(Geracao, TheNameDialogRefusesEmptyNamesAndFolders) {
  // Empty, blank, parent-relative, subfolder and drive paths must all be refused.
  for (const char* nome : {"", "   ", "../fora.rem", "sub/x.rem", "C:\\x.rem"}) {
    SCOPED_TRACE(nome);
    // The dialog is built directly with a folder and a proposed name, without the detail screen.
    auto d = framework::MakeForm<TF_ArquivoRemessaDetalheArquivo>();
    d->fDiretorioArquivo = pasta_.path().string();
    d->fNomeArquivo = "CB.REM";
    d->Show();
    d->edtArquivo.SetText(nome);
    // Messages are cleared per name so each must give exactly one warning.
    ui_->messages.clear();
    d->ClickOn(d->B_OK);
    // The dialog stays open, and its stored name keeps the proposal instead of the rejected text.
    EXPECT_FALSE(d->released());
    EXPECT_EQ(d->fNomeArquivo, "CB.REM");
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].kind, framework::MessageKind::Warning);
  }
  // Checked after the loop, so this is the warning for the last name, the drive path.
  EXPECT_EQ(ui_->messages[0].text, "Nome de Arquivo inválido! Informe apenas o nome do arquivo, sem diretório. "
                                   "Por favor Verifique.");
}

// The automation component records what the driver sets, in order.
class GravadorCobreBemX : public remessa::CobreBemXContaCorrente {
 public:
  class Documento : public remessa::CobreBemXDocumento {
   public:
    explicit Documento(std::vector<std::string>& log) : log_(log) {}
    void AdicionaMeusDados(const std::string& nome, const std::string& valor) override {
      log_.push_back("MeusDados.Add " + nome + "=" + valor);
    }

   protected:
    // A null value is written as "<null>", so a null and an empty text can be told apart in the
    // log.
    void Define(const char* propriedade, db::Value valor) override {
      log_.push_back(std::string(propriedade) + "=" + (valor.IsNull() ? "<null>" : valor.AsString()));
    }

   private:
    std::vector<std::string>& log_;
  };

  explicit GravadorCobreBemX(std::vector<std::string>& log) : log_(log) {}
  void LimpaDocumentosCobranca() override { log_.push_back("DocumentosCobranca.Clear"); }
  // Each document is owned through unique_ptr, so the reference returned stays valid when the
  // vector grows.
  remessa::CobreBemXDocumento& AdicionaDocumento() override {
    log_.push_back("DocumentosCobranca.Add");
    documentos_.push_back(std::make_unique<Documento>(log_));
    return *documentos_.back();
  }
  // Writes fixed content to the folder and file name the driver set, letting the test see where
  // the component's file ended up.
  void GravaArquivoRemessa() override {
    log_.push_back("GravaArquivoRemessa");
    std::ofstream(diretorio_ + "/" + arquivo_, std::ios::binary) << "ARQUIVO DO COMPONENTE\r\n";
  }

 protected:
  // Keeps the folder and file name so that GravaArquivoRemessa writes where the driver asked, and
  // logs every property the same way as a document does.
  void Define(const char* propriedade, db::Value valor) override {
    const std::string texto = valor.IsNull() ? "<null>" : valor.AsString();
    if (std::string(propriedade) == "ArquivoRemessa.Diretorio") diretorio_ = texto;
    if (std::string(propriedade) == "ArquivoRemessa.Arquivo") arquivo_ = texto;
    log_.push_back(std::string(propriedade) + "=" + texto);
  }

 private:
  std::vector<std::string>& log_;
  std::vector<std::unique_ptr<Documento>> documentos_;
  std::string diretorio_, arquivo_;
};

TEST_F(Geracao, TheCobreBemXRouteSetsTheComponentInOrder) {
  DiretorioConta(1, pasta_.path().string());
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
  std::vector<std::string> log;
  library::RecursosGeracao recursos;
  // The factory captures log by reference; log outlives the generation because it is a local of
  // the test.
  recursos.cria_cobrebemx = [&log] { return std::make_unique<GravadorCobreBemX>(log); };
  library::TrocaRecursosGeracao(recursos);
  Abre("0012345", 1);
  ASSERT_TRUE(Gera(Confirma)) << ::testing::PrintToString(Textos());
  const size_t documentos = detalhe_->qryRemessaCNAB400.RecordCount();
  // The first entries are the account data, the folder, the file name, the layout, the clear, the
  // date and the sequence, in that order.
  ASSERT_GE(log.size(), 9u);
  EXPECT_EQ(log[0].rfind("CodigoAgencia=", 0), 0u);
  EXPECT_EQ(log[1].rfind("NumeroContaCorrente=", 0), 0u);
  EXPECT_EQ(log[2].rfind("CodigoCedente=", 0), 0u);
  EXPECT_EQ(log[3], "ArquivoRemessa.Diretorio=" + pasta_.path().string());
  // The component is given a temporary name that starts with "." and the final name and a ".", not
  // the final name itself.
  EXPECT_EQ(log[4].rfind("ArquivoRemessa.Arquivo=.CB14120001.REM.", 0), 0u) << log[4];  // the temporary file
  EXPECT_EQ(log[5], "ArquivoRemessa.Layout=CNAB400");
  EXPECT_EQ(log[6], "DocumentosCobranca.Clear");
  EXPECT_EQ(log[7].rfind("ArquivoRemessa.DataGravacao=", 0), 0u);
  EXPECT_EQ(log[8], "ArquivoRemessa.Sequencia=1");
  EXPECT_EQ(log[9], "DocumentosCobranca.Add");
  EXPECT_EQ(log[10], "MeusDados.Add FormaCadastramento=0");
  EXPECT_EQ(log[11].rfind("AcaoCobrancaRemessa=", 0), 0u);
  EXPECT_EQ(log.back(), "GravaArquivoRemessa");
  // One document is added per row of the CNAB400 query, each with GravaRemessa set to 0.
  EXPECT_EQ(std::count(log.begin(), log.end(), "DocumentosCobranca.Add"), static_cast<long>(documentos));
  EXPECT_EQ(std::count(log.begin(), log.end(), "ControleProcessamentoDocumento.GravaRemessa=0"),
            static_cast<long>(documentos));
  // The component's bytes end up under the final name and the temporary file is gone.
  EXPECT_EQ(Le(pasta_ / "CB14120001.REM"), "ARQUIVO DO COMPONENTE\r\n");
  EXPECT_EQ(Arquivos(pasta_.path()), std::vector<std::string>{"CB14120001.REM"});
  EXPECT_TRUE(Registrado(1));
}

// The online route against the stand-in service: a batch of an account that
// collects through it, its titles registered there, one instruction code.
class RotaOnline : public Geracao {
 public:
  // The service settings point at servico_, and the host folder is pasta_, so any file the route
  // writes lands in the temporary folder.
  RotaOnline() {
    auto& ajustes = session::Global_Library->settings;
    ajustes.Set(plugboleto::kSettingUrl, servico_.url());
    ajustes.Set(plugboleto::kSettingCnpjSh, servico_.credenciais().cnpj_sh);
    ajustes.Set(plugboleto::kSettingToken, servico_.credenciais().token);
    ajustes.Set(plugboleto::kSettingCnpjCedente, servico_.credenciais().cnpj_cedente);
    ajustes.Set(plugboleto::kSettingTimeoutMs, "5000");
    ajustes.Set(plugboleto::kSettingConnectTimeoutMs, "2000");
    ajustes.Set(plugboleto::kSettingPastaHost, pasta_.path().string());
    // The fixture script is run on the connection before the rows below, which depend on what it
    // adds.
    s_.conn().ExecuteScript(testing::ReadFixture("plugboleto_lote.sql"));
    // Instruction code 9001 maps to the service's occurrence 99 and, for bank 237, to instruction
    // 1.
    Sql("INSERT INTO KORAX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, GERA_REMESSA, "
        "OCORRENCIA_PLUGBOLETO) VALUES (9001, 'REGISTRO PLUGBOLETO', 1, 99)");
    Sql("INSERT INTO KORAX_FIN.INSTRUCAO_BANCO (ID_INSTRUCAO_BANCO, CODIGO_BANCO, CODIGO_INSTRUCAO_COBRANCA, "
        "CODIGO_INSTRUCAO) VALUES (9001, 237, 9001, 1)");
    Sql("INSERT INTO KORAX_FIN.V_TIPO_INSTRUCAO_PLUGBOLETO (OCORRENCIA_PLUGBOLETO, DESCRICAO) VALUES (99, 'REMESSA')");
    // Three approved instructions, one for each of titles 9001 to 9003, all in batch 900.
    for (int titulo : {9001, 9002, 9003})
      Sql("INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
          "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, SITUACAO_APROVACAO) VALUES (" +
          std::to_string(titulo) + ", " + std::to_string(titulo) + ", 9001, 900, 'A')");
  }
  void Envia(const std::string& tipo_remessa) {
    // The account's sending type is set before the screen opens, which decides the route taken.
    Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET TIPO_REMESSA = '" + tipo_remessa + "' WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
    TF_ArquivoRemessaDetalhe& f = Abre("0012345", 900);
    EXPECT_TRUE(f.ClickOn(f.b_Enviar)) << ::testing::PrintToString(Textos());
    const auto pedidos = servico_.pedidos();
    // Exactly two requests: a consultation, then the batch, with the body compared exactly.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].rota, testing::PlugBoletoStub::Rota::Consulta);
    EXPECT_EQ(pedidos[1].rota, testing::PlugBoletoStub::Rota::LoteRemessa);
    EXPECT_EQ(pedidos[1].corpo, R"(["007","12345","0x1F"])");
    // The account's type is copied onto the titles.
    EXPECT_EQ(Valor("SELECT TIPO_REMESSA FROM KORAX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 9001")
                  .AsString(),
              tipo_remessa);
    // No rows with key 7 may remain in CLAUSULA_IN after the send.
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.CLAUSULA_IN WHERE CHAVE = 7").AsInteger(), 0);
    // At most one file request, because only the manual type asks where to save.
    EXPECT_TRUE(ui_->file_requests.size() <= 1u);
  }

  testing::PlugBoletoStub servico_;
};

TEST_F(RotaOnline, AManualBatchSavesTheServicesFile) {
  // The save path is queued before the send, because the manual route asks for it.
  ui_->AnswerFile((pasta_ / "CB100301.REM").string());
  Envia("PM");
  // The saved file must start with the service's text, line ends included.
  EXPECT_EQ(Le(pasta_ / "CB100301.REM").rfind("01REMESSA\r\n9\r\n", 0), 0u);
  EXPECT_EQ(Valor("SELECT NOME_ARQUIVO FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = 900").AsString(),
            (pasta_ / "CB100301.REM").string());
  // the batches list shows what the service's answer recorded
  EXPECT_NE(lotes_->Main_CDS.FieldByName("NOME_ARQUIVO").AsString().find("CB100301.REM"), std::string::npos);
}

TEST_F(RotaOnline, AnAutomaticBatchIsSentByTheService) {
  Envia("PA");
  // The automatic type asks for no file, and the service's answer appears both in the batch row
  // and on the label.
  EXPECT_TRUE(ui_->file_requests.empty());
  EXPECT_EQ(Valor("SELECT MENSAGEM FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = 900").AsString(),
            "Remessa Encaminhada ao Banco");
  EXPECT_EQ(detalhe_->lblMensagens.caption, "Remessa Encaminhada ao Banco");
}

// --- the screen ---

TEST_F(Geracao, ShowsTheBatchWithItsButtons) {
  TF_ArquivoRemessaDetalhe& f = Abre("0012345", 1);
  EXPECT_EQ(f.caption, "Arquivo de Remessa Detalhe");
  EXPECT_FALSE(f.CDS_InstrucaoTitulo.rows.empty());
  // The situation text is padded with two trailing spaces, which the comparison keeps.
  EXPECT_EQ(f.CDS_InstrucaoTitulo.rows[0].SITUACAO, "Não Envio  ");
  EXPECT_TRUE(f.b_Enviar.enabled);
  EXPECT_EQ(f.b_Enviar.caption, "Gerar Arquivo");
  EXPECT_TRUE(f.b_Exclui.enabled);
  EXPECT_TRUE(f.b_remove.enabled);
  EXPECT_TRUE(f.b_Adiciona.enabled);
  // A batch that has not been sent can be generated, but not undone; the undo button is still
  // shown because the employee row exists.
  EXPECT_FALSE(f.b_cancela.enabled);
  EXPECT_TRUE(f.b_cancela.visible);
  EXPECT_EQ(f.rgLayout.item_index, 1);
  EXPECT_EQ(f.EDT_Numero.text(), "1");
  EXPECT_TRUE(f.EDT_Numero.read_only);
  EXPECT_EQ(f.Q_SituacaoRemessa.DESC_TIPO_REMESSA, "Quelvani (Manual)");
  ASSERT_FALSE(f.Q_Resumo.empty());
  double titulos = 0;
  // Sums the titles over all summary rows; any positive total passes.
  for (const auto& r : f.Q_Resumo) titulos += r.QUANTIDADE_TITULO;
  EXPECT_GT(titulos, 0);
}

TEST_F(Geracao, AnAutomaticOnlineAccountSendsTheFile) {
  // Type 'PA' relabels the send button.
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PA' WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
  EXPECT_EQ(Abre("0012345", 1).b_Enviar.caption, "Enviar Arquivo");
}

TEST_F(Geracao, WithoutAnEmployeeRowTheUndoButtonIsHidden) {
  // With no employee rows at all the undo button is hidden.
  Sql("DELETE FROM KORAX_RH.FUNCIONARIO");
  EXPECT_FALSE(Abre("0012345", 1).b_cancela.visible);
}

TEST_F(Geracao, MarksSelectClearAndInvert) {
  TF_ArquivoRemessaDetalhe& f = Abre("0012345", 1);
  // Joins each row's mark into a string, for example "101" for three rows with the middle one
  // unmarked.
  auto marcas = [&] {
    std::string m;
    for (const auto& l : f.CDS_InstrucaoTitulo.rows) m += std::to_string(l.SELECIONA);
    return m;
  };
  ASSERT_GE(f.CDS_InstrucaoTitulo.rows.size(), 2u);
  const std::string zeros(f.CDS_InstrucaoTitulo.rows.size(), '0'), uns(f.CDS_InstrucaoTitulo.rows.size(), '1');
  f.ClickOn(f.B_SelecionaTodos);
  EXPECT_EQ(marcas(), uns);
  f.ClickOn(f.B_DesmarcaTodos);
  EXPECT_EQ(marcas(), zeros);
  // Marking only the first row and inverting gives all rows marked but that one; for three rows,
  // "100" becomes "011".
  f.CDS_InstrucaoTitulo.rows[0].SELECIONA = 1;
  f.ClickOn(f.B_InverteSelecao);
  EXPECT_EQ(marcas(), "0" + uns.substr(1));
  // A row whose situation is "Advertência" is drawn in red, any other in black.
  f.CDS_InstrucaoTitulo.rows[1].SITUACAO = "Advertência";
  EXPECT_EQ(f.CorTextoLinha(f.CDS_InstrucaoTitulo.rows[1]), framework::clRed);
  EXPECT_EQ(f.CorTextoLinha(f.CDS_InstrucaoTitulo.rows[0]), framework::clBlack);
}

// One of a title's two instructions cannot go alone; a wholly marked title's go.
TEST_F(Geracao, RemovingOneOfTwoInstructionsOfATitleIsRefused) {
  // Copies the lowest-keyed instruction of batch 1 as instruction 9001, so that one title now has
  // two instructions in the batch.
  Sql("INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
      "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, SITUACAO_APROVACAO) "
      "SELECT 9001, SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, 1, 'A' FROM KORAX_FIN.INSTRUCAO_TITULO "
      "WHERE SEQUENCIAL_INSTRUCAO_RECEBER = (SELECT MIN(SEQUENCIAL_INSTRUCAO_RECEBER) FROM KORAX_FIN.INSTRUCAO_TITULO "
      "WHERE SEQUENCIAL_REMESSA = 1 AND SEQUENCIAL_INSTRUCAO_RECEBER <> 9001)");
  TF_ArquivoRemessaDetalhe& f = Abre("0012345", 1);
  const remessa::TInstrucaoTitulo* dupla = f.CDS_InstrucaoTitulo.Locate(9001);
  ASSERT_NE(dupla, nullptr);
  const double titulo = dupla->SEQUENCIAL_TITULO_RECEBER;
  const std::string numero = dupla->NUMERO_TITULO;
  double outro_titulo = 0;
  for (auto& l : f.CDS_InstrucaoTitulo.rows) {
    // Only 9001 is marked, leaving its title's other instruction unmarked, and the first row of a
    // different title is noted.
    if (l.SEQUENCIAL_INSTRUCAO_RECEBER == 9001) l.SELECIONA = 1;  // one of the two
    else if (l.SEQUENCIAL_TITULO_RECEBER != titulo && outro_titulo == 0) outro_titulo = l.SEQUENCIAL_TITULO_RECEBER;
  }
  ASSERT_NE(outro_titulo, 0);
  // Every instruction of the other title is marked, so that title is wholly selected.
  for (auto& l : f.CDS_InstrucaoTitulo.rows)
    if (l.SEQUENCIAL_TITULO_RECEBER == outro_titulo) l.SELECIONA = 1;
  const size_t antes = f.CDS_InstrucaoTitulo.rows.size();
  // Yes is queued for the deletion prompt before the click.
  ui_->Answer(ModalResult::Yes);
  ASSERT_TRUE(f.ClickOn(f.b_Exclui));
  // The refusal lists the instruction code and the title number after a "\r" separator.
  EXPECT_TRUE(Mostrou("Não é permitido excluir a instrução pois existem outras relacionadas nesta remessa. Por favor "
                      "verifique!\rCódigo Instrução "))
      << ::testing::PrintToString(Textos());
  EXPECT_TRUE(Mostrou(" do Título " + numero));
  // 9001 stays, while the wholly marked title's rows go, so one refusal does not stop the other
  // removals.
  EXPECT_NE(f.CDS_InstrucaoTitulo.Locate(9001), nullptr);
  for (const auto& l : f.CDS_InstrucaoTitulo.rows) EXPECT_NE(l.SEQUENCIAL_TITULO_RECEBER, outro_titulo);
  EXPECT_LT(f.CDS_InstrucaoTitulo.rows.size(), antes);
  // No rows with key 99 may remain in CLAUSULA_IN after the removal.
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.CLAUSULA_IN WHERE CHAVE = 99").AsInteger(), 0);
}

TEST_F(Geracao, RemovingFromASentBatchIsRefusedWithTheInstructionKey) {
  TF_ArquivoRemessaDetalhe& f = Abre("0012345", 1);
  // The batch is marked sent after the screen loaded, so the refusal comes from the database at
  // removal time, not from the screen's loaded state.
  Sql("UPDATE KORAX_FIN.REMESSA SET DATA_ENVIO = TO_DATE('14/12/2026','DD/MM/YYYY') WHERE SEQUENCIAL_REMESSA = 1");
  const size_t antes = f.CDS_InstrucaoTitulo.rows.size();
  const double chave = f.CDS_InstrucaoTitulo.rows[0].SEQUENCIAL_INSTRUCAO_RECEBER;
  f.CDS_InstrucaoTitulo.rows[0].SELECIONA = 1;
  ui_->Answer(ModalResult::Yes);
  f.ClickOn(f.b_Exclui);
  // The key in the message is formatted with FormatDouble.
  EXPECT_TRUE(Mostrou("Não é permitida a exclusão da instrução " + db::FormatDouble(chave) +
                      " pois já foi gerado o arquivo!"));
  // The count of the batch's instructions is unchanged.
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_REMESSA = 1").AsInteger(),
            static_cast<int64_t>(antes));
}

TEST_F(Geracao, UndoClearsTheSendingAndKeepsTheFileName) {
  Sql("UPDATE KORAX_FIN.REMESSA SET DATA_ENVIO = TO_DATE('14/12/2026','DD/MM/YYYY'), NOME_ARQUIVO = '/x/CB.REM' "
      "WHERE SEQUENCIAL_REMESSA = 1");
  TF_ArquivoRemessaDetalhe& f = Abre("0012345", 1);
  // Yes is queued for the undo prompt.
  ui_->Answer(ModalResult::Yes);
  ASSERT_TRUE(f.ClickOn(f.b_cancela));
  EXPECT_FALSE(Registrado(1));
  // Undo clears only the send date; the file name stays, and the buttons flip back.
  EXPECT_EQ(Valor("SELECT NOME_ARQUIVO FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = 1").AsString(), "/x/CB.REM");
  EXPECT_TRUE(f.b_Enviar.enabled);
  EXPECT_FALSE(f.b_cancela.enabled);
}

TEST_F(Geracao, TheMessagesLabelShowsTheFailures) {
  Sql("UPDATE KORAX_FIN.REMESSA SET MENSAGEM = 'Remessa Encaminhada ao Banco' WHERE SEQUENCIAL_REMESSA = 1");
  TF_ArquivoRemessaDetalhe& f = Abre("0012345", 1);
  // A stored message is shown as it is, with the plain cursor.
  EXPECT_EQ(f.lblMensagens.caption, "Remessa Encaminhada ao Banco");
  EXPECT_EQ(f.lblMensagens.cursor, framework::TCursor::Default);
  // Two error rows for batch 1 turn the label into a count in red, with a hand cursor.
  Sql("INSERT INTO KORAX_FIN.ERROS_REMESSA_PLUGBOLETO VALUES (9001, 1, 'boleto recusado', NULL)");
  Sql("INSERT INTO KORAX_FIN.ERROS_REMESSA_PLUGBOLETO VALUES (9002, 1, 'outro', NULL)");
  f.AtualizaMensagensRemessa();
  EXPECT_EQ(f.lblMensagens.caption, "Existem 2 falha(s)");
  EXPECT_EQ(f.lblMensagens.font.color, framework::clRed);
  EXPECT_EQ(f.lblMensagens.cursor, framework::TCursor::HandPoint);
  double mostrada = 0;
  // The failures view is replaced so the click can be checked: it must receive batch key 1.
  f.MostraFalhas = [&](double lote) { mostrada = lote; };
  f.ClickOn(f.lblMensagens);
  EXPECT_EQ(mostrada, 1);
}

TEST_F(Geracao, TheFileLabelOpensTheFileOrSaysItIsMissing) {
  TF_ArquivoRemessaDetalhe& f = Abre("0012345", 1);
  // With no file on the batch, clicking the label shows the missing-file message.
  f.ClickOn(f.lblArquivo);
  EXPECT_TRUE(Mostrou("Arquivo Inexistente ou não localizado."));
  std::ofstream(pasta_ / "CB.REM") << "x";
  Sql("UPDATE KORAX_FIN.REMESSA SET NOME_ARQUIVO = '" + (pasta_ / "CB.REM").string() + "' WHERE SEQUENCIAL_REMESSA = 1");
  // An existing file is passed to the UI to be opened.
  f.ClickOn(f.lblArquivo);
  EXPECT_EQ(ui_->opened, std::vector<std::string>{(pasta_ / "CB.REM").string()});
  // an automatic online batch: its text goes to the host's folder first
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PA' WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
  // For an automatic batch the stored ARQUIVO text is written to a text file in
  // diretorio_programa, and that file is opened.
  Sql("UPDATE KORAX_FIN.REMESSA SET ARQUIVO = 'LOTE AUTOMATICO' WHERE SEQUENCIAL_REMESSA = 1");
  f.diretorio_programa = pasta_.path().string();
  f.ClickOn(f.lblArquivo);
  EXPECT_EQ(ui_->opened.back(), (pasta_ / "QUELVANIAutomatica.txt").string());
  EXPECT_EQ(Le(pasta_ / "QUELVANIAutomatica.txt"), "LOTE AUTOMATICO");
}

// New on the batches screen opens the new batch in the detail screen, as the
// host gets it; closing it and saving posts the batch.
TEST_F(Geracao, NewOnTheBatchesScreenOpensTheBatchInTheDetailScreen) {
  lotes_ = framework::MakeForm<TF_ArquivoRemessa>();
  lotes_->Show();
  lotes_->FocusOn(lotes_->EDT_ContaCorrente);
  // A different account; B_Novo creates its new batch.
  lotes_->TypeText("00000123");
  lotes_->FocusOn(lotes_->Grid);
  std::string numero;
  framework::ScopedModalScript modal;
  // The detail screen opens modally from B_Novo; the step reads the number, queues Yes for the
  // save prompt and closes the screen.
  modal.Then<TF_ArquivoRemessaDetalhe>([&](TF_ArquivoRemessaDetalhe& d) {
    numero = d.EDT_Numero.text();
    ui_->Answer(ModalResult::Yes);  // "Deseja gravar os dados alterados ?"
    d.Close();
  });
  ASSERT_TRUE(lotes_->ClickOn(lotes_->B_Novo));
  EXPECT_EQ(modal.pending(), 0u);
  EXPECT_FALSE(numero.empty());
  // Back in Browse with no pending changes, so the new batch was posted and applied.
  EXPECT_EQ(lotes_->Main_CDS.State(), framework::TDataSetState::Browse);
  EXPECT_EQ(lotes_->Main_CDS.ChangeCount(), 0);
  const int64_t chave = lotes_->Main_CDS.FieldByName("SEQUENCIAL_REMESSA").AsInteger();
  // Reads the stored number through the session to check it matches what the screen showed.
  db::Query q(session::Session(), "SELECT NUMERO_REMESSA FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = :K");
  q.ParamByName("K").SetInteger(chave);
  q.Open();
  ASSERT_FALSE(q.IsEmpty());
  EXPECT_EQ(q.Fields(0).AsString(), numero);
}

// A new batch of an account numbered per year gets the next number of its year.
TEST_F(Geracao, ANewBatchOfAnAnnuallyNumberedAccountCountsItsYear) {
  // An earlier batch of account 5, number 7, dated in an earlier year than the current one.
  Sql("INSERT INTO KORAX_FIN.REMESSA (SEQUENCIAL_REMESSA, CODIGO_EMPRESA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, "
      "DATA, NUMERO_REMESSA) VALUES (9002, 1, 104, 5, TO_DATE('10/06/2025','DD/MM/YYYY'), 7)");
  lotes_ = framework::MakeForm<TF_ArquivoRemessa>();
  // Without a detail form, B_Novo leaves the new row in Insert, so the test can see the proposal
  // before the detail screen changes it.
  lotes_->DataControl.FormDetail = nullptr;  // this test opens the detail screen itself
  lotes_->Show();
  lotes_->FocusOn(lotes_->EDT_ContaCorrente);
  lotes_->TypeText("00000123");
  lotes_->FocusOn(lotes_->Grid);
  ASSERT_TRUE(lotes_->ClickOn(lotes_->B_Novo));
  ASSERT_EQ(lotes_->Main_CDS.State(), framework::TDataSetState::Insert);
  // The batches screen proposes the next number after the account's highest, 7 + 1 = 8.
  EXPECT_EQ(lotes_->Main_CDS.FieldByName("NUMERO_REMESSA").AsInteger(), 8);  // the batches screen's proposal
  detalhe_ = framework::MakeForm<TF_ArquivoRemessaDetalhe>(nullptr, *lotes_);
  detalhe_->Show();
  // Showing the detail screen replaces 8 with the year's number, 2, and leaves it editable.
  EXPECT_EQ(lotes_->Main_CDS.FieldByName("NUMERO_REMESSA").AsInteger(), 2);
  EXPECT_EQ(detalhe_->EDT_Numero.text(), "2");
  EXPECT_FALSE(detalhe_->EDT_Numero.read_only);
  EXPECT_FALSE(detalhe_->EDT_Conta.enabled);  // the batches screen chose the account

  // the search lists the bank's active accounts and puts the chosen one in the field
  framework::ScopedModalScript modal;
  // The step picks account ID 5 in the search list and confirms.
  modal.Then<framework::TF_PesquisaGlobal7>([](framework::TF_PesquisaGlobal7& d) {
    ASSERT_TRUE(d.cdsMain.Locate("ID", db::Value::Integer(5)));
    d.ClickOn(d.B_OK);
  });
  // The field is emptied first so its value afterwards comes only from the search.
  detalhe_->EDT_Conta.SetText("");
  // Runs the search handler as a user event, so its modal dialog meets the script.
  EXPECT_TRUE(framework::DispatchUserEvent([&] { detalhe_->B_PesquisaContaClick(); }));
  EXPECT_EQ(detalhe_->EDT_Conta.text(), "00000123");
  EXPECT_EQ(lotes_->Main_CDS.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsInteger(), 5);
  // Choosing the account does not change the number.
  EXPECT_EQ(detalhe_->EDT_Numero.text(), "2");
}

TEST(DemoSequencias, NewKeysFollowTheDemosOwn) {
  testing::TestSession s(true);
  db::Query maior(s.conn(), "SELECT MAX(SEQUENCIAL_REMESSA) FROM KORAX_FIN.REMESSA");
  maior.Open();
  // The next sequence value must exceed the demo's highest batch key, so new batches cannot
  // collide with the demo rows.
  EXPECT_GT(session::RetSequence("KORAX_FIN.SQ_REMESSA"), maior.Fields(0).AsFloat());
}

// The name rules, without a database.
TEST(NomeArquivoRemessa, FollowsTheBankAndAccountRules) {
  // The rules see 5 March 2026 as the batch date, which the <DIA> and <MES> tags turn into "05"
  // and "03".
  const double cinco_de_marco = text::EncodeDate(2026, 3, 5);
  struct Caso {
    remessa::RegrasNomeArquivo regras;
    const char* esperado;
  };
  auto regras = [&](std::string nome, std::string prefixo, std::string extensao, bool ignora_prefixo,
                    bool ignora_extensao, int no_dia = 1) {
    remessa::RegrasNomeArquivo r;
    r.nome_arquivo = std::move(nome);
    r.identificador = "05030001";
    r.identificador_sem_ext = "050001";
    r.prefixo = prefixo;
    r.prefixo_sem_ponto = prefixo;
    // The prefix without dots is the prefix with every '.' removed, so "C.B" gives "CB".
    r.prefixo_sem_ponto.erase(std::remove(r.prefixo_sem_ponto.begin(), r.prefixo_sem_ponto.end(), '.'),
                              r.prefixo_sem_ponto.end());
    r.extensao = std::move(extensao);
    r.ignorar_prefixo = ignora_prefixo;
    r.ignorar_extensao = ignora_extensao;
    r.data_remessa = cinco_de_marco;
    // The number of batches in the day defaults to 1 and feeds the <NUMERADOR> tag.
    r.quantidade_remessas_dia = no_dia;
    return r;
  };
  // A kept name, with '/' or with '\\', gives just its file name whatever the prefix and
  // extension; tag names match in any letter case, and the prefix's own case is kept; with 123
  // batches in the day <NUMERADOR> gives "12"; an empty prefix gives the identifier; a blank
  // extension gives way to the identifier without extension, so "C.B" with "  " gives "CB.050001".
  const std::vector<Caso> casos = {
      {regras("/srv/remessas/CB0101.REM", "CB", "REM", true, false), "CB0101.REM"},
      {regras("C:\\REMESSAS\\CB0101.REM", "XX", "TXT", false, false), "CB0101.REM"},
      {regras("", "CB<DIA><MES>", "REM", true, false), "CB0503.REM"},
      {regras("", "cb<dia><Mes>", "REM", true, false), "cb0503.REM"},
      {regras("", "CB<NUMERADOR>", "R<NUMERADOR>", true, true, 123), "CB12.R12"},
      {regras("", "", "", false, false), "05030001.050001"},
      {regras("", "CB", "REM", false, false), "CB05030001.REM"},
      {regras("", "C.B", "  ", false, false), "CB.050001"},
  };
  for (const Caso& c : casos) EXPECT_EQ(remessa::NomeArquivoRemessa(c.regras), c.esperado);
}

TEST(NomeArquivoRemessa, APathNeedsAnExistingFolder) {
  testing::TempFolder pasta{"cobranca_caminho"};
  // A trailing separator on the folder does not double it; a folder that does not exist, or an
  // empty folder, gives an empty path.
  EXPECT_EQ(remessa::MontaCaminhoArquivo(pasta.path().string(), "A.REM"), (pasta / "A.REM").string());
  EXPECT_EQ(remessa::MontaCaminhoArquivo(pasta.path().string() + "/", "A.REM"), (pasta / "A.REM").string());
  EXPECT_EQ(remessa::MontaCaminhoArquivo((pasta / "nao").string(), "A.REM"), "");
  EXPECT_EQ(remessa::MontaCaminhoArquivo("", "A.REM"), "");
}

}  // namespace
}  // namespace cobranca
