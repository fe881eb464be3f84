// The homologation key: its composition, the check over a batch's rows, the key
// store and the refusal of collection kinds without a homologation record.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "db/query.h"
#include "framework/user_interaction.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "remessa/homologacao_remessa.h"
#include "session/cipher.h"
#include "session/global_library.h"
#include "session/homologacao.h"
#include "support/fixtures.h"
#include "support/test_database.h"

namespace cobranca {
namespace {

using framework::MessageKind;
using framework::ModalResult;
using framework::SilentAbort;
using remessa::TF_ArquivoRemessaDetalhe;

struct Divergencia {
  int64_t conta, especie, titulo;
  std::string campo, antigo, novo;
  bool operator==(const Divergencia&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Divergencia& d) {
  return os << "{" << d.conta << ", " << d.especie << ", " << d.titulo << ", " << d.campo << ", " << d.antigo << ", "
            << d.novo << "}";
}

// The batch of remessa_basica.sql (batch 10, bank 237, account 5, titles 100 to 102)
// with homologacao_basica.sql on top: kind 1 of account 5 is in homologation.
class Homologacao : public ::testing::Test {
 protected:
  void SetUp() override {
    session::Global_Library->settings.Set(session::kCipherKeySetting, session::NovaChaveCifra());
    conn().ExecuteScript(testing::ReadFixture("remessa_basica.sql"));
    conn().ExecuteScript(testing::ReadFixture("homologacao_basica.sql"));
    ui_->AnswerAllMessages(ModalResult::Ok);
  }

  db::Connection& conn() { return session_.conn(); }
  void Exec(const std::string& sql) { db::Query(conn(), sql).ExecSQL(); }

  // The batch opened as the driver opens it before the check.
  TF_ArquivoRemessaDetalhe& Form() {
    form_.AbreRemessa(237, 10);
    form_.Q_Banco.Close();
    form_.Q_Banco.ParamByName("CODIGO_BANCO").SetFloat(237);
    form_.Q_Banco.ParamByName("SEQUENCIAL_CONTA").SetFloat(5);
    form_.Q_Banco.Open();
    return form_;
  }

  // The titles of the rows, in row order.
  std::vector<int64_t> TitlesInRowOrder() {
    std::vector<int64_t> titles;
    db::Query& q = Form().qryRemessaCNAB400;
    for (q.First(); !q.Eof(); q.Next()) titles.push_back(q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger());
    return titles;
  }

  void SetKind(int64_t title, int kind) {
    db::Query q(conn(), "UPDATE KORAX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = :K WHERE SEQUENCIAL_TITULO_RECEBER = :T");
    q.ParamByName("K").SetInteger(kind);
    q.ParamByName("T").SetInteger(title);
    q.ExecSQL();
  }

  void AddRecord(int id, int account, int kind, const char* homologado, const char* versao) {
    db::Query q(conn(),
                "INSERT INTO KORAX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, SEQUENCIAL_CONTA_CORRENTE, "
                "ID_ESPECIE_COBRANCA, HOMOLOGADO, VERSAO_CHAVE_REMESSA_RET) VALUES (:ID, :C, :K, :H, :V)");
    q.ParamByName("ID").SetInteger(id);
    q.ParamByName("C").SetInteger(account);
    q.ParamByName("K").SetInteger(kind);
    if (homologado) q.ParamByName("H").SetText(homologado); else q.ParamByName("H").Clear();
    if (versao) q.ParamByName("V").SetText(versao); else q.ParamByName("V").Clear();
    q.ExecSQL();
  }

  // One column of a homologation record, "<null>" when null.
  std::string RecordColumn(int id, const std::string& column) {
    db::Query q(conn(), "SELECT " + column + " FROM KORAX_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = :ID");
    q.ParamByName("ID").SetInteger(id);
    q.Open();
    return q.Fields(0).IsNull() ? "<null>" : q.Fields(0).AsString();
  }

  std::vector<Divergencia> Divergencias() {
    db::Query q(conn(),
                "SELECT SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, "
                "VALOR_ANTIGO, VALOR_NOVO FROM KORAX_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO ORDER BY CAMPO_ALTERADO");
    q.Open();
    std::vector<Divergencia> out;
    for (; !q.Eof(); q.Next())
      out.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsString(),
                     q.Fields(4).AsString(), q.Fields(5).AsString()});
    return out;
  }

