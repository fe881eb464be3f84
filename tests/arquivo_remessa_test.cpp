// The remittance batches screen driven as a user would: the company list, the
// account typed or searched, the batch list with its computed columns, new and
// deleted batches, the clean-up of today's empty batches and the host's export
// with its clock check.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/query.h"
#include "framework/modal_script.h"
#include "framework/pesquisa_global7.h"
#include "remessa/arquivo_remessa.h"
#include "support/fixtures.h"
#include "support/test_database.h"
#include "text/datetime.h"

namespace cobranca::remessa {
namespace {

using framework::ModalResult;
using framework::MessageKind;

// 10/06/2026 14:30:00, the server's and the local clock unless a test moves one.
const double kAgora = text::EncodeDate(2026, 6, 10) + text::EncodeTime(14, 30, 0);

// Each test gets a new session loaded from arquivo_remessa.sql, a server clock read through the
// ORA_SYSDATE SQL function, and a local clock that the screen reads through the lambda given in
// Tela. Both clocks start at kAgora, and a test moves one by assigning servidor_ or local_.
class ArquivoRemessa : public ::testing::Test {
 protected:
  ArquivoRemessa() {
    // The fixture script runs before any screen opens, so every query the screen makes sees the
    // companies, accounts and banks that the tests name by number.
    s_.database().owner().ExecuteScript(cobranca::testing::ReadFixture("arquivo_remessa.sql"));
    // the server's SYSDATE stands still at `servidor_`
    sqlite3_create_function_v2(
        s_.conn().handle(), "ORA_SYSDATE", 0, SQLITE_UTF8, &servidor_,
        [](sqlite3_context* ctx, int, sqlite3_value**) {
          // The function takes no arguments and reads the double behind its user-data pointer on
          // each call, so the next query sees any later change to servidor_. The lambda captures
          // nothing, so it converts to the plain function pointer sqlite3 expects.
          sqlite3_result_double(ctx, *static_cast<double*>(sqlite3_user_data(ctx)));
        },
        nullptr, nullptr, nullptr);
    // The shared search dialog is created here and freed in the destructor. Both the account
    // search button and the duplicate-number path show it.
    framework::CreatePesquisaGlobal7();
    // Every message box is answered Ok unless a test queues another answer with Answer, as the
    // deletions do with Yes.
    ui_->AnswerAllMessages(ModalResult::Ok);
  }
  ~ArquivoRemessa() override { framework::FreePesquisaGlobal7(); }

