// Sicoob in one export: CNAB 240 for layout index 0 (the FEBRABAN reference's
// Sicoob member with this export's values) and Sicoob's own CNAB 400 for index 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kSicoob = "ex_gera_remessa_cobranca_sicoob";

class LayoutSicoob : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "sicoob_layouts.sql"});
  }
  std::vector<std::string> Records(int indice) { return GenerateRecords(kSicoob, 756, 75, indice); }
  void Conta(const std::string& set) {
    Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET " + set + " WHERE SEQUENCIAL_CONTA_CORRENTE = 75");
  }
};

TEST_F(LayoutSicoob, EachIndexMatchesItsGoldenFile) {
  ExpectGolden(Generate(kSicoob, 756, 75, 1), "sicoob_400.rem");
  ExpectGolden(Generate(kSicoob, 756, 75, 0), "sicoob_240.rem");
}

TEST_F(LayoutSicoob, OtherIndexesAreRefused) {
  for (int indice : {2, 3, -1}) {
    SCOPED_TRACE(indice);
    ui_->messages.clear();
    EXPECT_TRUE(Records(indice).empty());
    EXPECT_FALSE(std::filesystem::exists(Path()));
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, "Layout não disponível para o Banco informado.");
    EXPECT_EQ(ui_->messages[0].kind, framework::MessageKind::Error);
  }
}

TEST_F(LayoutSicoob, Cnab400RecordsAreNumberedByTheQuery) {
  std::vector<std::string> r = Records(1);
  std::vector<std::string> numbering;
  for (const std::string& record : r) {
    EXPECT_EQ(record.size(), 400u);
    numbering.push_back(At(record, 1, 1) + At(record, 395, 400));
  }
  EXPECT_EQ(numbering, (std::vector<std::string>{"0000001", "1000002", "1000003", "1000004", "9000005"}));
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  r = Records(1);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(At(r[1], 395, 400), "000000");
}

// Three rows: nine segments; the lot counts its header and trailer too, as
// FEBRABAN's and Sicoob's manuals count the records of a lot.
TEST_F(LayoutSicoob, Cnab240SegmentsAndTrailersCountTheirRecords) {
  const std::vector<std::string> r = Records(0);
  ASSERT_EQ(r.size(), 13u);
  for (const std::string& record : r) EXPECT_EQ(record.size(), 240u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(At(r[2 + i], 9, 14), "0000" + std::to_string(i + 1) + "PQR"[i % 3]);
  EXPECT_EQ(At(r[11], 18, 23), "000011");
  EXPECT_EQ(At(r[12], 18, 29), "000001000013");
}

// The guarantor is named as the beneficiary when the account says so.
TEST_F(LayoutSicoob, TheBeneficiaryIsTheGuarantorWhenTheAccountSaysSo) {
  struct Case {
    const char* tipo_cnpj_remessa;
    const char* inscricao;  // 14 digits
    const char* nome;       // 30 characters
  } cases[] = {
      {"S", "00031846275008", "JOSE D AVILA GARANTIAS        "},  // RemoveAcentos takes the apostrophe too
      {"N", "45723174000110", "EMPRESA DE TESTE LTDA         "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tipo_cnpj_remessa);
    Conta(std::string("TIPO_CNPJ_REMESSA = '") + c.tipo_cnpj_remessa + "'");
    const std::string tipo = std::string(c.tipo_cnpj_remessa) == "S" ? "1" : "2";
    const std::vector<std::string> cnab400 = Records(1);
    EXPECT_EQ(At(cnab400[0], 47, 76), c.nome);
    EXPECT_EQ(At(cnab400[1], 2, 17), "0" + tipo + c.inscricao);
    const std::vector<std::string> cnab240 = Records(0);
    EXPECT_EQ(At(cnab240[0], 18, 32), tipo + c.inscricao);
    EXPECT_EQ(At(cnab240[0], 73, 102), c.nome);
    EXPECT_EQ(At(cnab240[1], 18, 33), tipo + "0" + c.inscricao);
    EXPECT_EQ(At(cnab240[1], 74, 103), c.nome);
  }
}

// The monthly interest (30 days of the daily rate) and the fine with four
// decimals; 173 is a digit the bank reads.
TEST_F(LayoutSicoob, RatesGoOutWithFourDecimals) {
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET MORA_DIARIA = 0.05 WHERE SEQUENCIAL_TITULO_RECEBER = 750");
  const std::vector<std::string> r = Records(1);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(At(r[1], 161, 173), "0150000200002");
  EXPECT_EQ(At(r[2], 161, 173), "0000000000002");
}

TEST_F(LayoutSicoob, TheCorrespondentBanksNumberOrBlanks) {
  const std::vector<std::string> r = Records(0);
  ASSERT_EQ(r.size(), 13u);
  EXPECT_EQ(At(r[3], 213, 232), std::string(20, ' '));
  EXPECT_EQ(At(r[9], 213, 232), "000000000000000AB123");
}

}  // namespace
}  // namespace cobranca