  // The kinds of the history rows, in the order they were written.
  std::vector<int64_t> HistoryKinds() {
    db::Query q(conn(), "SELECT ID_ESPECIE_COBRANCA FROM KORAX_FIN.HISTORICO_HOMOLOGACAO ORDER BY ID_HISTORICO_HOMOLOGACAO");
    q.Open();
    std::vector<int64_t> kinds;
    for (; !q.Eof(); q.Next()) kinds.push_back(q.Fields(0).AsInteger());
    return kinds;
  }

  size_t Warnings(const std::string& text) {
    size_t n = 0;
    for (const auto& m : ui_->messages) n += m.text == text;
    return n;
  }

  // The account's first file goes out in homologation; then the bank approves it.
  void Approve() {
    remessa::VerificaHomologacao(Form());
    Exec("UPDATE KORAX_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1 WHERE ID_HOMOLOGACAO_BOLETO = 1");
    ui_->messages.clear();
  }

  testing::TestSession session_;
  framework::ScopedScriptedUI ui_;
  TF_ArquivoRemessaDetalhe form_;
};

constexpr const char* kEmHomologacao = "ATENÇÃO! Conta Corrente em Homologação!";

TEST_F(Homologacao, KeyHoldsThe76ValuesInTableOrder) {
  TF_ArquivoRemessaDetalhe& f = Form();
  std::vector<std::string> values =
      session::SeparaTexto(remessa::MontaChaveHomologacao(f.qryRemessaCNAB400, f.Q_Banco), '|');
  ASSERT_EQ(values.size(), 76u);
  struct Case {
    int position;  // 1-based, as the table counts
    const char* label;
    const char* value;
  } cases[] = {
      {1, "Código Cedente", ""},  // null
      {20, "Conta Corrente", "0012345"},
      {23, "Código Empresa Banco", "00000000000004567891"},
      {30, "Carteira", "1"},
      {31, "Carteira Impressão", "09"},
      {40, "Dias Protesto", "5"},
      {54, "Banco Remessa", "237"},
      {60, "Leiaute Remessa", "2"},
      {62, "Leiaute Remessa Arquivo", "CNAB400"},
      {63, "Comando Remessa", "ex_gera_remessa_cobranca_bradesco"},
      {64, "Prefixo Remessa", "CX"},  // the account's, trimmed, over the bank's
      {66, "Extensão Remessa", "REM"},
      {68, "Reinicia Numeração Remessa Anualmente", ""},
      {76, "Extensão Retorno", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(remessa::kCamposChaveHomologacao[c.position - 1].rotulo, std::string(c.label));
    EXPECT_EQ(values[c.position - 1], c.value);
  }
}

TEST_F(Homologacao, AnErrorReadingTheValuesIsShownAndAbandonsSilently) {
  TF_ArquivoRemessaDetalhe& f = Form();
  db::Query not_the_bank(conn(), "SELECT 1 X FROM DUAL");
  not_the_bank.Open();
  EXPECT_THROW(remessa::MontaChaveHomologacao(f.qryRemessaCNAB400, not_the_bank), SilentAbort);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].kind, MessageKind::Error);
  EXPECT_EQ(ui_->messages[0].title, ".:: Erro ::.");
  EXPECT_NE(ui_->messages[0].text.find("LAYOUT_ARQUIVO_REMESSA"), std::string::npos) << ui_->messages[0].text;

  ui_->messages.clear();
  EXPECT_THROW(remessa::ComparaChaveHomologacao({"a"}, {"b"}), SilentAbort);  // fewer than 76 values
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].title, ".:: Erro ::.");
}