  // Each call builds an independent screen. Its local time comes from local_ at the moment the
  // screen asks for it, not from the machine.
  std::unique_ptr<TF_ArquivoRemessa> Tela() {
    auto f = framework::MakeForm<TF_ArquivoRemessa>(nullptr, [this] { return local_; });
    // the list on its own: the detail screen New opens has tests of its own
    f->DataControl.FormDetail = nullptr;
    f->Show();
    return f;
  }
  // Types the number into the account edit and leaves it.
  static void DigitaConta(TF_ArquivoRemessa& f, const std::string& numero) {
    // Focusing, selecting all and then typing replaces the whole text, so a number typed after
    // another never appends to it. Moving focus to the grid afterwards is what makes the edit act
    // on the new number.
    f.FocusOn(f.EDT_ContaCorrente);
    f.EDT_ContaCorrente.SelectAll();
    // An empty number is typed as a backspace, which deletes the selection and leaves the edit
    // empty.
    f.TypeText(numero.empty() ? "\b" : numero);
    f.FocusOn(f.Grid);
  }
  void Sql(const std::string& script) { s_.database().owner().ExecuteScript(script); }
  // Returns -1 when the query yields no row or a NULL, a value that no count or key in these tests
  // can equal.
  double Valor(const std::string& sql) {
    db::Query q(s_.database().owner(), sql);
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? -1 : q.Fields(0).AsFloat();
  }
  // A batch of company 1 on account 10 (Bradesco) unless told otherwise.
  void Lote(int chave, int numero, const std::string& data, int conta = 10, int banco = 237, int empresa = 1) {
    // The date goes through TO_DATE with the DD/MM/YYYY HH24:MI:SS mask, so callers pass it as,
    // for example, "09/06/2026 09:00:00".
    Sql("INSERT INTO KORAX_FIN.REMESSA (SEQUENCIAL_REMESSA, CODIGO_EMPRESA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, "
        "DATA, NUMERO_REMESSA) VALUES (" +
        std::to_string(chave) + ", " + std::to_string(empresa) + ", " + std::to_string(banco) + ", " +
        std::to_string(conta) + ", TO_DATE('" + data + "', 'DD/MM/YYYY HH24:MI:SS'), " + std::to_string(numero) + ")");
  }
  void Instrucao(int chave, int lote, int titulo = 1) {
    // Every instruction uses instruction code 1. Only the title and the batch vary, and those are
    // what the title count and the delete refusal look at.
    Sql("INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
        "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA) VALUES (" +
        std::to_string(chave) + ", " + std::to_string(titulo) + ", 1, " + std::to_string(lote) + ")");
  }
  std::vector<std::string> Textos() {
    std::vector<std::string> out;
    // Collects the text of every message shown so far, in order, so one comparison checks both
    // which messages appeared and how many.
    for (const auto& m : ui_->messages) out.push_back(m.text);
    return out;
  }
  // New as the user clicks it, then the post the detail form makes.
  bool NovoLote(TF_ArquivoRemessa& f) {
    // Fails early when the click is refused or the dataset never reached Insert. Otherwise the
    // result is what DispatchUserEvent reports for the post.
    if (!f.ClickOn(f.B_Novo) || f.Main_CDS.State() != framework::TDataSetState::Insert) return false;
    return framework::DispatchUserEvent([&] { f.DataControl.Post(); });
  }

