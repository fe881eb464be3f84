// The remittance rows every layout generator writes from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "db/error.h"
#include "db/query.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "support/fixtures.h"
#include "support/test_database.h"

namespace cobranca {
namespace {

using remessa::TF_ArquivoRemessaDetalhe;

class RemessaRows : public ::testing::Test {
 protected:
  void SetUp() override {
    database_.OpenSession(conn_);
    conn_.ExecuteScript(testing::ReadFixture("remessa_basica.sql"));
  }

  void Exec(const std::string& sql) { db::Query(conn_, sql).ExecSQL(); }

  // Opens the rows of a batch and leaves the form's query on the first row.
  db::Query& Rows(double banco = 237, double remessa = 10) {
    form_.AbreRemessa(banco, remessa);
    return form_.qryRemessaCNAB400;
  }

  // Moves to the row of a title.
  db::Query& RowOfTitle(int64_t titulo) {
    db::Query& q = form_.qryRemessaCNAB400;
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger() == titulo) return q;
    ADD_FAILURE() << "no row for title " << titulo;
    return q;
  }

  std::string Col(const char* name) { return form_.qryRemessaCNAB400.FieldByName(name).AsString(); }

  testing::TestDatabase database_;
  db::Connection conn_;
  TF_ArquivoRemessaDetalhe form_{conn_};
};

TEST_F(RemessaRows, ColumnsComeInTheirOrderWithRepeatedNamesSuffixed) {
  db::Query& q = Rows();
  std::vector<std::string> names;
  for (size_t i = 0; i < q.FieldCount(); ++i) names.push_back(q.Fields(i).name());
  const std::vector<std::string> expected = {
      "NOTA_FISCAL", "CODIGO_CEDENTE", "DIGITO_CEDENTE", "CODIGO_CEDENTE_FORMATADO", "TIPO_INSCRICAO_EMPRESA",
      "TIPO_INSCRICAO_AGENCIA", "INSCRICAO_EMPRESA", "INSCRICAO_EMPRESA_SACADOR", "INSCRICAO_AGENCIA",
      "NOME_EMPRESA", "NOME_EMPRESA_MAE", "NOME_BANCO", "TIPO_INSCRICAO_SACADOR", "TIPO_INSCRICAO_SACADOR2",
      "TIPO_INSCRICAO_SACADOR3", "LOGRADOURO_SACADOR", "BAIRRO_SACADOR", "CEP_SACADOR", "CIDADE_SACADOR",
      "ESTADO_SACADOR", "PREFIXO_AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE",
      "IDENTIFICACAO_EMPRESA_COBRANCA", "CODIGO_EMPRESA_BANCO", "ACEITE_COBRANCA", "IMPRIME_SACADOR_AVALISTA",
      "SACADOR_AVALISTA", "SACADOR_AVALISTA_PREENCHIDO", "TIPO_PESSOA_AVALISTA", "TIPO_INSCRICAO_SAC_AVALISTA",
      "TIPO_INSCRICAO_SAC_AVALISTA637", "CPF_CNPJ_AVALISTA", "SEU_NUMERO", "CODIGO_CARTEIRA", "CARTEIRA_IMPRESSAO",
      "CARTEIRA_REMESSA", "TIPO_CARTEIRA", "INSTRUCAO_1", "INSTRUCAO_2", "VARIACAO_CARTEIRA", "ESPECIE_BOLETO",
      "TIPO_COBRANCA", "IMPRIME_BOLETO", "DIAS_PROTESTO", "DIAS_PROTESTO_FORMATADO", "PROTESTAR",
      "IDENTIFICACAO_EMPRESA_COBRANCA_1", "CODIGO_INSTRUCAO_COBRANCA", "NOSSO_NUMERO", "NOSSO_NUMERO_BRADESCO",
      "NUMERO_TITULO_BANCO", "NOSSO_NUMERO_BCOCORRESPONDENTE", "SEQUENCIAL_TITULO_RECEBER", "DATA_REMESSA",
      "NUMERO_REMESSA", "SEQUENCIAL_REMESSA", "COMPLEMENTO", "NUMERO_TITULO", "VALOR_MULTA",
      "VALOR_MULTA_FORMATADO", "PORCENTAGEM_MULTA", "PORCENTAGEM_MULTA_CHAR", "DATA_EMISSAO", "DATA_VENCIMENTO",
      "DATA_MORA", "VALOR", "VALOR_ABERTO", "VALOR_MORA_DIARIA_S_FORMATO", "VALOR_MORA_DIARIA",
      "PORCENTAGEM_MORA_DIARIA", "VALOR_MULTA_DIARIA", "VALOR_DESCONTO", "PORCENTAGEM_DESCONTO",
      "VALOR_ABATIMENTO", "DATA_DESCONTO", "CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "TIPO_INSCRICAO_CLIENTE",
      "TIPO_INSCRICAO_CLIENTE_NA", "ENDERECO_CLIENTE", "BAIRRO_CLIENTE", "CIDADE_CLIENTE", "UF_CLIENTE",
      "CEP_CLIENTE", "CPF_CNPJ_CLIENTE", "FONE_CLIENTE", "OBSERVACAO", "MOEDA", "DIAS_PROTESTO_1",
      "SEQUENCIAL_LINHA", "TOTAL_LINHAS", "QTD_TITULOS", "VALOR_TOTAL_TITULOS", "USO_BANCO_COBRANCA",
      "UTILIZA_COBREBEMX", "CODIGO_AGENCIA_PBX", "DIGITO_AGENCIAA_PBX", "CONTA_CORRENTEA_PBX",
      "DIGITO_CONTA_CORRENTEA_PBX", "PREFIXO_BOLETO", "DATA_REMESSA_CBX", "DATA_EMISSAO_CBX",
      "DATA_VENCIMENTO_CBX", "DATA_PROCESSAMENTO", "CODIGO_BANCO", "DESC_BANCO", "BANCO_CORRESPONDENTE",
      "DESC_BANCO_CORRESPONDENTE", "POSSUE_APENAS_INST_ABATIMENTO", "CHAVE", "DATA_INSTRUCAO",
      "COBRANCA_REGISTRADA", "PARCELA", "TIPO_CNPJ_REMESSA", "PORCENTAGEM_MULTA_4C", "DATA_MULTA",
      "DATA_MULTA_240", "DIAS_DEVOLUCAO", "DATA_HORA_REMESSA_240", "DATA_REMESSA_240", "DATA_VENCIMENTO_240",
      "DATA_EMISSAO_240", "DATA_DESCONTO_240", "QTDE_COBRANCA_SIMPLES", "VALOR_COBRANCA_SIMPLES",
      "QTDE_COBRANCA_VINCULADA", "VALOR_COBRANCA_VINCULADA", "QTDE_COBRANCA_CAUCIONADA",
      "VALOR_COBRANCA_CAUCIONADA", "QTDE_COBRANCA_DESCONTADA", "VALOR_COBRANCA_DESCONTADA",
      "TIPO_INSCRICAO_SAC_AVAL_240", "PORCENTAGEM_MORA_MES", "PORCENTAGEM_MULTA_2C", "CHAVE_ACESSO_NFE",
      "CODIGO_BANCO_REMESSA", "NOME_BANCO_REMESSA", "DENSIDADE_GRAVACAO", "VERSAO_LEIAUTE_ARQUIVO",
      "VERSAO_LEIAUTE_LOTE", "NOME_BENEFICIARIO", "CHAVE_ACESSO_NFE_1", "NOTA_SAIDA", "VALOR_TOTAL_NOTA",
      "VALOR_TOTAL_NOTA_FORMATADO", "DATA_EMISSAO_NOTA", "DATA_EMISSAO_NS", "LAYOUT_REMESSA",
      "DIAS_RECEB_APOS_VENCIMENTO", "ID_ESPECIE_COBRANCA", "SEQUENCIAL_CONTA_CORRENTE",
      "IMPRESSAO_VENCIMENTO_FAT", "CALCULO_MORA", "CALCULO_MULTA", "NUMERACAO_REMESSA_ANUAL",
      "IDENTIFICADOR_TITULO_BANCO", "SERIE", "NOSSO_NUMERO_CREDIT_PARTNERS", "RETORNA_TIT_CARTEIRA_COBRANCA",
      "TIPO_COBRANCA1", "TIPO_COBRANCA2"};
  EXPECT_EQ(names, expected);
}

TEST_F(RemessaRows, RowsAreNumberedAfterTheHeaderWithBatchTotals) {
  db::Query& q = Rows();
  ASSERT_EQ(q.RecordCount(), 3u);
  const char* numbers[] = {"000002", "000003", "000004"};
  int i = 0;
  for (q.First(); !q.Eof(); q.Next(), ++i) {
    EXPECT_EQ(Col("SEQUENCIAL_LINHA"), numbers[i]);
    EXPECT_EQ(Col("TOTAL_LINHAS"), "000005");
    EXPECT_EQ(q.FieldByName("QTD_TITULOS").AsInteger(), 3);
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_TOTAL_TITULOS").AsFloat(), 1334.8);
    EXPECT_EQ(Col("QTDE_COBRANCA_SIMPLES"), "000009");
    EXPECT_EQ(Col("VALOR_COBRANCA_SIMPLES"), "00000000000133480");
    EXPECT_EQ(Col("QTDE_COBRANCA_CAUCIONADA"), "000000");
  }
}

TEST_F(RemessaRows, ValuesAreFormattedAsTheFilesWantThem) {
  Rows();
  RowOfTitle(100);
  struct Case {
    const char* column;
    const char* expected;
  } cases[] = {
      {"NOTA_FISCAL", "NF123"},
      {"VALOR", "0000000123450"},
      {"VALOR_MULTA", "24,69"},
      {"VALOR_MULTA_FORMATADO", "0000002469"},
      {"PORCENTAGEM_MULTA", "2"},
      {"PORCENTAGEM_MULTA_CHAR", "0200"},
      {"PORCENTAGEM_MULTA_4C", "0000000020000"},
      {"PORCENTAGEM_MULTA_2C", "000000000000200"},
      {"VALOR_MORA_DIARIA", "0000000000041"},  // 1234,50 * 0,033% = 0,407385
      {"VALOR_DESCONTO", "0000000006173"},     // 61,725 rounds half away from zero
      {"VALOR_MULTA_DIARIA", "0,82"},
      {"DATA_EMISSAO", "011226"},
      {"DATA_VENCIMENTO", "311226"},
      {"DATA_MULTA", "010127"},
      {"DATA_MULTA_240", "01012027"},
      {"DATA_MORA", "311226"},
      {"DATA_DESCONTO", "000000"},
      {"DATA_DESCONTO_240", "00000000"},
      {"DATA_HORA_REMESSA_240", "14122026093015"},
      {"DATA_REMESSA_CBX", "14/12/2026"},
      {"DATA_INSTRUCAO", "20261214"},
      {"SEU_NUMERO", "0000000005000000000000100"},
      {"CHAVE", "00000000100"},
      {"INSCRICAO_EMPRESA", "45723174000110"},
      {"INSCRICAO_AGENCIA", "60746948000112"},
      {"CEP_SACADOR", "01310100"},
      {"CONTA_CORRENTE", "0012345"},
      {"TIPO_INSCRICAO_EMPRESA", "02"},
      {"TIPO_INSCRICAO_SACADOR", "02"},
      {"SACADOR_AVALISTA_PREENCHIDO", "EMPRESA DE TESTE LTDA"},
      {"CPF_CNPJ_CLIENTE", "11222333000181"},
      {"TIPO_INSCRICAO_CLIENTE", "02"},
      {"TIPO_INSCRICAO_CLIENTE_NA", "01"},
      {"ENDERECO_CLIENTE", "RUA A 10"},
      {"CIDADE_CLIENTE", "RIO DE JANEIRO"},
      {"UF_CLIENTE", "RJ"},
      {"CEP_CLIENTE", "20040002"},
      {"FONE_CLIENTE", "21 33334444"},
      {"OBSERVACAO", "linha 1  linha 2"},
      {"NOSSO_NUMERO", "00000000123"},  // the bank prints the boleto: the stored number
      {"DIAS_PROTESTO_FORMATADO", "005"},
      {"PROTESTAR", "1"},
      {"MOEDA", "9"},
      {"TIPO_CARTEIRA", "I"},
      {"CARTEIRA_IMPRESSAO", "09"},
      {"ESPECIE_BOLETO", "01"},
      {"IDENTIFICADOR_TITULO_BANCO", "000000000"},
      {"DESC_BANCO", "237BANCO BRADESCO "},  // the bank's code and name, 18 characters
      {"PORCENTAGEM_MORA_MES", "0000000000099"},  // 0,033 % a day: 0,99 % a month
      {"CODIGO_BANCO_REMESSA", "237"},
      {"LAYOUT_REMESSA", "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Col(c.column), c.expected) << c.column;
  EXPECT_EQ(form_.qryRemessaCNAB400.FieldByName("PORCENTAGEM_MULTA").DisplayText(), "2,00");
  EXPECT_TRUE(form_.qryRemessaCNAB400.FieldByName("NOME_BANCO").IsNull());
  EXPECT_TRUE(form_.qryRemessaCNAB400.FieldByName("DESC_BANCO_CORRESPONDENTE").IsNull());
}

// Every inscription of the rows keeps an alphanumeric CNPJ's letters, upper-cased;
// the CPF label of a stored payer is dropped, as it always was.
TEST_F(RemessaRows, InscriptionsKeepTheLettersOfAnAlphanumericCnpj) {
  Exec("UPDATE KORAX_FIS.EMPRESA SET CGC = '98.xyz.765/0001-57'");
  Exec("UPDATE KORAX_FIN.AGENCIA SET CNPJ = '12.CPF.345/0001-28'");
  Exec("UPDATE KORAX_FIN.CLIENTE SET CGC = '12.abc.345/01de-35' WHERE CODIGO_CLIENTE = 1");
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 1, CPF_CNPJ_AVALISTA = 'ab.1cd.2ef/0001-70'");
  Rows();
  RowOfTitle(100);
  const std::pair<const char*, const char*> cases[] = {
      {"INSCRICAO_EMPRESA", "98XYZ765000157"},         {"INSCRICAO_AGENCIA", "12CPF345000128"},
      {"INSCRICAO_EMPRESA_SACADOR", "AB1CD2EF000170"}, {"CPF_CNPJ_AVALISTA", "AB1CD2EF000170"},
      {"CPF_CNPJ_CLIENTE", "12ABC34501DE35"},
  };
  for (const auto& [column, expected] : cases) EXPECT_EQ(Col(column), expected) << column;
  RowOfTitle(101);
  EXPECT_EQ(Col("CPF_CNPJ_CLIENTE"), "12345678909");  // stored as "CPF 123.456.789-09"
}

TEST_F(RemessaRows, BankDescriptionsAreTheCodeFollowedByTheName) {
  Exec("INSERT INTO KORAX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (33, 'SANTANDER')");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET BANCO_CORRESPONDENTE = 33 WHERE SEQUENCIAL_TITULO_RECEBER = 101");
  Rows();
  RowOfTitle(101);
  EXPECT_EQ(Col("DESC_BANCO"), "237BANCO BRADESCO ");
  EXPECT_EQ(Col("DESC_BANCO_CORRESPONDENTE"), "33SANTANDER");
  EXPECT_EQ(Col("NOME_BANCO"), "SANTANDER");
}

// The monthly interest rate is the daily percentage times 30, in hundredths;
// Banco do Brasil takes 15 digits, Sicoob the daily rate rounded first.
TEST_F(RemessaRows, MonthlyInterestRateIsTheDailyRateTimesThirty) {
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET MORA_DIARIA = 0.0333 WHERE SEQUENCIAL_TITULO_RECEBER = 100");
  for (const char* bank : {"1", "756"}) {
    Exec(std::string("INSERT INTO KORAX_FIN.INSTRUCAO_BANCO (ID_INSTRUCAO_BANCO, CODIGO_BANCO, "
                     "CODIGO_INSTRUCAO_COBRANCA, CODIGO_INSTRUCAO, NAO_ENVIAR) VALUES (1") +
         bank + ", " + bank + ", 1, 1, 0)");
  }
  struct Case {
    double bank;
    int cobrebemx;
    const char* expected;
  } cases[] = {
      {237, 0, "0000000000100"},  // 0,999 % a month
      {237, 1, "0000000000100"},
      {1, 0, "000000000000100"},
      {756, 0, "0000000000090"},  // 0,03 % a day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bank) + " " + std::to_string(c.cobrebemx));
    Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = " + std::to_string(c.cobrebemx));
    Rows(c.bank, 10);
    RowOfTitle(100);
    EXPECT_EQ(Col("PORCENTAGEM_MORA_MES"), c.expected);
  }
}

// The company prints the boletos, so the query works the Bradesco check digit out.
TEST_F(RemessaRows, ATitleWithoutItsNumberYetDoesNotStopTheBatch) {
  Exec("UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 1");
  for (const char* mark : {".", "0"}) {
    SCOPED_TRACE(mark);
    Exec(std::string("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '") + mark +
         "' WHERE SEQUENCIAL_TITULO_RECEBER = 100");
    ASSERT_EQ(Rows().RecordCount(), 3u);
    RowOfTitle(100);
    EXPECT_EQ(Col("NOSSO_NUMERO"), mark);
    EXPECT_EQ(Col("NOSSO_NUMERO_BRADESCO"), mark);
  }
}

TEST_F(RemessaRows, ANumberTheBankRuleRefusesNamesItsTitleAndRoutine) {
  Exec("UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 1");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '12A' WHERE SEQUENCIAL_TITULO_RECEBER = 100");
  std::string error;
  try {
    Rows();
  } catch (const db::DatabaseError& e) {
    error = e.what();
  }
  EXPECT_NE(error.find("NUMERO_TITULO_BRADESCO: número '12A' inválido (título NF123-02, chave 100)"),
            std::string::npos)
      << error;
}

TEST_F(RemessaRows, BillingAddressRules) {
  Exec("UPDATE KORAX_FIN.CLIENTE SET CIDADE_COBRANCA = NULL WHERE CODIGO_CLIENTE = 2");
  Rows();
  RowOfTitle(101);  // billing address without a billing city
  EXPECT_EQ(Col("ENDERECO_CLIENTE"), "RUA COBRANÇA 5");
  EXPECT_EQ(Col("CIDADE_CLIENTE"), " ");
  EXPECT_EQ(Col("UF_CLIENTE"), "PR");
  EXPECT_EQ(Col("CEP_CLIENTE"), "80010000");
  EXPECT_EQ(Col("FONE_CLIENTE"), "41 99990000");
  EXPECT_EQ(Col("CPF_CNPJ_CLIENTE"), "12345678909");
  EXPECT_EQ(Col("TIPO_INSCRICAO_CLIENTE"), "01");
  EXPECT_EQ(Col("NOTA_FISCAL"), "ABC");
  RowOfTitle(102);  // main address whose postal code has no city
  EXPECT_TRUE(form_.qryRemessaCNAB400.FieldByName("CIDADE_CLIENTE").IsNull());
  EXPECT_EQ(Col("NOTA_FISCAL"), "77");
  EXPECT_EQ(Col("VALOR"), "0000000000030");  // 0,30 is not 0,2999...
}

TEST_F(RemessaRows, DueDateChangeTakesTheDateOfTheComplement) {
  Exec("INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
       "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, SITUACAO_APROVACAO, COMPLEMENTO) "
       "VALUES (1003, 101, 6, 10, 'A', ' 15/03/2024 ')");
  db::Query& q = Rows();
  ASSERT_EQ(q.RecordCount(), 4u);
  for (q.First(); !q.Eof(); q.Next()) {
    if (Col("COMPLEMENTO").empty()) continue;
    EXPECT_EQ(Col("DATA_VENCIMENTO"), "150324");
    EXPECT_EQ(Col("DATA_MULTA"), "160324");
    EXPECT_EQ(Col("DATA_VENCIMENTO_240"), "15032024");
  }
  q.First();
  EXPECT_EQ(Col("QTD_TITULOS"), "3");  // a title with two instructions counts once
}

TEST_F(RemessaRows, InstructionsThatDoNotGoOutGiveNoRows) {
  const char* cases[] = {
      "UPDATE KORAX_FIN.INSTRUCAO_COBRANCA SET GERA_REMESSA = 0 WHERE CODIGO_INSTRUCAO_COBRANCA = 1",
      "DELETE FROM KORAX_FIN.INSTRUCAO_BANCO WHERE CODIGO_INSTRUCAO_COBRANCA = 1",
      ("INSERT INTO KORAX_FIN.INSTRUCAO_BANCO (ID_INSTRUCAO_BANCO, CODIGO_BANCO, CODIGO_INSTRUCAO_COBRANCA, "
       "CODIGO_INSTRUCAO, NAO_ENVIAR) VALUES (9, 237, 1, 1, 1)"),
      "UPDATE KORAX_FIN.INSTRUCAO_TITULO SET SITUACAO_APROVACAO = 'P'",
  };
  for (const char* change : cases) {
    SCOPED_TRACE(change);
    testing::TestDatabase db;
    db::Connection conn;
    db.OpenSession(conn);
    conn.ExecuteScript(testing::ReadFixture("remessa_basica.sql"));
    db::Query(conn, change).ExecSQL();
    TF_ArquivoRemessaDetalhe form(conn);
    form.AbreRemessa(237, 10);
    EXPECT_EQ(form.qryRemessaCNAB400.RecordCount(), 0u);
  }
  EXPECT_EQ(Rows(237, 999).RecordCount(), 0u);  // an unknown batch is empty, not an error
}

TEST_F(RemessaRows, BankConfigurationTakesTheAccountsValuesFirst) {
  db::Query& b = form_.Q_Banco;
  b.ParamByName("CODIGO_BANCO").SetFloat(237);
  b.ParamByName("SEQUENCIAL_CONTA").SetFloat(5);
  b.Open();
  ASSERT_FALSE(b.Eof());
  EXPECT_EQ(b.FieldByName("PREFIXO_REMESSA").AsString(), "CX");      // trimmed account value
  EXPECT_EQ(b.FieldByName("EXTENSAO_REMESSA").AsString(), "REM");     // the bank's
  EXPECT_EQ(b.FieldByName("LAYOUT_ARQUIVO_REMESSA").AsString(), "CNAB400");
  EXPECT_EQ(b.FieldByName("REMESSA_COBRANCA_ELETRONICA").AsString(), "ex_gera_remessa_cobranca_bradesco");
  EXPECT_EQ(b.FieldByName("IGNORAR_PREFIXO_REMESSA").AsInteger(), 0);

  form_.Q_Parametros.ParamByName("EMPRESA").SetFloat(1);
  form_.Q_Parametros.Open();
  EXPECT_EQ(form_.Q_Parametros.FieldByName("CNPJ_CEDENTE").AsString(), "45723174000110");
  EXPECT_EQ(form_.Q_Parametros.FieldByName("DIRETORIO_REMESSA").AsString(), "/tmp/remessas");
}

TEST_F(RemessaRows, GenerationContextFollowsTheOnePointerRule) {
  form_.CarregaLayoutConta(5);
  EXPECT_EQ(form_.rgLayout.item_index, 2);
  EXPECT_EQ(form_.rgLayout.items[form_.rgLayout.item_index], "CNAB 444");
  form_.CarregaLayoutConta(0);
  EXPECT_EQ(form_.rgLayout.item_index, 1);

  TF_ArquivoRemessaDetalhe* variable = &form_;
  EXPECT_EQ(&remessa::ContextoGeracao(&variable), &form_);
  TF_ArquivoRemessaDetalhe* empty = nullptr;
  EXPECT_THROW(remessa::ContextoGeracao(&empty), std::invalid_argument);
  EXPECT_THROW(remessa::ContextoGeracao(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace cobranca

namespace cobranca {
namespace {

// The rows of a batch as "COLUMN=value" lines, one block per row; the processing
// date is the server's clock and is left out.
std::string Snapshot(db::Query& q) {
  std::string out;
  for (q.First(); !q.Eof(); q.Next()) {
    out += "-- row\n";
    for (size_t i = 0; i < q.FieldCount(); ++i) {
      const db::Field& f = q.Fields(i);
      if (f.name() == "DATA_PROCESSAMENTO") continue;
      out += f.name() + "=" + (f.IsNull() ? "<null>" : f.AsString()) + "\n";
    }
  }
  return out;
}

TEST(RemessaDemo, EveryDemoBatchOpens) {
  testing::TestDatabase database(true);
  db::Connection conn;
  database.OpenSession(conn);
  db::Query batches(conn, "SELECT SEQUENCIAL_REMESSA, CODIGO_BANCO FROM KORAX_FIN.REMESSA ORDER BY 1");
  batches.Open();
  ASSERT_GE(batches.RecordCount(), 9u);
  for (; !batches.Eof(); batches.Next()) {
    SCOPED_TRACE("batch " + batches.Fields(0).AsString());
    TF_ArquivoRemessaDetalhe form(conn);
    ASSERT_NO_THROW(form.AbreRemessa(batches.Fields(1).AsFloat(), batches.Fields(0).AsFloat()));
    EXPECT_GT(form.qryRemessaCNAB400.RecordCount(), 0u);
    for (auto& q = form.qryRemessaCNAB400; !q.Eof(); q.Next())
      EXPECT_FALSE(q.FieldByName("NOSSO_NUMERO").IsNull()) << q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsString();
  }
}

// Every column of the demo's Bradesco batch, reviewed value by value.
TEST(RemessaDemo, BradescoBatchMatchesItsReviewedSnapshot) {
  testing::TestDatabase database(true);
  db::Connection conn;
  database.OpenSession(conn);
  TF_ArquivoRemessaDetalhe form(conn);
  form.AbreRemessa(237, 1);
  std::string actual = Snapshot(form.qryRemessaCNAB400);
  if (std::getenv("COBRANCA_WRITE_GOLDEN")) {
    std::ofstream(testing::FixturePath("remessa_demo_lote1.txt"), std::ios::binary) << actual;
  }
  EXPECT_EQ(actual, testing::ReadFixture("remessa_demo_lote1.txt"));
}

}  // namespace
}  // namespace cobranca