TEST_F(Homologacao, InHomologationTheKeyIsStoredWithItsHistoryAndAWarning) {
  TF_ArquivoRemessaDetalhe& f = Form();
  std::vector<int64_t> titles = TitlesInRowOrder();
  f.qryRemessaCNAB400.Next();  // the check must not depend on where the cursor was
  f.V_DivergenciaChaveHomologacao = true;

  remessa::VerificaHomologacao(f);

  EXPECT_EQ(f.qryRemessaCNAB400.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger(), titles[0]);
  EXPECT_FALSE(f.V_DivergenciaChaveHomologacao);
  EXPECT_FALSE(session::ExisteDivergenciaHomologacao());
  std::string plain = remessa::MontaChaveHomologacao(f.qryRemessaCNAB400, f.Q_Banco);
  std::string stored = RecordColumn(1, "CHAVE_REMESSA_RETORNO");
  EXPECT_NE(stored, plain);
  EXPECT_EQ(session::CriptografaTexto("D", stored), plain);
  EXPECT_EQ(RecordColumn(1, "HOMOLOGADO"), "0");
  EXPECT_EQ(RecordColumn(1, "USUARIO_CHAVE_REMESSA_RET"), "TESTE");
  EXPECT_EQ(RecordColumn(1, "VERSAO_CHAVE_REMESSA_RET"), "1");
  EXPECT_NE(RecordColumn(1, "DATA_CHAVE_REMESSA_RET"), "<null>");

  db::Query h(conn(), "SELECT * FROM KORAX_FIN.HISTORICO_HOMOLOGACAO");
  h.Open();
  ASSERT_EQ(h.RecordCount(), 1u);  // three rows of one pair: one store
  EXPECT_EQ(h.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsInteger(), 5);
  EXPECT_EQ(h.FieldByName("ID_ESPECIE_COBRANCA").AsInteger(), 1);
  EXPECT_EQ(h.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger(), titles[0]);
  EXPECT_EQ(h.FieldByName("SEQUENCIAL_REMESSA").AsInteger(), 10);
  EXPECT_EQ(h.FieldByName("TIPO").AsString(), "R");
  EXPECT_EQ(h.FieldByName("USUARIO").AsString(), "TESTE");
  EXPECT_EQ(h.FieldByName("DATA").AsString(), RecordColumn(1, "DATA_CHAVE_REMESSA_RET"));

  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(ui_->messages[0].title, ".:: Advertência ::.");
  EXPECT_EQ(ui_->messages[0].text, kEmHomologacao);
}

TEST_F(Homologacao, ConsecutiveRowsOfAPairAreCheckedOnceAndTheCheckStopsAtAPairWithoutRecord) {
  AddRecord(3, 5, 3, "0", "1");  // kind 2 has no record
  std::vector<int64_t> titles = TitlesInRowOrder();
  ASSERT_EQ(titles.size(), 3u);
  struct Case {
    std::array<int, 3> kinds;  // of the rows, in row order
    std::vector<int64_t> stored;
  } cases[] = {
      {{1, 1, 1}, {1}},
      {{1, 3, 1}, {1, 3, 1}},  // the same pair again, but not consecutive
      {{1, 3, 3}, {1, 3}},
      {{1, 2, 3}, {1}},  // kind 3 comes after the stop
      {{2, 1, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.kinds));
    Exec("DELETE KORAX_FIN.HISTORICO_HOMOLOGACAO");
    Exec("UPDATE KORAX_FIN.HOMOLOGACAO_BOLETO SET CHAVE_REMESSA_RETORNO = NULL");
    ui_->messages.clear();
    for (size_t i = 0; i < 3; ++i) SetKind(titles[i], c.kinds[i]);
    TF_ArquivoRemessaDetalhe& f = Form();
    f.qryRemessaCNAB400.Next();
    f.qryRemessaCNAB400.Next();

    remessa::VerificaHomologacao(f);

    EXPECT_EQ(HistoryKinds(), c.stored);
    EXPECT_EQ(Warnings(kEmHomologacao), c.stored.size());
    EXPECT_EQ(RecordColumn(3, "CHAVE_REMESSA_RETORNO") != "<null>",
              std::find(c.stored.begin(), c.stored.end(), 3) != c.stored.end());
    EXPECT_EQ(f.qryRemessaCNAB400.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger(), titles[0]);
  }
}

TEST_F(Homologacao, AnUnchangedApprovedKeyPasses) {
  Approve();
  TF_ArquivoRemessaDetalhe& f = Form();
  remessa::VerificaHomologacao(f);
  EXPECT_FALSE(session::ExisteDivergenciaHomologacao());
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(HistoryKinds().size(), 1u);  // approved: compared, not stored again
}