  cobranca::testing::TestSession s_;
  framework::ScopedScriptedUI ui_;
  framework::ScopedModalScript modal_;
  // A day is 1.0 in these clock values, so the clock tests move them by fractions such as 0.125
  // (three hours).
  double servidor_ = kAgora;
  double local_ = kAgora;
};

// Before an account is chosen the list dataset stays closed and New and Change are off. The first
// permitted company is selected by default.
TEST_F(ArquivoRemessa, OpensWithThePermittedCompaniesAndNoAccount) {
  auto f = Tela();
  EXPECT_EQ(f->caption, "Arquivo de Remessa");
  EXPECT_EQ(f->DBKLP_Empresa.items, (std::vector<std::string>{"(01) MATRIZ LTDA", "(02) AZUL COMERCIO LTDA"}));
  EXPECT_EQ(f->EmpresaSelecionada(), 1);
  EXPECT_FALSE(f->Main_CDS.Active());
  EXPECT_FALSE(f->B_Novo.enabled);
  EXPECT_FALSE(f->B_Altera.enabled);
  EXPECT_EQ(f->LBL_Banco.caption, "-");
  // The column titles are compared as one list, so an added, removed or reordered column fails
  // here.
  std::vector<std::string> titulos;
  for (const auto& c : f->Grid.columns) titulos.push_back(c.title);
  EXPECT_EQ(titulos, (std::vector<std::string>{"Chave", "Data", "Remessa", "Tipo Remessa", "Títulos", "Arquivo",
                                               "Data Envio", "Usuário"}));
}

TEST_F(ArquivoRemessa, AnAccountTypedByNumberIsLoadedOrRefused) {
  const std::string nao_encontrada =
      "Conta não encontrada ou não pertence a esta empresa, ou não está homologada! Por favor, verifique!";
  // conta is a double so that it compares directly with sequencial_conta_corrente.
  struct Case {
    const char* numero;
    double conta;          // 0: refused
    const char* mensagem;  // null: none
  } cases[] = {
      {"1111", 10, nullptr},
      {"9999", 0, nao_encontrada.c_str()},  // no such account
      {"4444", 0, nao_encontrada.c_str()},  // inactive
      {"5555", 0, nao_encontrada.c_str()},  // company 2's
      {"7777", 0, nao_encontrada.c_str()},  // the branch's: typed numbers look in the company only
      {"", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numero);
    ui_->messages.clear();
    auto f = Tela();
    // Loading 1111 first proves that a refused or empty number also clears an account that was
    // already loaded.
    DigitaConta(*f, "1111");  // an account chosen before
    DigitaConta(*f, c.numero);
    EXPECT_EQ(f->sequencial_conta_corrente, c.conta);
    EXPECT_EQ(f->B_Novo.enabled, c.conta > 0);
    EXPECT_TRUE(c.conta == 0 || f->Main_CDS.Active());
    if (c.mensagem) {
      ASSERT_EQ(ui_->messages.size(), 1u);
      EXPECT_EQ(ui_->messages[0].kind, MessageKind::Error);
      EXPECT_EQ(ui_->messages[0].text, c.mensagem);
      // A refusal empties the edit and puts the focus back on it, so the user can type again at
      // once.
      EXPECT_EQ(f->EDT_ContaCorrente.text(), "");
      EXPECT_EQ(f->ActiveControl(), &f->EDT_ContaCorrente);
    } else {
      EXPECT_TRUE(ui_->messages.empty());
    }
    if (c.conta > 0) {
      EXPECT_EQ(f->codigo_banco, 237);
      EXPECT_EQ(f->LBL_Banco.caption, "237      BANCO BRADESCO S.A.");
      EXPECT_EQ(f->LBL_Agencia.caption, "3381      AG. PAULISTA");
      EXPECT_EQ(f->LBL_NomeConta.caption, "BRADESCO COBRANÇA");
      EXPECT_EQ(f->LBL_DescricaoConta.caption, "1111 - BANCO BRADESCO S.A.");
    } else {
      // Without an account the bank label falls back to "-".
      EXPECT_EQ(f->LBL_Banco.caption, "-");
    }
  }
}

TEST_F(ArquivoRemessa, ADatabaseErrorInTheLookUpClearsTheAccount) {
  auto f = Tela();
  DigitaConta(*f, "1111");
  ASSERT_TRUE(f->Main_CDS.Active());
  // Dropping the agency table makes the next lookup fail inside the database, after 1111 had
  // already loaded the list.
  Sql("DROP TABLE KORAX_FIN.AGENCIA");
  DigitaConta(*f, "2222");
  // The failure leaves the screen as if no account had been chosen: key 0, buttons off, list
  // closed, and a single error message.
  EXPECT_EQ(f->sequencial_conta_corrente, 0);
  EXPECT_FALSE(f->B_Novo.enabled);
  EXPECT_FALSE(f->B_Altera.enabled);
  EXPECT_FALSE(f->Main_CDS.Active());
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].kind, MessageKind::Error);
}

// 3333 belongs to more than one account. The screen warns and then opens the search over that
// number; the search either picks an account (escolhe) or closes without a choice.
TEST_F(ArquivoRemessa, ARepeatedNumberAsksForTheSearchOverJustThatNumber) {
  for (bool escolhe : {true, false}) {
    SCOPED_TRACE(escolhe);
    ui_->messages.clear();
    auto f = Tela();
    // The handler runs when the next TF_PesquisaGlobal7 is shown. Returning without clicking OK
    // leaves the dialog without a choice.
    modal_.Then<framework::TF_PesquisaGlobal7>([&](framework::TF_PesquisaGlobal7& d) {
      EXPECT_EQ(d.cdsMain.RecordCount(), 2);
      EXPECT_EQ(d.query.SQLText().find("3333"), std::string::npos);  // the number is bound, not written
      if (!escolhe) return;
      ASSERT_TRUE(d.cdsMain.Locate("ID", db::Value::Integer(13)));
      d.ClickOn(d.B_OK);
    });
    DigitaConta(*f, "3333");
    EXPECT_EQ(Textos(), std::vector<std::string>{"Existe mais de uma conta com esse número, por favor, use a pesquisa."});
    EXPECT_EQ(ui_->messages[0].kind, MessageKind::Warning);
    // Without a choice, conta_duplicada stays set, the key stays 0 and the edit is left holding a
    // single space.
    EXPECT_EQ(f->conta_duplicada, !escolhe);
    EXPECT_EQ(f->sequencial_conta_corrente, escolhe ? 13 : 0);
    EXPECT_EQ(f->B_Novo.enabled, escolhe);
    EXPECT_EQ(f->EDT_ContaCorrente.text(), escolhe ? "3333" : " ");
    if (escolhe) {
      EXPECT_EQ(f->codigo_banco, 341);
      EXPECT_TRUE(f->Main_CDS.Active());
      // the batch goes to the account chosen, not to the first of that number
      ASSERT_TRUE(NovoLote(*f));
      EXPECT_EQ(Valor("SELECT SEQUENCIAL_CONTA_CORRENTE FROM KORAX_FIN.REMESSA"), 13);
    }
  }
}

