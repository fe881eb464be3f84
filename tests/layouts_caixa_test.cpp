// The Caixa CNAB 400 layouts: the layout with the boleto message record and the
// one of seven-digit beneficiary codes. Batch 960 (titles 9611, printed by the
// company, and 9612, printed by the bank) of caixa_remessa.sql.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/query.h"
#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kCaixa = "ex_gera_remessa_cobranca_caixa";
constexpr const char* kV2 = "ex_gera_remessa_cobranca_caixav2";

class LayoutCaixa : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "caixa_remessa.sql"});
  }

  std::vector<std::string> Records(const char* export_name, int indice = 1) {
    return GenerateRecords(export_name, 104, 960, indice);
  }

  // Each record's type and number.
  static std::vector<std::string> Numbering(const std::vector<std::string>& records) {
    std::vector<std::string> n;
    for (const std::string& r : records) n.push_back(At(r, 1, 1) + At(r, 395, 400));
    return n;
  }

  // The message of a type 2 record, its six lines joined.
  static std::string Message(const std::string& record) { return At(record, 143, 382); }

  void Template(const std::string& text) {
    db::Query q(conn_, "UPDATE KORAX_FIN.BANCO SET OBSERVACAO_BOLETO = :T WHERE CODIGO_BANCO = 738");
    q.ParamByName("T").SetText(text);
    q.ExecSQL();
  }
};

TEST_F(LayoutCaixa, EveryLayoutMatchesItsGoldenFile) {
  struct Case {
    const char* export_name;
    const char* golden;
  } cases[] = {{kCaixa, "caixa_400.rem"}, {kV2, "caixa_v2.rem"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Records(c.export_name);
    ExpectGolden(testing::ReadBytes(Path()), c.golden);
  }
}

TEST_F(LayoutCaixa, TheGuardRefusesWithCaixasTexts) {
  for (const char* e : {kCaixa, kV2}) {
    for (int indice : {0, 2, -1}) {
      SCOPED_TRACE(std::string(e) + " index " + std::to_string(indice));
      ExpectRefused([&] { return Records(e, indice); },
                    indice == 0 ? "Layout \"CNAB240\" não disponível para o Banco Caixa."
                                : "Layout não disponível para o Banco Caixa.");
    }
  }
}

// The layout's own counter numbers every record, the message records included;
// the trailer carries the count of records.
TEST_F(LayoutCaixa, EveryRecordIsNumberedByTheLayoutsCounter) {
  for (const char* e : {kCaixa, kV2}) {
    SCOPED_TRACE(e);
    std::vector<std::string> r = Records(e);
    EXPECT_EQ(Numbering(r), (std::vector<std::string>{"0000001", "1000002", "1000003", "2000004", "9000005"}));
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u);
  }
  db::Transaction caso(conn_);
  Exec("UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 0 WHERE CODIGO_CARTEIRA = 9601");
  EXPECT_EQ(Numbering(Records(kCaixa)),
            (std::vector<std::string>{"0000001", "1000002", "2000003", "1000004", "2000005", "9000006"}));
}

TEST_F(LayoutCaixa, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const char* e : {kCaixa, kV2}) {
    SCOPED_TRACE(e);
    EXPECT_EQ(Numbering(Records(e)), (std::vector<std::string>{"0000001", "9000002"}));
  }
}

// The title the company prints carries its modality and our number and has no
// message; the one the bank prints has zeros there, and its message repeats them.
TEST_F(LayoutCaixa, WhoPrintsTheBoletoDecidesTheOurNumberAndTheMessage) {
  std::vector<std::string> r = Records(kCaixa);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(At(r[1], 28, 29), "20");
  EXPECT_EQ(At(r[1], 57, 73), "14000000000000123");
  EXPECT_EQ(At(r[2], 28, 29), "11");
  EXPECT_EQ(At(r[2], 57, 73), "11000000000000000");
  EXPECT_EQ(At(r[3], 57, 73), At(r[2], 57, 73));
  EXPECT_EQ(At(r[3], 18, 27), "4321123456");
  EXPECT_EQ(At(r[3], 107, 110), "0101");
  db::Transaction caso(conn_);
  Exec("UPDATE KORAX_FIN.ESPECIE_COBRANCA SET COBRANCA_REGISTRADA = 0");
  r = Records(kCaixa);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(At(r[1], 57, 58), "24");
  EXPECT_EQ(At(r[2], 57, 58), "21");
  EXPECT_EQ(At(r[1], 107, 108), "02");
  EXPECT_EQ(At(r[1], 150, 150), " ");
}