TEST_F(Homologacao, AChangedWalletGivesExactlyOneCarteiraDivergence) {
  Approve();
  int64_t first_title = TitlesInRowOrder()[0];
  Exec("UPDATE KORAX_FIN.ESPECIE_COBRANCA SET CODIGO_CARTEIRA = 2 WHERE ID_ESPECIE_COBRANCA = 1");

  remessa::VerificaHomologacao(Form());

  EXPECT_TRUE(session::ExisteDivergenciaHomologacao());
  EXPECT_EQ(Divergencias(), (std::vector<Divergencia>{{5, 1, first_title, "Carteira", "1", "2"}}));
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(Homologacao, ASeparatorInsideAValueGivesTheCountDivergenceAndItsWarning) {
  Approve();
  int64_t first_title = TitlesInRowOrder()[0];
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET NOME_EMPRESA_MAE = 'MATRIZ|FILIAL' WHERE SEQUENCIAL_CONTA_CORRENTE = 5");

  remessa::VerificaHomologacao(Form());

  EXPECT_EQ(Divergencias(), (std::vector<Divergencia>{{5, 1, first_title,
                                                       "ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE", "75",
                                                       "76"}}));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(ui_->messages[0].title, ".:: Erro ::.");
  EXPECT_EQ(ui_->messages[0].text, "Houve Alteração na quantidade de registro que compõem a chave de homologação!");
}

TEST_F(Homologacao, EveryCheckStartsWithAnEmptyDivergenceTable) {
  Approve();
  Exec("UPDATE KORAX_FIN.ESPECIE_COBRANCA SET CODIGO_CARTEIRA = 2 WHERE ID_ESPECIE_COBRANCA = 1");
  remessa::VerificaHomologacao(Form());
  ASSERT_TRUE(session::ExisteDivergenciaHomologacao());
  Exec("UPDATE KORAX_FIN.ESPECIE_COBRANCA SET CODIGO_CARTEIRA = 1 WHERE ID_ESPECIE_COBRANCA = 1");
  remessa::VerificaHomologacao(Form());
  EXPECT_FALSE(session::ExisteDivergenciaHomologacao());

  session::GravaDivergenciaHomologacao("Carteira", "1", "2");
  EXPECT_TRUE(session::ExisteDivergenciaHomologacao());
  session::LimpaDivergenciaHomologacao();
  EXPECT_FALSE(session::ExisteDivergenciaHomologacao());
}

TEST_F(Homologacao, TheKeyStoreSetsANullHomologadoToZeroAndLeavesOtherValues) {
  struct Case {
    const char* homologado;  // null: nullptr
    const char* versao;
    const char* homologado_after;
    const char* versao_after;
  } cases[] = {
      {nullptr, nullptr, "0", "1"},
      {"0", "1", "0", "1"},
      {"1", "1", "1", "1"},
      {"0", "3", "0", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.homologado ? c.homologado : "null");
    Exec("DELETE KORAX_FIN.HOMOLOGACAO_BOLETO");
    AddRecord(1, 5, 1, c.homologado, c.versao);
    session::HomologacaoBoletoAtual = session::CarregaHomologacao(5, 1);
    EXPECT_EQ(session::HomologacaoBoletoAtual.Homologado, c.homologado ? c.homologado : "");
    session::HomologacaoBoletoAtual.Sequencial_titulo_receber = 100;
    session::HomologacaoBoletoAtual.Sequencial_remessa = 10;

    session::GravaChaveHomologacao("00ABCD");

    EXPECT_EQ(RecordColumn(1, "HOMOLOGADO"), c.homologado_after);
    EXPECT_EQ(RecordColumn(1, "VERSAO_CHAVE_REMESSA_RET"), c.versao_after);
    EXPECT_EQ(RecordColumn(1, "CHAVE_REMESSA_RETORNO"), "00ABCD");
  }
  EXPECT_EQ(HistoryKinds().size(), 4u);
}

TEST_F(Homologacao, ANullHomologadoEntersHomologationOnTheFirstFile) {
  Exec("UPDATE KORAX_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = NULL, VERSAO_CHAVE_REMESSA_RET = NULL");
  remessa::VerificaHomologacao(Form());
  EXPECT_EQ(RecordColumn(1, "HOMOLOGADO"), "0");
  EXPECT_EQ(RecordColumn(1, "VERSAO_CHAVE_REMESSA_RET"), "1");
  EXPECT_EQ(Warnings(kEmHomologacao), 1u);
}

TEST_F(Homologacao, AKeyOfAnUnknownVersionIsNeverOverwrittenWithAnotherPairsKey) {
  AddRecord(3, 5, 3, "0", "2");
  std::vector<int64_t> titles = TitlesInRowOrder();
  SetKind(titles[1], 3);
  SetKind(titles[2], 3);

  remessa::VerificaHomologacao(Form());

  EXPECT_NE(RecordColumn(1, "CHAVE_REMESSA_RETORNO"), "<null>");
  EXPECT_EQ(RecordColumn(3, "CHAVE_REMESSA_RETORNO"), "<null>");
  EXPECT_EQ(RecordColumn(3, "VERSAO_CHAVE_REMESSA_RET"), "2");
  EXPECT_EQ(HistoryKinds(), std::vector<int64_t>{1});
  EXPECT_EQ(Warnings(kEmHomologacao), 2u);  // both pairs are in homologation
}

TEST_F(Homologacao, AStoredKeyThatIsNotACipherTextRefusesTheBatch) {
  int64_t first_title = TitlesInRowOrder()[0];
  for (const char* bad : {"ZZZZ", "0A1", "7", "00 60"}) {
    SCOPED_TRACE(bad);
    db::Query q(conn(), "UPDATE KORAX_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1, CHAVE_REMESSA_RETORNO = :C");
    q.ParamByName("C").SetText(bad);
    q.ExecSQL();
    ui_->messages.clear();
    TF_ArquivoRemessaDetalhe& f = Form();
    f.qryRemessaCNAB400.Next();

    EXPECT_THROW(remessa::VerificaHomologacao(f), SilentAbort);

    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui_->messages[0].title, ".:: Erro ::.");
    EXPECT_NE(ui_->messages[0].text.find("Conta Corrente 5 e a Espécie de Cobrança 1"), std::string::npos)
        << ui_->messages[0].text;
    EXPECT_NE(ui_->messages[0].text.find("Não é possível gerar a remessa!"), std::string::npos);
    EXPECT_EQ(f.qryRemessaCNAB400.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger(), first_title);
  }
}