// The button search lists the accounts of company 1 and of its branches, so a branch account that
// is refused when typed can still be picked here.
TEST_F(ArquivoRemessa, TheSearchListsTheCompanysAndItsBranchesAccounts) {
  auto f = Tela();
  modal_.Then<framework::TF_PesquisaGlobal7>([&](framework::TF_PesquisaGlobal7& d) {
    std::vector<std::string> ids;
    for (d.cdsMain.First(); !d.cdsMain.Eof(); d.cdsMain.Next()) ids.push_back(d.cdsMain.FieldByName("ID").AsString());
    // The IDs are sorted before comparing because only the set of IDs matters here, not the
    // dialog's order.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"10", "11", "12", "13", "16", "17", "20", "21", "22", "23", "24"}));
    ASSERT_TRUE(d.cdsMain.Locate("ID", db::Value::Integer(16)));
    EXPECT_EQ(d.cdsMain.FieldByName("Tipo Remessa").AsString(), "PlugBoleto Automático");
    ASSERT_TRUE(d.cdsMain.Locate("ID", db::Value::Integer(11)));
    d.ClickOn(d.B_OK);
  });
  f->ClickOn(f->B_Conta);
  EXPECT_EQ(f->sequencial_conta_corrente, 11);
  EXPECT_EQ(f->EDT_ContaCorrente.text(), "2222");
  EXPECT_TRUE(f->Main_CDS.Active());
  // pesquisa_conta is back to false once the search has returned.
  EXPECT_FALSE(f->pesquisa_conta);
}

// Batches of another company or another account are left out, and the rows come in descending key
// order.
TEST_F(ArquivoRemessa, TheListShowsTheAccountsBatchesWithTheirTotals) {
  Lote(500, 1, "08/06/2026 09:00:00");
  Lote(501, 2, "09/06/2026 09:00:00");
  Lote(502, 3, "09/06/2026 09:00:00");
  Lote(503, 9, "09/06/2026 09:00:00", 10, 237, 2);  // company 2's
  Lote(504, 4, "09/06/2026 09:00:00", 11, 341);      // another account
  // The three instructions on batch 501 cover titles 1, 2 and 2, yet TITULOS shows 3: one per
  // instruction, not one per distinct title.
  Instrucao(1, 501, 1);
  Instrucao(2, 501, 2);
  Instrucao(3, 501, 2);
  // A collection-parameters row pointing at batch 500 is what makes REMESSA_PARAMETRO_COBRANCA 1
  // for that batch alone.
  Sql("INSERT INTO KORAX_FIN.PARAMETROS_COBRANCA (ID_PARAMETRO_COBRANCA, SEQUENCIAL_REMESSA) VALUES (1, 500)");
  auto f = Tela();
  DigitaConta(*f, "1111");
  EXPECT_EQ(framework::DisplayRows(f->Main_CDS, {"SEQUENCIAL_REMESSA", "NUMERO_REMESSA", "DESC_TIPO_REMESSA", "TITULOS",
                                                 "VALOR_AGREGADO", "REMESSA_PARAMETRO_COBRANCA", "NUMERO_CONTA",
                                                 "NOME_CONTA_CORRENTE"}),
            (std::vector<std::vector<std::string>>{
                {"502", "3", "Quelvani (Manual)", "0", "0,00", "0", "1111", "BRADESCO COBRANÇA"},
                {"501", "2", "Quelvani (Manual)", "3", "200,50", "0", "1111", "BRADESCO COBRANÇA"},
                {"500", "1", "Quelvani (Manual)", "0", "0,00", "1", "1111", "BRADESCO COBRANÇA"},
            }));
  EXPECT_TRUE(f->B_Altera.enabled);
  EXPECT_TRUE(f->B_Exclui.enabled);
}

