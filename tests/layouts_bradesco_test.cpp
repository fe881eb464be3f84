// Bradesco CNAB 400 and 444, the reference of the CNAB 400 members.
#include <gtest/gtest.h>

#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kBradesco = "ex_gera_remessa_cobranca_bradesco";

class LayoutBradesco : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "layouts_bradesco.sql"});
  }

  // The account's LAYOUT_REMESSA decides the 444 tail; the screen's index the guard.
  std::vector<std::string> Records(int layout_remessa = 1, int indice = 1) {
    Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET LAYOUT_REMESSA = " + std::to_string(layout_remessa) +
         " WHERE SEQUENCIAL_CONTA_CORRENTE = 5");
    return GenerateRecords(kBradesco, 237, 10, indice);
  }

  // The detail record of a title (titles 100, 101, 102 are rows 1 to 3).
  std::string Detail(int64_t titulo) {
    std::vector<std::string> records = Records();
    EXPECT_EQ(records.size(), 5u);
    return records.at(static_cast<size_t>(titulo - 100 + 1));
  }
};

TEST_F(LayoutBradesco, Cnab400MatchesItsGoldenFile) {
  Records(1, 1);
  ExpectGolden(testing::ReadBytes(Path()), "bradesco_400.rem");
}

TEST_F(LayoutBradesco, Cnab444MatchesItsGoldenFile) {
  Records(2, 2);
  ExpectGolden(testing::ReadBytes(Path()), "bradesco_444.rem");
}

TEST_F(LayoutBradesco, DetailsAre444WithTheAccessKeyOnlyForTheCnab444Account) {
  std::vector<std::string> r = Records(2, 2);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].size(), 400u);
  EXPECT_EQ(r[4].size(), 400u);
  for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(r[i].size(), 444u) << "detail " << i;
  EXPECT_EQ(At(r[1], 401, 444), "35261245723174000110550010000047111000047111");
  EXPECT_EQ(At(r[2], 401, 444), std::string(44, '0'));  // a title without invoice

  // the index accepts CNAB 444, but only the account's LAYOUT_REMESSA 2 adds the key
  r = Records(1, 2);
  for (const std::string& record : r) EXPECT_EQ(record.size(), 400u);
}

TEST_F(LayoutBradesco, NRowsGiveNPlusTwoRecordsNumberedByTheQuery) {
  std::vector<std::string> r = Records();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(At(r[0], 1, 1) + At(r[0], 395, 400), "0000001");
  EXPECT_EQ(At(r[1], 1, 1) + At(r[1], 395, 400), "1000002");
  EXPECT_EQ(At(r[2], 1, 1) + At(r[2], 395, 400), "1000003");
  EXPECT_EQ(At(r[3], 1, 1) + At(r[3], 395, 400), "1000004");
  EXPECT_EQ(At(r[4], 1, 1) + At(r[4], 395, 400), "9000005");
  for (const std::string& record : r) EXPECT_EQ(record.size(), 400u);
}

TEST_F(LayoutBradesco, ZeroRowsGiveHeaderAndTrailerWithEmptyColumns) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  std::vector<std::string> r = Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(At(r[0], 27, 46), std::string(20, '0'));   // company code
  EXPECT_EQ(At(r[0], 47, 76), std::string(30, ' '));   // company name
  EXPECT_EQ(At(r[0], 95, 100), "000000");              // date
  EXPECT_EQ(At(r[0], 395, 400), "000001");
  EXPECT_EQ(r[1], "9" + std::string(393, ' ') + "000000");
}

TEST_F(LayoutBradesco, TheGuardRefusesOtherIndexesWithItsMessageAndWritesNothing) {
  struct Case {
    int indice;
    const char* message;
  } cases[] = {
      {0, "Layout \"CNAB240\" não disponível para o Banco Bradesco."},
      {3, "Layout não disponível para o Banco Bradesco."},
      {-1, "Layout não disponível para o Banco Bradesco."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indice);
    ui_->messages.clear();
    EXPECT_EQ(Generate(kBradesco, 237, 10, c.indice), "");
    EXPECT_FALSE(std::filesystem::exists(Path()));
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, c.message);
    EXPECT_EQ(ui_->messages[0].kind, framework::MessageKind::Error);
    EXPECT_EQ(ui_->messages[0].title, ".:: Erro ::.");
  }
}

