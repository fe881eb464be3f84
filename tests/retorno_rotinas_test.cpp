// The shared return routines: file-name validation, the title and account
// lookups attempt by attempt, the completion of a return row, the occurrence
// translation, the liquidation test and the error log.
#include <gtest/gtest.h>

#include "db/query.h"
#include "framework/user_interaction.h"
#include "retorno/rotinas_retorno.h"
#include "retorno_test_support.h"
#include "support/test_database.h"

namespace cobranca {
namespace {

using retorno::ContaEncontrada;
using retorno::ContaLida;
using testing::RetornoTeste;

using testing::Data;

// Fixture for the shared routines: it keeps RetornoTeste's session, screen and data, and adds Um
// to read single values straight from the database.
class RetornoRotinasTest : public RetornoTeste {
 protected:
  // Returns the first column of the first row as text. When the query yields no row it returns the
  // marker "<nenhuma linha>", so an expectation on a missing row fails as a readable string
  // mismatch instead of reading a field of an empty result.
  std::string Um(const std::string& sql) {
    db::Query q(sessao_->conn(), sql);
    q.Open();
    return q.Eof() ? "<nenhuma linha>" : q.Fields(0).value().AsString();
  }
};

// Only account 10 is flagged for the check here. The cases pin down the edges: a zero or negative
// id answers false, accounts 11 and 12 answer false, and id 999, which has no account row, still
// answers true.
TEST_F(RetornoRotinasTest, ValidaPrefixoExtensaoAsksTheAccount) {
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 10");
  struct Caso {
    double conta;
    bool valida;
  } casos[] = {{0, false}, {-3, false}, {10, true}, {11, false}, {12, false}, {999, true}};
  // The account id is streamed so that a failing case names itself.
  for (const Caso& c : casos) EXPECT_EQ(retorno::ValidaPrefixoExtensao(tela(), c.conta), c.valida) << c.conta;
}

// Only account 10 is flagged, so accounts 11 and 0 accept any name. Account 13 (bank 341) accepts
// its own prefix and extension as well as the bank's. Account 999 is checked against the bank's
// rules, and bank 748 has no prefix to compare.
TEST_F(RetornoRotinasTest, ValidaNomeArquivoRetornoComparesPrefixAndExtensionInUpperCase) {
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 10");
  struct Caso {
    double conta, banco;
    const char* nome;
    bool aceito;
  } casos[] = {
      {11, 237, "/x/QUALQUER.TXT", true},    // the account does not ask for the check
      {0, 237, "/x/QUALQUER.TXT", true},     // no account on the batch
      {10, 237, "/x/CB151226.RET", true},    // the bank's prefix and extension
      {10, 237, "/x/cb151226.ret", true},    // in lower case
      {10, 237, "/x/CB/151226.RET", false},  // the folder is not the name
      {10, 237, "/x/CB151226.TXT", false},
      {10, 237, "/x/XX151226.RET", false},
      {10, 237, "/x/CB1.RETORNOLONGO", false},
      {10, 237, " /x/CB2.RET ", true},       // the extension of the trimmed name
      {13, 341, "/x/itx01.ret2", true},      // the account's own prefix and extension
      {13, 341, "/x/IT01.RET", true},        // or the bank's
      {13, 341, "/x/ABC.RET", false},
      {999, 237, "/x/CB9.RET", true},        // an unknown account is still checked
      {999, 237, "/x/ZZ9.RET", false},
      {999, 748, "/x/QUALQUER.CRT", true},   // a bank without a prefix takes any name
  };
  // The routine reads the account from the screen and the bank from its argument, so each case
  // sets the screen's account before the call.
  for (const Caso& c : casos) {
    tela().sequencial_conta_corrente = c.conta;
    EXPECT_EQ(retorno::ValidaNomeArquivoRetorno(tela(), c.nome, c.banco), c.aceito) << c.nome << " conta " << c.conta;
  }
}

// The cases run in order against bank 237. Each one isolates one attempt of the look-up, and its
// porque string labels the attempt when an expectation fails.
TEST_F(RetornoRotinasTest, LocalizaTituloTriesItsAttemptsInOrder) {
  // 1010 holds the digits of title 1001's printed number, in another account
  Sql("INSERT INTO KORAX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
      "ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, NUMERO_TITULO_BANCO, VALOR) "
      "VALUES (1010, 1, 'X', 2, 237, 12, '1018', 10);"
      "INSERT INTO KORAX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
      "ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, NUMERO_TITULO_BANCO, VALOR) "
      "VALUES (1011, 1, 'Y', 2, 237, 12, 'AB-', 10);");
  // Guards the data the cases rely on: title 1001's printed Bradesco number must be 000000001018.
  // Its trailing digits 1018 are what title 1010 stores, which makes the printed-number and
  // digits-only attempts compete in the cases below.
  ASSERT_EQ(Um("SELECT KORAX_FIN.PKG_REMESSA.NUMERO_TITULO_BRADESCO('09', '00000000101') FROM DUAL"), "000000001018");
  struct Caso {
    const char* nosso_numero;
    double conta, titulo;
    double esperado;
    const char* porque;
  } casos[] = {
      {"00000000101", 0, 1002, 1002, "the seu-número key comes first"},
      {"00000000101", 0, 9999, 1001, "a key that no longer exists falls through"},
      {"000-0000101", 0, 0, 1001, "only the digits count, as a number"},
      {"777", 15, 0, 1005, "the correspondent's bank and account"},
      {"000000001018", 0, 0, 1010, "digits in any account before the printed number"},
      {"000000001018", 10, 0, 1001, "the printed number before the digits in other accounts"},
      {"777", 10, 0, 1005, "the digits in any account, last"},
      {"AB-", 0, 0, 1011, "a number the bank prints as it is"},
      {"0000", 0, 0, 0, "zeros identify no title"},
      {"", 0, 0, 0, "nothing read"},
  };
  // The same search from account 0 finds 1010, while from account 10 it finds 1001. Which one wins
  // depends only on the account the caller passes, which shows the order of the attempts.
  for (const Caso& c : casos)
    EXPECT_EQ(retorno::LocalizaTitulo(tela(), c.nosso_numero, c.conta, c.titulo, 237), c.esperado) << c.porque;
}

// Title 1002 is given the digits 101, which 1001 already matches (see the "000-0000101" case
// above). The look-up must return one title, and the expected winner is 1001.
TEST_F(RetornoRotinasTest, LocalizaTituloTakesTheFirstOfTwoTitlesWithTheSameDigits) {
  Sql("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '101' WHERE SEQUENCIAL_TITULO_RECEBER = 1002");
  EXPECT_EQ(retorno::LocalizaTitulo(tela(), "101", 0, 0, 237), 1001);
}

// Title 1003 now carries 'X1' under bank 237, species 1, which the Bradesco numbering cannot turn
// into a printed number. Moving 1001 to account 12 forces the search from account 10 to reach it
// through the printed number in another account, past the title that cannot be converted.
TEST_F(RetornoRotinasTest, APrintedNumberTheBankRefusesDoesNotStopTheSearch) {
  // 1003's number cannot go through the Bradesco rule; 1001 is still found by its printed form
  Sql("UPDATE KORAX_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237, ID_ESPECIE_COBRANCA = 1, NUMERO_TITULO_BANCO = 'X1' "
      "WHERE SEQUENCIAL_TITULO_RECEBER = 1003");
  Sql("UPDATE KORAX_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 12 WHERE SEQUENCIAL_TITULO_RECEBER = 1001");
  EXPECT_EQ(retorno::LocalizaTitulo(tela(), "000000001018", 10, 0, 237), 1001);
  // a written-off title is not among the open ones
  Sql("UPDATE KORAX_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE WHERE SEQUENCIAL_TITULO_RECEBER = 1001");
  // Setting DATA_BAIXA takes 1001 out of the open titles, so the same search now returns 0.
  EXPECT_EQ(retorno::LocalizaTitulo(tela(), "000000001018", 10, 0, 237), 0);
}

// The printed number the database keeps beside each title (what the look-up's
// index reads) follows every change of what it is made of: the title, its
// account, agency, charging kind and wallet.
TEST_F(RetornoRotinasTest, TheKeptPrintedNumberFollowsWhatItIsMadeOf) {
  // Snapshots every title as "id=printed " pairs in key order, with '-' for null. Any change to
  // any stored number shows as a difference between two snapshots.
  auto guardados = [&] {
    std::string s;
    db::Query q(sessao_->conn(),
                "SELECT SEQUENCIAL_TITULO_RECEBER, NVL(NOSSO_NUMERO_IMPRESSO, '-') FROM KORAX_FIN.TITULO_RECEBER "
                "ORDER BY SEQUENCIAL_TITULO_RECEBER");
    for (q.Open(); !q.Eof(); q.Next()) s += q.Fields(0).value().AsString() + "=" + q.Fields(1).value().AsString() + " ";
    return s;
  };
  // Counts titles whose stored printed number differs from what the package function computes from
  // the current data. Both sides go through NVL to '-', so a null stored value only matches a null
  // computed one.
  const std::string desatualizados =
      "SELECT COUNT(*) FROM KORAX_FIN.TITULO_RECEBER WHERE NVL(NOSSO_NUMERO_IMPRESSO, '-') <> "
      "NVL(KORAX_FIN.PKG_REMESSA.NOSSO_NUMERO_IMPRESSO(CODIGO_BANCO, NUMERO_TITULO_BANCO, SEQUENCIAL_CONTA_CORRENTE, "
      "ID_ESPECIE_COBRANCA), '-')";
  // Baselines: 1001's stored number is already computed, and no title is stale before the changes
  // start.
  ASSERT_EQ(Um("SELECT NOSSO_NUMERO_IMPRESSO FROM KORAX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1001"),
            "000000001018");
  ASSERT_EQ(Um(desatualizados), "0");
  // Each statement changes one ingredient of the printed number: a portfolio's codes, the charging
  // kind's portfolio, a new portfolio, a title's number, bank and account, an account's
  // beneficiary code, an agency code and an account's agency.
  const char* mudancas[] = {
      "UPDATE KORAX_FIN.CARTEIRA SET CARTEIRA_REMESSA = '06' WHERE CODIGO_CARTEIRA = 1",
      "UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 1 WHERE CODIGO_CARTEIRA = 2",
      "UPDATE KORAX_FIN.ESPECIE_COBRANCA SET CODIGO_CARTEIRA = 4 WHERE ID_ESPECIE_COBRANCA = 2",
      "INSERT INTO KORAX_FIN.CARTEIRA (CODIGO_CARTEIRA, CODIGO_BANCO, CARTEIRA_IMPRESSAO, IMPRIME_BOLETO) "
      "VALUES (4, 237, '25', 1)",
      "UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '00000000555' WHERE SEQUENCIAL_TITULO_RECEBER = 1002",
      "UPDATE KORAX_FIN.TITULO_RECEBER SET CODIGO_BANCO = 748, SEQUENCIAL_CONTA_CORRENTE = 16, "
      "NUMERO_TITULO_BANCO = '26200101' WHERE SEQUENCIAL_TITULO_RECEBER = 1001",
      "UPDATE KORAX_FIN.CONTA_CORRENTE SET CODIGO_CEDENTE = '11111' WHERE SEQUENCIAL_CONTA_CORRENTE = 16",
      "UPDATE KORAX_FIN.AGENCIA SET CODIGO_AGENCIA = '0777' WHERE SEQUENCIAL_AGENCIA = 3",
      "UPDATE KORAX_FIN.CONTA_CORRENTE SET SEQUENCIAL_AGENCIA = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 16",
  };
  // The changes run in sequence, each on the data the earlier ones left. After each one, at least
  // one stored number must differ from the previous snapshot, and the stale count must be back to
  // zero.
  for (const char* mudanca : mudancas) {
    const std::string antes = guardados();
    Sql(mudanca);
    EXPECT_NE(guardados(), antes) << "no printed number changed with: " << mudanca;
    EXPECT_EQ(Um(desatualizados), "0") << mudanca;
  }
}

// The screen's ProcessMessages hook is replaced by a counter. One look-up finds its title by key
// and one finds nothing, and each must repaint exactly once, so the expected total is 2.
TEST_F(RetornoRotinasTest, LocalizaTituloLetsTheScreenRepaintOncePerLookup) {
  int vezes = 0;
  tela().ProcessMessages = [&] { ++vezes; };
  retorno::LocalizaTitulo(tela(), "00000000101", 0, 1001, 237);
  retorno::LocalizaTitulo(tela(), "nada", 0, 0, 237);
  EXPECT_EQ(vezes, 2);
}

// The bank's identifier 4455 maps to 1003. A neighbouring value and zero both return 0.
TEST_F(RetornoRotinasTest, LocalizaTituloIdentificador) {
  Sql("UPDATE KORAX_FIN.TITULO_RECEBER SET IDENTIFICADOR_TITULO_BANCO = 4455 WHERE SEQUENCIAL_TITULO_RECEBER = 1003");
  EXPECT_EQ(retorno::LocalizaTituloIdentificador(tela(), 4455), 1003);
  EXPECT_EQ(retorno::LocalizaTituloIdentificador(tela(), 4456), 0);
  EXPECT_EQ(retorno::LocalizaTituloIdentificador(tela(), 0), 0);
}

// The routines ask the screen's own connection, not the session's: a screen on
// another database finds that database's titles only.
TEST_F(RetornoRotinasTest, TheRoutinesAskTheScreensOwnConnection) {
  // The identifier is written only in the session's database.
  Sql("UPDATE KORAX_FIN.TITULO_RECEBER SET IDENTIFICADOR_TITULO_BANCO = 4455 WHERE SEQUENCIAL_TITULO_RECEBER = 1003");
  // A second test database with its own connection backs a separate screen. That screen must find
  // neither the title by identifier, nor the title by key, nor the account, while the original
  // screen still finds all three.
  testing::TestDatabase outro;
  db::Connection conn;
  outro.OpenSession(conn);
  retorno::TF_ArquivoRetornoDetalhe tela_outra(conn);
  EXPECT_EQ(retorno::LocalizaTituloIdentificador(tela_outra, 4455), 0);
  EXPECT_EQ(retorno::LocalizaTitulo(tela_outra, "00000000101", 0, 1001, 237), 0);
  EXPECT_EQ(retorno::LocalizaConta(tela_outra, ContaLida{"", 10, 0, 0, 0, 237}).conta_credito, 0);
  EXPECT_EQ(retorno::LocalizaTituloIdentificador(tela(), 4455), 1003);
  EXPECT_EQ(retorno::LocalizaTitulo(tela(), "00000000101", 0, 1001, 237), 1001);
  EXPECT_GT(retorno::LocalizaConta(tela(), ContaLida{"", 10, 0, 0, 0, 237}).conta_credito, 0);
}

// Each case feeds a read account and expects three values: the credit account, the title's account
// and the collateral flag. The porque string names the attempt that should answer. The last three
// cases show that the bank passed in narrows the search: 98765 is found for 748 but not for 237.
TEST_F(RetornoRotinasTest, LocalizaContaTriesItsAttemptsInOrder) {
  struct Caso {
    ContaLida lida;
    ContaEncontrada esperada;
    const char* porque;
  } casos[] = {
      {{"", 10, 0, 0, 0, 237}, {10, 10, 0}, "the key the remittance wrote"},
      {{"", 11, 0, 0, 12345, 237}, {12, 11, 1}, "its credit account and collateral flag, before the number"},
      {{"", 999, 0, 0, 12345, 237}, {10, 10, 0}, "the account number, as a number"},
      {{"", 0, 0, 0, 99999, 237}, {0, 0, 0}, "an inactive account is never found by its number"},
      {{"000004567891", 0, 0, 0, 0, 237}, {10, 10, 0}, "the company code as a number"},
      {{"00090338100123455", 0, 0, 0, 0, 237}, {10, 10, 0}, "the digits of the company identification"},
      {{"CAUCAO-77", 0, 0, 0, 0, 237}, {12, 11, 1}, "the company code as text"},
      {{"", 15, 0, 0, 0, 237}, {12, 15, 0}, "the return configuration's posting account"},
      {{"", 15, 0, 1006, 0, 237}, {11, 15, 0}, "the configuration of the title's portfolio"},
      {{"", 15, 5, 1006, 0, 237}, {12, 15, 0}, "the portfolio read, without a configuration of its own"},
      {{"", 0, 0, 0, 123455, 237}, {10, 10, 0}, "the account number followed by its digit"},
      {{"", 0, 0, 0, 98765, 748}, {16, 16, 0}, "the beneficiary code, for Sicredi"},
      {{"", 0, 0, 0, 98765, 237}, {0, 0, 0}, "the beneficiary code of another bank"},
      {{"", 0, 0, 0, 12345, 341}, {13, 13, 0}, "the bank of the account counts"},
  };
  // The three fields are compared one by one, so a failure says which of them went wrong.
  for (const Caso& c : casos) {
    ContaEncontrada r = retorno::LocalizaConta(tela(), c.lida);
    EXPECT_EQ(r.conta_credito, c.esperada.conta_credito) << c.porque;
    EXPECT_EQ(r.conta_titulo, c.esperada.conta_titulo) << c.porque;
    EXPECT_EQ(r.caucionada, c.esperada.caucionada) << c.porque;
  }
}

// Queries the package's table function directly. Account 15 with title 1006 yields liquidation
// account 11. Account 15 with a null title and 77 as the third argument yields history 20 and
// write-off kind 7. Account 10 with title 1001 yields no row at all.
TEST_F(RetornoRotinasTest, TheAccountConfigurationIsATableFunction) {
  EXPECT_EQ(Um("SELECT SEQUENCIAL_CONTA_LIQUIDACAO FROM "
               "TABLE(KORAX_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO(15, 1006, 0))"),
            "11");
  EXPECT_EQ(Um("SELECT CODIGO_HISTORICO || '/' || CODIGO_TIPO_BAIXA FROM "
               "TABLE(KORAX_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO(15, NULL, 77))"),
            "20/7");
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TABLE(KORAX_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO(10, 1001, 0))"),
            "0");
}

// Fixture for CompletaRetorno. Each test builds a return row in insert state, calls the routine,
// then reads back the columns it filled.
class RetornoCompletaTest : public RetornoTeste {
 protected:
  // A row being inserted, as an importer has it before CompletaRetorno.
  void NovaLinha(int ocorrencia, double pago, double movimento = Data(20, 12, 2026)) {
    // Append leaves the row in insert state. Tests either Cancel it before building the next one
    // or Post it, as the first test does.
    cds().Append();
    cds().FieldByName("CODIGO_OCORRENCIA").SetFloat(ocorrencia);
    cds().FieldByName("VALOR_PAGO").SetFloat(pago);
    // A zero movement date leaves DATA_MOVIMENTO null, which the overdue test needs to reach the
    // credit date.
    if (movimento > 0) cds().FieldByName("DATA_MOVIMENTO").SetDateTime(movimento);
  }
  // Shorthand for a field of the current row.
  retorno::MemField F(const char* nome) { return cds().FieldByName(nome); }
};

// Title 1001 is open for 1500 and paid exactly 1500, so discount and addition are both 0. Its due
// date of 21/12/2026 is after the movement date of 20/12/2026, so VENCIDO is 0.
TEST_F(RetornoCompletaTest, FillsTheRowFromTheTitleAndTheAccount) {
  NovaLinha(6, 1500);
  EXPECT_TRUE(retorno::CompletaRetorno(tela(), 1001, 10, 10));
  EXPECT_EQ(F("VENCIDO").AsInteger(), 0);
  EXPECT_EQ(F("DATA_VENCIMENTO").AsDateTime(), Data(21, 12, 2026));
  EXPECT_EQ(F("CARTEIRA_TITULO").AsFloat(), 1);
  EXPECT_EQ(F("DESCRICAO_OCORRENCIA").AsString(), "LIQUIDAÇÃO");
  EXPECT_TRUE(F("OBS_IMPORTACAO").IsNull());
  EXPECT_EQ(F("CODIGO_EMPRESA").AsFloat(), 1);
  EXPECT_EQ(F("CONTA_ACRESCIMO1").AsFloat(), 500);
  EXPECT_EQ(F("CONTA_DESCONTO1").AsFloat(), 600);
  EXPECT_EQ(F("CODIGO_TIPO_BAIXA").AsFloat(), 3);
  EXPECT_EQ(F("CODIGO_HISTORICO").AsFloat(), 10);
  EXPECT_EQ(F("CODIGO_ESPECIE_MOVIMENTO").AsString(), "CR");
  EXPECT_EQ(F("NUMERO_TITULO").AsString(), "NF1001-01");
  EXPECT_EQ(F("ATUALIZA_NOSSO_NUMERO").AsInteger(), 0);
  EXPECT_EQ(F("VALOR_TITULO").AsFloat(), 1500);
  EXPECT_EQ(F("VALOR_BRUTO").AsFloat(), 1500);
  EXPECT_EQ(F("VALOR_DESCONTO").AsFloat(), 0);
  EXPECT_EQ(F("VALOR_ACRESCIMO").AsFloat(), 0);
  EXPECT_EQ(F("NUMERO_CONTA_CORRENTE").AsString(), "0012345");
  EXPECT_EQ(F("DIGITO_CONTA_CORRENTE").AsString(), "5");
  EXPECT_EQ(F("NUMERO_AGENCIA").AsString(), "3381");
  EXPECT_EQ(F("DIGITO_AGENCIA").AsString(), "2");
  cds().Post();
}

// The observation text records what was missing. A missing title or account returns false.
// Occurrence 28, which has no instruction for the bank, writes its own message but still returns
// true when the title exists (1001) and false when it does not (9999).
TEST_F(RetornoCompletaTest, SaysWhatIsMissing) {
  struct Caso {
    double titulo, conta;
    int ocorrencia;
    bool resultado;
    const char* obs;
  } casos[] = {
      {0, 0, 6, false, "Chave Tít(0) Chave Conta Corrente(0) não encontrados!"},
      {1234567, 999, 6, false, "Chave Tít(1234567) Chave Conta Corrente(999) não encontrados!"},
      {9999, 10, 6, false, "Chave Tít(9999) não encontrado!"},
      {1001, 999, 6, false, "Chave Conta Corrente(999) não encontrados!"},
      {1001, 10, 28, true,
       "Chave Tít(1001) - Código Instrução (28) Não Cadastrado para esse Banco. Por favor Verifique no cadasro de "
       "Instrução Cobrança, Grade Instrução Banco !"},
      {9999, 10, 28, false,
       "Chave Tít(9999) - Código Instrução (28) Não Cadastrado para esse Banco. Por favor Verifique no cadasro de "
       "Instrução Cobrança, Grade Instrução Banco !"},
  };
  for (const Caso& c : casos) {
    NovaLinha(c.ocorrencia, 100);
    EXPECT_EQ(retorno::CompletaRetorno(tela(), c.titulo, c.conta, c.conta), c.resultado) << c.obs;
    EXPECT_EQ(F("OBS_IMPORTACAO").AsString(), c.obs);
    // Cancel drops the row, so the next case starts from a fresh insert.
    cds().Cancel();
  }
}

// With title 9999 missing, the account columns are still filled and ATUALIZA_NOSSO_NUMERO becomes
// 1, but the title's company, amounts and due date stay null.
TEST_F(RetornoCompletaTest, ARowWithoutTitleKeepsTheAccountColumnsAndNoAmounts) {
  NovaLinha(6, 100);
  EXPECT_FALSE(retorno::CompletaRetorno(tela(), 9999, 10, 10));
  EXPECT_EQ(F("NUMERO_CONTA_CORRENTE").AsString(), "0012345");
  EXPECT_EQ(F("ATUALIZA_NOSSO_NUMERO").AsInteger(), 1);
  EXPECT_TRUE(F("CODIGO_EMPRESA").IsNull());
  EXPECT_TRUE(F("VALOR_TITULO").IsNull());
  EXPECT_TRUE(F("DATA_VENCIMENTO").IsNull());
  EXPECT_EQ(F("VENCIDO").AsInteger(), 0);
  // an unmapped occurrence stops before the posting parameters and the amounts
  cds().Cancel();
  NovaLinha(28, 100);
  EXPECT_TRUE(retorno::CompletaRetorno(tela(), 1001, 10, 10));
  EXPECT_TRUE(F("CODIGO_EMPRESA").IsNull());
  EXPECT_TRUE(F("VALOR_BRUTO").IsNull());
  EXPECT_EQ(F("DESCRICAO_OCORRENCIA").AsString(), "");
}

// Title 1006 gets a discount of 5 until 31/12/2026. Worked numbers: 1001 paid 1510.35 against 1500
// gives an addition of 10.35. 1002 paid 240 on 16/12 gives a discount of 249.90 − 240 = 9.90. 1006
// paid 140 against 150 gives a discount of 10, not its percentage. With no payment, VALOR_BRUTO is
// 0.
TEST_F(RetornoCompletaTest, AmountsFollowThePaymentAndTheDiscount) {
  Sql("UPDATE KORAX_FIN.TITULO_RECEBER SET DESCONTO = 5, DATA_DESCONTO = TO_DATE('31/12/2026', 'DD/MM/YYYY') "
      "WHERE SEQUENCIAL_TITULO_RECEBER = 1006");
  struct Caso {
    double titulo, pago, movimento;
    double titulo_valor, acrescimo, desconto, bruto;
    const char* porque;
  } casos[] = {
      {1001, 1510.35, Data(20, 12, 2026), 1500, 10.35, 0, 1500, "a payment above the open value"},
      {1002, 237.40, Data(15, 12, 2026), 249.90, 0, 12.50, 249.90, "the percentage within the discount date"},
      {1002, 240, Data(16, 12, 2026), 249.90, 0, 9.90, 249.90, "after it, the difference"},
      {1001, 1400, Data(20, 12, 2026), 1500, 0, 100, 1500, "a payment below the open value"},
      {1001, 1500, Data(20, 12, 2026), 1500, 0, 0, 1500, "the open value"},
      {1001, 0, Data(20, 12, 2026), 1500, 0, 0, 0, "no payment"},
      {1006, 140, Data(20, 12, 2026), 150, 0, 10, 150, "a title with a receipt gets no percentage"},
  };
  for (const Caso& c : casos) {
    NovaLinha(6, c.pago, c.movimento);
    retorno::CompletaRetorno(tela(), c.titulo, 10, 10);
    EXPECT_DOUBLE_EQ(F("VALOR_TITULO").AsFloat(), c.titulo_valor) << c.porque;
    EXPECT_DOUBLE_EQ(F("VALOR_ACRESCIMO").AsFloat(), c.acrescimo) << c.porque;
    EXPECT_DOUBLE_EQ(F("VALOR_DESCONTO").AsFloat(), c.desconto) << c.porque;
    EXPECT_DOUBLE_EQ(F("VALOR_BRUTO").AsFloat(), c.bruto) << c.porque;
    // The paid amount must come back exactly as the row had it.
    EXPECT_DOUBLE_EQ(F("VALOR_PAGO").AsFloat(), c.pago) << c.porque;
    cds().Cancel();
  }
}

// Title 1001 falls due on 21/12/2026. Movement 22/12 makes it overdue and 21/12 does not. An
// operation date of 20/12 takes precedence over a later movement date. With neither date, a credit
// date of 22/12 decides. With no date at all, VENCIDO is 0.
TEST_F(RetornoCompletaTest, OverdueAgainstTheOperationThenTheMovementThenTheCreditDate) {
  struct Caso {
    double operacao, movimento, credito;
    int vencido;
  } casos[] = {
      {0, Data(22, 12, 2026), 0, 1},
      {0, Data(21, 12, 2026), 0, 0},
      {Data(20, 12, 2026), Data(25, 12, 2026), 0, 0},
      {0, 0, Data(22, 12, 2026), 1},
      {0, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    NovaLinha(6, 1500, c.movimento);
    if (c.operacao > 0) F("DATA_OPERACAO").SetDateTime(c.operacao);
    if (c.credito > 0) F("DATA_CREDITO").SetDateTime(c.credito);
    retorno::CompletaRetorno(tela(), 1001, 10, 10);
    EXPECT_EQ(F("VENCIDO").AsInteger(), c.vencido);
    cds().Cancel();
  }
}

// Account 15's configuration supplies history 20, write-off kind 7 and movement species LQ.
TEST_F(RetornoCompletaTest, TheAccountConfigurationGivesHistoryAndWriteOffKind) {
  NovaLinha(6, 200);
  retorno::CompletaRetorno(tela(), 1001, 15, 15);
  EXPECT_EQ(F("CODIGO_HISTORICO").AsFloat(), 20);
  EXPECT_EQ(F("CODIGO_TIPO_BAIXA").AsFloat(), 7);
  EXPECT_EQ(F("CODIGO_ESPECIE_MOVIMENTO").AsString(), "LQ");
  cds().Cancel();
  NovaLinha(6, 200);
  // With portfolio 19 read from the file, that portfolio's configuration applies instead. It names
  // no history, so the company's 10 is used, and its write-off kind is 8.
  F("CARTEIRA_BANCO").SetFloat(19);  // the portfolio read overrides the title's
  retorno::CompletaRetorno(tela(), 1001, 15, 15);
  EXPECT_EQ(F("CODIGO_HISTORICO").AsFloat(), 10);  // that configuration names none: the company's
  EXPECT_EQ(F("CODIGO_TIPO_BAIXA").AsFloat(), 8);
}

// Title 2001's discount requires a rebate instruction that is not configured. With every dialog
// answered Ok, exactly one warning with this title and text must appear before the routine throws
// SilentAbort.
TEST_F(RetornoCompletaTest, AbortsWhenTheRebateInstructionIsMissing) {
  framework::ScopedScriptedUI ui;
  ui->AnswerAllMessages(framework::ModalResult::Ok);
  NovaLinha(6, 300);
  EXPECT_THROW(retorno::CompletaRetorno(tela(), 2001, 10, 10), framework::SilentAbort);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, ".:: Advertência ::.");
  EXPECT_EQ(ui->messages[0].text,
            "Nos parametros financeiros foi informado que quando houver desconto terá que gerar uma instrução de "
            "abatimento porém a mesma não foi configurada, por favor, informe-a na aba \"Cobrança, quadro Arquivos "
            "Remessa/Retorno, campo Forma de Desconto");
}

// For bank 237, occurrence 2 translates to 50 and 6 to 51, while 28 has no translation and gives
// 0. LiquidaTitulo returns 1 only for 6 on bank 237 and 17 on bank 341. Bank 0 settles nothing,
// even for occurrence 6.
TEST_F(RetornoRotinasTest, TrocaInstrucaoRetornoAndLiquidaTitulo) {
  EXPECT_EQ(retorno::TrocaInstrucaoRetorno(tela(), 2, 237), 50);
  EXPECT_EQ(retorno::TrocaInstrucaoRetorno(tela(), 6, 237), 51);
  EXPECT_EQ(retorno::TrocaInstrucaoRetorno(tela(), 28, 237), 0);
  struct Caso {
    int ocorrencia;
    double banco;
    int liquida;
  } casos[] = {{6, 237, 1}, {2, 237, 0}, {9, 237, 0}, {28, 237, 0}, {0, 237, 0}, {6, 0, 0}, {17, 341, 1}};
  for (const Caso& c : casos)
    EXPECT_EQ(retorno::LiquidaTitulo(tela(), c.ocorrencia, c.banco), c.liquida) << c.ocorrencia << "/" << c.banco;
}

// Each bank-and-number pair must yield an account and the layout export name. The inactive account
// 14 is still found for bank 237. Number 0 on bank 748 still yields account 16. Number 1 on bank
// 341 yields no account and an empty layout.
TEST_F(RetornoRotinasTest, RetornoEletronicoConta) {
  struct Caso {
    double numero, banco, conta;
    const char* layout;
  } casos[] = {
      {33333, 748, 16, "ex_importa_retorno_cobranca_sicredi_conta"},
      {99999, 237, 14, "ex_importa_retorno_cobranca_bradesco"},  // inactive accounts count, the bank's layout
      {0, 748, 16, "ex_importa_retorno_cobranca_sicredi_conta"},
      {1, 341, 0, ""},
  };
  for (const Caso& c : casos) {
    retorno::RetornoEletronico r = retorno::RetornoEletronicoConta(tela(), c.numero, c.banco);
    EXPECT_EQ(r.conta, c.conta) << c.numero;
    EXPECT_EQ(r.layout, c.layout) << c.numero;
  }
}

TEST_F(RetornoRotinasTest, ErrorRowsGoUnderTheHostsLogRow) {
  // With no log row in cdsLog, no error row is written at all.
  retorno::GravaErroRetorno(tela(), 5, "sem log");
  EXPECT_TRUE(tela().cdsErros.IsEmpty());
  tela().cdsLog.Append();
  tela().cdsLog.FieldByName("ID_LOG_RETORNO").SetFloat(77);
  tela().cdsLog.Post();
  // Once log 77 exists, errors are numbered 1 and 2 in call order. Each one carries the log's id,
  // the line passed in and the message.
  retorno::GravaErroRetorno(tela(), 5, "primeira");
  retorno::GravaErroRetorno(tela(), 9, "segunda");
  retorno::MemDataSet& e = tela().cdsErros;
  ASSERT_EQ(e.RecordCount(), 2u);
  // Reads a stored value by row index and column name, going through FindColumn.
  auto v = [&](size_t r, const char* c) { return e.Value(r, static_cast<size_t>(e.FindColumn(c))); };
  EXPECT_EQ(v(0, "ID_LOG_RETORNO_ERRO").AsFloat(), 1);
  EXPECT_EQ(v(1, "ID_LOG_RETORNO_ERRO").AsFloat(), 2);
  EXPECT_EQ(v(1, "ID_LOG_RETORNO").AsFloat(), 77);
  EXPECT_EQ(v(1, "LINHA").AsFloat(), 9);
  EXPECT_EQ(v(1, "MENSAGEM").AsString(), "segunda");
}

}  // namespace
}  // namespace cobranca