// Each bank builds IDENTIFICADOR_REMESSA and IDENTIFICADOR_REMESSA_SEM_EXT from the batch date and
// number in its own format. NUMERACAO_REMESSA_ANUAL = 1 switches to another format, as the paired
// cases for the same bank show.
TEST_F(ArquivoRemessa, FileIdentifiersFollowTheBankAndTheNumbering) {
  struct Case {
    const char* conta;
    int banco, conta_chave, anual;
    const char* data;
    int numero;
    const char* identificador;
    const char* sem_extensao;
  } cases[] = {
      {"7480", 748, 20, 0, "15/10/2026 08:00:00", 7, "O15", "150007"},
      {"7480", 748, 20, 0, "05/03/2026 08:00:00", 7, "305", "050007"},
      {"7480", 748, 20, 1, "15/10/2026 08:00:00", 7, "0007", "0007"},
      {"6230", 623, 21, 0, "03/02/2026 08:00:00", 7, "0302.REM", "030007"},
      {"2222", 341, 11, 0, "03/02/2026 08:00:00", 7, "03020007", "030007"},
      {"2222", 341, 11, 1, "03/02/2026 08:00:00", 12, "0012", "0012"},
      {"7070", 707, 22, 0, "03/02/2026 08:00:00", 7, "03027", "037"},
      {"7070", 707, 22, 1, "03/02/2026 08:00:00", 7, "7", "7"},
      {"3480", 348, 23, 1, "03/02/2026 08:00:00", 7, "0302", "0007"},
  };
  int chave = 600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identificador);
    // Each case starts from an empty REMESSA and sets the annual flag on every account, so the one
    // batch inserted below is the only row listed.
    Sql("DELETE FROM KORAX_FIN.REMESSA");
    Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET NUMERACAO_REMESSA_ANUAL = " + std::to_string(c.anual));
    // chave is incremented before use, so each case's batch has its own key, from 601 onwards.
    Lote(++chave, c.numero, c.data, c.conta_chave, c.banco);
    auto f = Tela();
    DigitaConta(*f, c.conta);
    ASSERT_EQ(f->Main_CDS.RecordCount(), 1);
    EXPECT_EQ(f->Main_CDS.FieldByName("IDENTIFICADOR_REMESSA").AsString(), c.identificador);
    EXPECT_EQ(f->Main_CDS.FieldByName("IDENTIFICADOR_REMESSA_SEM_EXT").AsString(), c.sem_extensao);
  }
}