TEST_F(LayoutBradesco, OurNumberIsZerosWhenEmptyOtherwiseItsFirstTwelveCharacters) {
  // the bank prints (IMPRIME_BOLETO 0): NOSSO_NUMERO is the stored number, "0" without one;
  // a title of another bank keeps the database's Bradesco check digit out of the way
  Exec("UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 0");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET CODIGO_BANCO = 999 WHERE SEQUENCIAL_TITULO_RECEBER = 100");
  struct Case {
    const char* stored;  // NULL for none
    const char* expected;
  } cases[] = {
      {"NULL", "000000000000"},  {"'0'", "000000000000"},         {"'.'", "000000000000"},
      {"' '", "000000000000"},   {"'abcdefghijkl'", "ABCDEFGHIJKL"}, {"'1234567890123'", "123456789012"},
      {"'123'", "123         "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Exec(std::string("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = ") + c.stored +
         " WHERE SEQUENCIAL_TITULO_RECEBER = 100");
    std::string d = Detail(100);
    EXPECT_EQ(At(d, 71, 82), c.expected);
    EXPECT_EQ(At(d, 93, 93), "1");  // the bank prints the boleto
  }
}

// The company prints (IMPRIME_BOLETO 1): the database works the check digit out,
// and a title whose number is not there yet still goes, with zeros.
TEST_F(LayoutBradesco, ATitleWithoutItsNumberYetGoesWithZerosWhenTheCompanyPrints) {
  Exec("UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 1");
  struct Case {
    const char* stored;
    const char* expected;
  } cases[] = {
      {"NULL", "000000000000"}, {"'.'", "000000000000"}, {"'0'", "000000000000"}, {"' '", "000000000000"},
      {"'2'", "00000000002P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Exec(std::string("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = ") + c.stored +
         " WHERE SEQUENCIAL_TITULO_RECEBER = 100");
    EXPECT_EQ(At(Detail(100), 71, 82), c.expected);
  }
}

TEST_F(LayoutBradesco, FineKindOfTitleAndAcceptance) {
  struct Case {
    const char* sql;
    int first, last;
    const char* expected;
  } cases[] = {
      {"UPDATE KORAX_FIN.TITULO_RECEBER SET MULTA = 2", 66, 70, "20200"},
      {"UPDATE KORAX_FIN.TITULO_RECEBER SET MULTA = 0", 66, 70, "00000"},
      {"UPDATE KORAX_FIN.TITULO_RECEBER SET MULTA = NULL", 66, 70, "00000"},
      {"UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'DM'", 148, 149, "01"},
      {"UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'NP'", 148, 149, "02"},
      {"UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'DMI'", 148, 149, "99"},
      {"UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'dm'", 148, 149, "99"},
      {"UPDATE KORAX_FIN.CONTA_CORRENTE SET ACEITE_COBRANCA = 'S'", 150, 150, "A"},
      {"UPDATE KORAX_FIN.CONTA_CORRENTE SET ACEITE_COBRANCA = 's'", 150, 150, "N"},
      {"UPDATE KORAX_FIN.CONTA_CORRENTE SET ACEITE_COBRANCA = NULL", 150, 150, "N"},
      {"UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 1", 93, 93, "2"},
      {"UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 0", 93, 93, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Exec(c.sql);
    EXPECT_EQ(At(Detail(100), c.first, c.last), c.expected);
  }
}

TEST_F(LayoutBradesco, NamesLoseTheirAccentsAndFillFortyPositions) {
  Exec("UPDATE KORAX_FIN.CLIENTE SET RAZAO_SOCIAL = 'Conceição & Irmãos D''Ávila' WHERE CODIGO_CLIENTE = 1");
  std::string d = Detail(100);
  EXPECT_EQ(At(d, 235, 274), "CONCEICAO & IRMAOS D AVILA              ");
  EXPECT_EQ(At(Detail(101), 235, 274), "JOAO DA SILVA                           ");
}

TEST_F(LayoutBradesco, TheGuarantorIsWrittenOnlyWhenTheAccountPrintsIt) {
  EXPECT_EQ(At(Detail(100), 335, 394), "GARANTIA FOMENTO MERCANTIL S/A" + std::string(30, ' '));
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0");
  EXPECT_EQ(At(Detail(100), 335, 394), std::string(60, ' '));
}

// A payer's inscription goes right-aligned and zero-filled, an alphanumeric
// CNPJ with its letters, as typed in either case.
TEST_F(LayoutBradesco, ThePayersInscriptionKeepsTheLettersOfAnAlphanumericCnpj) {
  Exec("UPDATE KORAX_FIN.CLIENTE SET CGC = '12.abc.345/01de-35' WHERE CODIGO_CLIENTE = 1");
  std::vector<std::string> r = Records();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(At(r[1], 219, 234), "02" "12ABC34501DE35");
  EXPECT_EQ(At(r[2], 219, 234), "01" "00012345678909");  // a CPF, stored with its label
}

// Title 100 has an entry and a rebate of 25,00 in the batch; its discount is 61,73.
TEST_F(LayoutBradesco, ADiscountedPortfolioSendsTheAbatementWithTheDiscount) {
  conn_.ExecuteScript(testing::ReadFixture("layouts_bradesco_abatimento.sql"));
  struct Case {
    int tipo_cobranca;
    const char* desconto;
    const char* abatimento;
  } cases[] = {
      {2, "0000000008673", "0000000000000"},
      {0, "0000000006173", "0000000002500"},
      {1, "0000000006173", "0000000002500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tipo_cobranca);
    Exec("UPDATE KORAX_FIN.CARTEIRA SET TIPO_COBRANCA = " + std::to_string(c.tipo_cobranca));
    std::vector<std::string> r = Records();
    ASSERT_EQ(r.size(), 6u);
    const std::string& entrada = r[1];  // title 100's entry comes first
    ASSERT_EQ(At(entrada, 111, 120), "NF123-02  ");
    ASSERT_EQ(At(entrada, 109, 110), "01");
    EXPECT_EQ(At(entrada, 180, 192), c.desconto);
    EXPECT_EQ(At(entrada, 193, 205), std::string(13, '0'));
    EXPECT_EQ(At(entrada, 206, 218), c.abatimento);
  }
}

TEST_F(LayoutBradesco, TheGeneratorRunsThroughTheOnePointerRuleOnly) {
  form_.AbreRemessa(237, 10);
  form_.nome_arquivo = Path();
  EXPECT_THROW(layouts::GeraRemessa(kBradesco, nullptr), std::invalid_argument);
  remessa::TF_ArquivoRemessaDetalhe* vazio = nullptr;
  EXPECT_THROW(layouts::GeraRemessa(kBradesco, &vazio), std::invalid_argument);
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

}  // namespace
}  // namespace cobranca