TEST_F(LayoutCaixa, TheMessageFillsItsPlaceholdersFromTheTitle) {
  const std::string cheia = "NF 9612 Pedido PV-77 Cliente 2 Repr. 31. Nao receber apos 30 dias do vencimento.";
  struct Case {
    const char* sql;
    std::string message;  // the first characters of 143-382; the rest are spaces
  } cases[] = {
      {"", cheia},
      // no invoice: the placeholder goes and the text closes up
      {"DELETE FROM KORAX_FIN.RELACIONAMENTO_TITULO_RECEBER",
       "NF  Pedido PV-77 Cliente 2 Repr. 31. Nao receber apos 30 dias do vencimento."},
      {"UPDATE KORAX_FIN.BANCO SET OBSERVACAO_BOLETO = 'Sem marcas: pague até o vencimento.' WHERE CODIGO_BANCO = 738",
       "Sem marcas: pague ate o vencimento."},
      {"UPDATE KORAX_FIN.BANCO SET OBSERVACAO_BOLETO = NULL WHERE CODIGO_BANCO = 738", ""},
      // a rebate instruction of 25,50 beside the entry: in reais, as the boleto shows it
      {"INSERT INTO KORAX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, GERA_REMESSA, "
       "CAMPO_MODIFICACAO) VALUES (4, 'ABATIMENTO', 1, 'A');"
       "INSERT INTO KORAX_FIN.INSTRUCAO_BANCO (ID_INSTRUCAO_BANCO, CODIGO_BANCO, CODIGO_INSTRUCAO_COBRANCA, "
       "CODIGO_INSTRUCAO, NAO_ENVIAR) VALUES (9604, 104, 4, 4, 0);"
       "INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
       "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, SITUACAO_APROVACAO, DATA, COMPLEMENTO) VALUES "
       "(9613, 9612, 4, 960, 'A', TO_DATE('15/12/2026', 'DD/MM/YYYY'), '25,50')",
       "NF 9612 Pedido PV-77 Cliente 2 Repr. 31. Conceder Abatimento de 25,50 sobre o Valor do Titulo Nao receber"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    db::Transaction caso(conn_);
    if (*c.sql) conn_.ExecuteScript(c.sql);
    std::vector<std::string> r = Records(kCaixa);
    ASSERT_GE(r.size(), 5u);
    ASSERT_EQ(At(r[3], 1, 1), "2");
    const std::string m = Message(r[3]);
    EXPECT_EQ(m.substr(0, c.message.size()), c.message);
    if (c.message.size() < 100) {
      EXPECT_EQ(m.find_first_not_of(' ', c.message.size()), std::string::npos) << m;
    }
  }
}

// The message goes in six lines of 40: a longer template is cut at 240 characters.
TEST_F(LayoutCaixa, TheMessageIsCutAt240Characters) {
  std::string longa;
  for (int i = 0; i < 30; ++i) longa += "abcdefghi" + std::to_string(i % 10);
  Template(longa);
  std::vector<std::string> r = Records(kCaixa);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(Message(r[3]), longa.substr(0, 240));
  EXPECT_EQ(At(r[3], 383, 394), std::string(12, ' '));
}

TEST_F(LayoutCaixa, FieldsThatDependOnTheRow) {
  struct Case {
    const char* export_name;
    const char* sql;
    int record;
    int first, last;
    std::string expected;
  } cases[] = {
      // the acceptance as Caixa reads it
      {kCaixa, "", 1, 150, 150, "A"},
      {kCaixa, "UPDATE KORAX_FIN.CONTA_CORRENTE SET ACEITE_COBRANCA = 'N'", 1, 150, 150, "N"},
      // a fine from the day after the due date; none: zeros
      {kCaixa, "", 1, 352, 367, "0601270000003000"},
      {kCaixa, "", 2, 352, 367, "0000000000000000"},
      // protest, or return after the wallet's days
      {kCaixa, "", 1, 157, 158, "02"},
      {kCaixa, "", 1, 392, 394, "301"},
      {kCaixa, "", 2, 157, 158, "01"},
      {kCaixa, "", 2, 392, 394, "051"},
      {kCaixa, "", 1, 368, 389, "JOSE D AVILA GARANTIAS"},
      // seven-digit codes
      {kV2, "UPDATE KORAX_FIN.CONTA_CORRENTE SET CODIGO_EMPRESA_BANCO = '1234567'", 0, 27, 46,
       "4321" "1234567" "         "},
      {kV2, "UPDATE KORAX_FIN.CONTA_CORRENTE SET CODIGO_EMPRESA_BANCO = '1234567'", 1, 18, 27, "0001234567"},
      {kV2, "", 0, 101, 103, "007"},
      {kV2, "", 1, 74, 84, "    0501270"},
      {kV2, "", 2, 74, 84, "    0000000"},
      // the message record carries the seven-digit code as the detail does
      {kV2, "UPDATE KORAX_FIN.CONTA_CORRENTE SET CODIGO_EMPRESA_BANCO = '1234567'", 3, 18, 27, "0001234567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.export_name) + ": " + c.sql);
    db::Transaction caso(conn_);
    if (*c.sql) Exec(c.sql);
    std::vector<std::string> r = Records(c.export_name);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(At(r[c.record], c.first, c.last), c.expected);
  }
}

// A seven-digit code in the six-digit layout stops the file rather than shift the record.
TEST_F(LayoutCaixa, ASevenDigitCodeWritesNoFileInTheSixDigitLayout) {
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET CODIGO_EMPRESA_BANCO = '1234567'");
  EXPECT_THROW(Records(kCaixa), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

}  // namespace
}  // namespace cobranca