// Company 1 on account 10 holds numbers 1 to 3. The higher numbers of company 2 and of account 11
// must not count, so the new batch is 3 + 1 = 4.
TEST_F(ArquivoRemessa, ANewBatchTakesTheNextNumberOfItsCompanyAndAccount) {
  Lote(500, 1, "01/06/2026 09:00:00");
  Lote(501, 2, "02/06/2026 09:00:00");
  Lote(502, 3, "03/06/2026 09:00:00");
  Lote(503, 9, "03/06/2026 09:00:00", 10, 237, 2);  // company 2's numbers are its own
  Lote(504, 7, "03/06/2026 09:00:00", 11, 341);      // and so are another account's
  Instrucao(1, 501);
  auto f = Tela();
  DigitaConta(*f, "1111");
  ASSERT_TRUE(NovoLote(*f));
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(f->numero_remessa, 4);
  // The new row is the only one with a key below the hand-inserted keys 500 onwards, so this query
  // finds exactly that row.
  db::Query q(s_.database().owner(),
              "SELECT SEQUENCIAL_REMESSA, CODIGO_EMPRESA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, DATA, NUMERO_REMESSA "
              "FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA < 500");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  EXPECT_EQ(q.FieldByName("SEQUENCIAL_REMESSA").AsInteger(), 1);  // KORAX_FIN.SQ_REMESSA
  EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("CODIGO_BANCO").AsInteger(), 237);
  EXPECT_EQ(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsInteger(), 10);
  // DATA equals kAgora, the instant both clocks hold in this test.
  EXPECT_EQ(q.FieldByName("DATA").AsDateTime(), kAgora);
  EXPECT_EQ(q.FieldByName("NUMERO_REMESSA").AsInteger(), 4);
  // Posting also records the batch's bank as company 1's default bank, while company 2's default
  // stays at 1.
  EXPECT_EQ(Valor("SELECT BANCO_PADRAO FROM KORAX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1"), 237);
  EXPECT_EQ(Valor("SELECT BANCO_PADRAO FROM KORAX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 2"), 1);

  // deleting the top batches: the next one is numbered after what remains
  for (int chave : {1, 502}) {
    // The new batch (key 1, number 4) and batch 502 (number 3) are deleted, each after a Yes to
    // the confirmation.
    ASSERT_TRUE(f->Main_CDS.Locate("SEQUENCIAL_REMESSA", db::Value::Integer(chave)));
    ui_->Answer(ModalResult::Yes);
    EXPECT_TRUE(f->ClickOn(f->B_Exclui));
  }
  ASSERT_TRUE(NovoLote(*f));
  // The highest number left is 2, so the next post takes 3, and its key is the sequence's next
  // value, 2.
  EXPECT_EQ(f->numero_remessa, 3);
  EXPECT_EQ(Valor("SELECT NUMERO_REMESSA FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = 2"), 3);

  // an account without batches starts at 1
  DigitaConta(*f, "7480");
  // Account 7480 has no batches, so its first batch is numbered 1.
  ASSERT_TRUE(NovoLote(*f));
  EXPECT_EQ(f->numero_remessa, 1);
}

// A freshly posted batch gets an identifier built from the date 10/06/2026 in its bank's format.
// With mesma_data, a batch of bank 237 on account 11 at exactly kAgora exists first, and 1111's
// new batch then gets the shorter identifier.
TEST_F(ArquivoRemessa, APostedBatchGetsTheIdentifierOfItsDate) {
  struct Case {
    const char* conta;
    bool mesma_data;  // a batch of that bank already has exactly this DATA
    const char* identificador;
  } cases[] = {
      {"7480", false, "610"}, {"3290", false, "10062026001"}, {"7070", false, "10061"},
      {"1111", false, "1006001"}, {"1111", true, "1006"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identificador);
    // Each case starts from an empty REMESSA, so the numbering and the same-date check see only
    // what the case adds.
    Sql("DELETE FROM KORAX_FIN.REMESSA");
    if (c.mesma_data) Lote(900, 1, "10/06/2026 14:30:00", 11, 237);
    auto f = Tela();
    DigitaConta(*f, c.conta);
    ASSERT_TRUE(NovoLote(*f));
    EXPECT_EQ(f->Main_CDS.FieldByName("IDENTIFICADOR_REMESSA").AsString(), c.identificador);
  }
}