TEST_F(Homologacao, AnErrorBuildingTheKeyLeavesTheRowsOnTheirFirstRow) {
  TF_ArquivoRemessaDetalhe& f = Form();
  int64_t first_title = f.qryRemessaCNAB400.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger();
  f.Q_Banco.Close();  // the driver did not open the bank configuration
  f.qryRemessaCNAB400.Next();

  EXPECT_THROW(remessa::VerificaHomologacao(f), SilentAbort);

  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].title, ".:: Erro ::.");
  EXPECT_EQ(f.qryRemessaCNAB400.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger(), first_title);
  EXPECT_EQ(RecordColumn(1, "CHAVE_REMESSA_RETORNO"), "<null>");
}

TEST_F(Homologacao, TitlesOfKindsWithoutARecordAreRefusedAndTheirRowsMarked) {
  SetKind(101, 2);
  SetKind(102, 3);
  TF_ArquivoRemessaDetalhe& f = Form();
  f.sequencial_remessa_atual = 10;
  for (double key : {1000, 1001, 1002}) f.CDS_InstrucaoTitulo.rows.push_back({key, "Não Envio  "});

  EXPECT_TRUE(remessa::VerificaEspecieNaoHomologada(f));

  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(ui_->messages[0].title, ".:: Advertência ::.");
  EXPECT_EQ(ui_->messages[0].text,
            "Não foi possível Gerar a Remessa porque ela contém títulos da Espécie de Cobrança \r"
            "2 - COBRANÇA SIMPLES\r3 - COBRANÇA DESCONTADA,\r"
            "não homologada para esta Conta Corrente! Por favor, exclua os títulos destacados em vermelho ou verifique\r"
            "os Parametros de Cobrança!");
  EXPECT_EQ(f.CDS_InstrucaoTitulo.rows[0].SITUACAO, "Não Envio  ");
  EXPECT_EQ(f.CDS_InstrucaoTitulo.rows[1].SITUACAO, "Advertência");
  EXPECT_EQ(f.CDS_InstrucaoTitulo.rows[2].SITUACAO, "Advertência");
}