TEST_F(ArquivoRemessa, NewRefusesWhatItCannotNumber) {
  auto f = Tela();
  // no account typed
  EXPECT_FALSE(f->B_Novo.enabled);
  // Enabling the button by hand reaches the handler's own check, which must refuse with an error
  // by itself.
  f->B_Novo.enabled = true;  // as the short-cut would reach it before any account
  EXPECT_FALSE(NovoLote(*f));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].kind, MessageKind::Error);
  EXPECT_EQ(ui_->messages[0].title, "Atenção");
  EXPECT_EQ(ui_->messages[0].text, "É Obrigatório informar a conta corrente para gerar uma nova remessa.");

  // the PlugBoleto account goes to the wizard and creates no row here
  int assistente = 0;
  // AssistentePlugBoleto is set to a counter, so the test sees that the wizard path runs once and
  // the dataset returns to Browse.
  f->AssistentePlugBoleto = [&] { ++assistente; };
  DigitaConta(*f, "6666");
  EXPECT_FALSE(NovoLote(*f));
  EXPECT_EQ(assistente, 1);
  EXPECT_EQ(f->Main_CDS.State(), framework::TDataSetState::Browse);

  // the account's number changed under a pending row: the post is refused and nothing changes
  ui_->messages.clear();
  DigitaConta(*f, "1111");
  ASSERT_TRUE(f->ClickOn(f->B_Novo));
  // The edit now names account 2222 of bank 341, while the pending row was opened for 1111 of bank
  // 237. The post must notice the mismatch.
  f->EDT_ContaCorrente.SetText("2222");  // Itaú's number, but the row is Bradesco's
  EXPECT_FALSE(framework::DispatchUserEvent([&] { f->DataControl.Post(); }));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].title, ".:: Advertência ::.");
  EXPECT_EQ(ui_->messages[0].text, "Conta Corrente não informada ou inválida para o banco informado !");
  // Nothing is written: there is no batch, and company 1's default bank is still 1.
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX_FIN.REMESSA"), 0);
  EXPECT_EQ(Valor("SELECT BANCO_PADRAO FROM KORAX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1"), 1);
}

TEST_F(ArquivoRemessa, ABatchWithInstructionsIsNotDeleted) {
  Lote(500, 1, "01/06/2026 09:00:00");
  Instrucao(1, 500);
  auto f = Tela();
  DigitaConta(*f, "1111");
  // The first answer confirms the delete. The refusal that follows is a second message, an error,
  // and the row stays both in the table and in the dataset.
  ui_->Answer(ModalResult::Yes);  // "Deseja excluir registro?"
  f->ClickOn(f->B_Exclui);
  EXPECT_EQ(Textos(), (std::vector<std::string>{"Deseja excluir registro?",
                                                "Não é possível excluir esta Remessa pois existem instruções "
                                                "adicionadas.\r\nExclua as instruções para continuar."}));
  EXPECT_EQ(ui_->messages[1].kind, MessageKind::Error);
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX_FIN.REMESSA"), 1);
  EXPECT_EQ(f->Main_CDS.RecordCount(), 1);
  // ChangeCount 0 shows the deletion was undone in the dataset rather than left pending.
  EXPECT_EQ(f->Main_CDS.ChangeCount(), 0);
}

// Searching the list deletes the batches dated today (10/06/2026) that have neither instructions
// nor collection parameters. Older empty batches are kept.
TEST_F(ArquivoRemessa, TheSearchDropsOnlyTodaysEmptyBatches) {
  Lote(500, 1, "09/06/2026 18:00:00");  // yesterday's, empty: kept
  Lote(501, 2, "10/06/2026 08:00:00");  // today's, empty: dropped
  Lote(502, 3, "10/06/2026 09:00:00");  // today's, with an instruction
  Lote(503, 4, "10/06/2026 10:00:00");  // today's, with collection parameters
  Instrucao(1, 502);
  Sql("INSERT INTO KORAX_FIN.PARAMETROS_COBRANCA (ID_PARAMETRO_COBRANCA, SEQUENCIAL_REMESSA) VALUES (1, 503)");
  auto f = Tela();
  DigitaConta(*f, "1111");
  EXPECT_EQ(framework::DisplayRows(f->Main_CDS, {"SEQUENCIAL_REMESSA"}),
            (std::vector<std::vector<std::string>>{{"503"}, {"502"}, {"500"}}));
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX_FIN.REMESSA"), 3);
  // The clean-up leaves KORAX.CLAUSULA_IN with no rows.
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.CLAUSULA_IN"), 0);

  // the list search is the button too; an empty account is told
  f->EDT_ContaCorrente.SetText("");
  // B_Localiza runs the same search. With the edit empty, it only tells the user to enter an
  // account.
  f->ClickOn(f->B_Localiza);
  EXPECT_EQ(Textos(), std::vector<std::string>{"Informe uma conta corrente!"});
}