TEST_F(Homologacao, AKindIsListedOnceAndOnlyTitlesThatCountAreChecked) {
  struct Case {
    const char* name;
    std::vector<std::string> setup;
    bool refused;
    std::string list;
  } cases[] = {
      {"every title of a homologated kind", {}, false, ""},
      {"two titles of one kind", {"UPDATE KORAX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2 "
                                  "WHERE SEQUENCIAL_TITULO_RECEBER IN (101, 102)"},
       true, "2 - COBRANÇA SIMPLES"},
      {"a title outside the check", {"UPDATE KORAX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2, HOMOLOGACAO = 1 "
                                     "WHERE SEQUENCIAL_TITULO_RECEBER = 101",
                                     "UPDATE KORAX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 3, HOMOLOGACAO = NULL "
                                     "WHERE SEQUENCIAL_TITULO_RECEBER = 102"},
       false, ""},
      {"the correspondent account's record counts",
       {"UPDATE KORAX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2, SEQ_CONTA_CORRESPONDENTE = 6 "
        "WHERE SEQUENCIAL_TITULO_RECEBER = 101",
        "INSERT INTO KORAX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, SEQUENCIAL_CONTA_CORRENTE, "
        "ID_ESPECIE_COBRANCA, HOMOLOGADO) VALUES (6, 6, 2, 1)",
        "UPDATE KORAX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 102"},
       true, "2 - COBRANÇA SIMPLES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 1, HOMOLOGACAO = 0, SEQ_CONTA_CORRESPONDENTE = NULL");
    Exec("DELETE KORAX_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO <> 1");
    for (const std::string& sql : c.setup) Exec(sql);
    ui_->messages.clear();
    TF_ArquivoRemessaDetalhe form(conn());
    form.sequencial_remessa_atual = 10;

    EXPECT_EQ(remessa::VerificaEspecieNaoHomologada(form), c.refused);

    if (!c.refused) {
      EXPECT_TRUE(ui_->messages.empty());
      continue;
    }
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_NE(ui_->messages[0].text.find("Cobrança \r" + c.list + ",\r"), std::string::npos) << ui_->messages[0].text;
  }
}

// The demo's approved account: its key is stored when the demo is created, and a
// new batch with the same parametrisation passes.
TEST(HomologacaoDemo, TheApprovedDemoKeyIsStoredOnceAndANewBatchPassesIt) {
  testing::TestSession s(true);
  session::Global_Library->settings.Set(session::kCipherKeySetting, session::NovaChaveCifra());
  framework::ScopedScriptedUI ui;
  ui->AnswerAllMessages(ModalResult::Ok);

  EXPECT_EQ(remessa::GravaChavesHomologadasSemChave(), 1);
  EXPECT_EQ(remessa::GravaChavesHomologadasSemChave(), 0);  // it has one now

  auto run = [&](int64_t batch, int64_t account, int64_t instruction) {
    db::Query add(s.conn(),
                  "INSERT INTO KORAX_FIN.REMESSA (SEQUENCIAL_REMESSA, CODIGO_EMPRESA, CODIGO_BANCO, "
                  "SEQUENCIAL_CONTA_CORRENTE, DATA, NUMERO_REMESSA) VALUES (:R, 1, 237, :C, SYSDATE, 2)");
    add.ParamByName("R").SetInteger(batch);
    add.ParamByName("C").SetInteger(account);
    add.ExecSQL();
    db::Query move(s.conn(), "UPDATE KORAX_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_REMESSA = :R "
                             "WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :I");
    move.ParamByName("R").SetInteger(batch);
    move.ParamByName("I").SetInteger(instruction);
    move.ExecSQL();
    TF_ArquivoRemessaDetalhe form;
    form.sequencial_remessa_atual = static_cast<double>(batch);
    EXPECT_FALSE(remessa::VerificaEspecieNaoHomologada(form));
    form.AbreRemessa(237, static_cast<double>(batch));
    form.Q_Banco.ParamByName("CODIGO_BANCO").SetFloat(237);
    form.Q_Banco.ParamByName("SEQUENCIAL_CONTA").SetFloat(static_cast<double>(account));
    form.Q_Banco.Open();
    ui->messages.clear();
    remessa::VerificaHomologacao(form);
  };

  run(9401, 401, 402);  // the approved account
  EXPECT_FALSE(session::ExisteDivergenciaHomologacao());
  EXPECT_TRUE(ui->messages.empty());

  run(9402, 402, 403);  // the account in homologation
  EXPECT_FALSE(session::ExisteDivergenciaHomologacao());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, kEmHomologacao);
  db::Query h(s.conn(), "SELECT HOMOLOGADO FROM KORAX_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 402");
  h.Open();
  EXPECT_EQ(h.FieldByName("HOMOLOGADO").AsString(), "0");
}

}  // namespace
}  // namespace cobranca