// Opened modally, Ex_F_ArquivoRemessa first compares the local and server clocks. It shows the
// screen only when they differ by at most 0.125 day (three hours); one second more gives an
// Ok-only warning and no screen.
TEST_F(ArquivoRemessa, TheHostsExportChecksTheClocksOnlyWhenModal) {
  const double um_segundo = 1.0 / 86400;
  struct Case {
    double diferenca;  // local minus server
    bool mostra;
  } cases[] = {
      {0, true}, {0.125, true}, {-0.125, true}, {0.125 + um_segundo, false}, {-0.125 - um_segundo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diferenca);
    ui_->messages.clear();
    // local_ is set before the call because the lambda passed to Ex_F_ArquivoRemessa reads it.
    local_ = servidor_ + c.diferenca;
    int mostradas = 0;
    if (c.mostra) modal_.Then<TF_ArquivoRemessa>([&](TF_ArquivoRemessa& f) {
      ++mostradas;
      // While the screen is shown modally, the global F_ArquivoRemessa points at it.
      EXPECT_EQ(F_ArquivoRemessa, &f);
    });
    Ex_F_ArquivoRemessa(true, [this] { return local_; });
    EXPECT_EQ(mostradas, c.mostra ? 1 : 0);
    // After the call returns the global is null, whether the screen was shown or refused.
    EXPECT_EQ(F_ArquivoRemessa, nullptr);  // freed either way
    if (c.mostra) {
      EXPECT_TRUE(ui_->messages.empty());
    } else {
      ASSERT_EQ(ui_->messages.size(), 1u);
      EXPECT_EQ(ui_->messages[0].kind, MessageKind::Warning);
      EXPECT_EQ(ui_->messages[0].buttons, std::vector<ModalResult>{ModalResult::Ok});
      EXPECT_EQ(ui_->messages[0].text, "Data/hora do servidor é muito diferente do computador local.");
    }
  }

  // non-modal: no check, and each call leaves a screen of its own
  ui_->messages.clear();
  // A whole day of difference still opens the screen here, since the non-modal path does no clock
  // check.
  local_ = servidor_ + 1;
  Ex_F_ArquivoRemessa(false, [this] { return local_; });
  TF_ArquivoRemessa* primeira = F_ArquivoRemessa;
  Ex_F_ArquivoRemessa(false, [this] { return local_; });
  TF_ArquivoRemessa* segunda = F_ArquivoRemessa;
  ASSERT_NE(primeira, nullptr);
  EXPECT_NE(primeira, segunda);
  EXPECT_TRUE(primeira->Showing());
  EXPECT_TRUE(segunda->Showing());
  // Non-modal screens are owned by the Application, and the global follows the newest one.
  EXPECT_EQ(segunda->owner(), &framework::Application());
  EXPECT_TRUE(ui_->messages.empty());
  // Freeing the older screen leaves the global on the newer one; freeing the newer one clears it.
  framework::Application().Free(primeira);
  EXPECT_EQ(F_ArquivoRemessa, segunda);
  framework::Application().Free(segunda);
  EXPECT_EQ(F_ArquivoRemessa, nullptr);
}

// RelogiosConferem accepts a difference of exactly 0.125 day in either direction and refuses
// 0.1251.
TEST(ArquivoRemessaRelogios, AreAtMostThreeHoursApart) {
  EXPECT_TRUE(RelogiosConferem(46000.5, 46000.5 + 0.125));
  EXPECT_TRUE(RelogiosConferem(46000.5, 46000.5 - 0.125));
  EXPECT_FALSE(RelogiosConferem(46000.5, 46000.5 + 0.1251));
  EXPECT_FALSE(RelogiosConferem(46000.5, 46000.5 - 0.1251));
}

}  // namespace
}  // namespace cobranca::remessa
