// Banco Safra: safra and its versions 1 to 3, on batch 1401 of
// safra_daycoval_remessa.sql: title 14011 with interest, fine, discount and a
// rebate beside its entry (rows 1 and 2), title 14012 without any of them (row 3).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kSafra = "ex_gera_remessa_cobranca_safra";
constexpr const char* kV1 = "ex_gera_remessa_cobranca_safrav1";
constexpr const char* kV2 = "ex_gera_remessa_cobranca_safrav2";
constexpr const char* kV3 = "ex_gera_remessa_cobranca_safrav3";

struct Membro {
  const char* export_name;
  const char* golden;
};

constexpr Membro kMembros[] = {
    {kSafra, "safra.rem"}, {kV1, "safra_v1.rem"}, {kV2, "safra_v2.rem"}, {kV3, "safra_v3.rem"}};

class LayoutSafra : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "safra_daycoval_remessa.sql"});
  }

  std::vector<std::string> Records(const char* export_name, int indice = 1) {
    return GenerateRecords(export_name, 422, 1401, indice);
  }

  // Each record's type and number.
  static std::vector<std::string> Numbering(const std::vector<std::string>& records) {
    std::vector<std::string> n;
    for (const std::string& r : records) n.push_back(At(r, 1, 1) + At(r, 395, 400));
    return n;
  }
};

TEST_F(LayoutSafra, EveryLayoutMatchesItsGoldenFile) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.golden);
    Records(m.export_name);
    ExpectGolden(testing::ReadBytes(Path()), m.golden);
  }
}

TEST_F(LayoutSafra, TheGuardRefusesEveryIndexButCnab400) {
  for (const Membro& m : kMembros) {
    for (int indice : {0, 2, 3, -1}) {
      SCOPED_TRACE(std::string(m.export_name) + " index " + std::to_string(indice));
      ExpectRefused([&] { return Records(m.export_name, indice); },
                    indice == 0 ? "Layout \"CNAB240\" não disponível para o Banco Safra."
                                : "Layout não disponível para o Banco Safra.");
    }
  }
}

// safra and v1 number their records by the rows; v2 and v3 count them, the
// abatement record (type 6) of an entry included. Every record is 400 long.
TEST_F(LayoutSafra, RecordsAreNumberedAndTheTrailerCountsTheTitles) {
  const std::vector<std::string> por_linhas = {"0000001", "1000002", "1000003", "1000004", "9000005"};
  const std::vector<std::string> contados = {"0000001", "1000002", "6000003", "1000004", "1000005", "9000006"};
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    const std::vector<std::string> r = Records(m.export_name);
    const bool proprio = m.export_name == kV2 || m.export_name == kV3;
    EXPECT_EQ(Numbering(r), proprio ? contados : por_linhas);
    for (const std::string& record : r) {
      EXPECT_EQ(record.size(), 400u) << record;
      EXPECT_EQ(At(record, 392, 394), "012") << record;
    }
    EXPECT_EQ(At(r.back(), 369, 376), "00000002");
  }
}

TEST_F(LayoutSafra, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    const std::vector<std::string> r = Records(m.export_name);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(At(r[0], 1, 1) + At(r[0], 395, 400), "0000001");
    EXPECT_EQ(At(r[1], 1, 1), "9");
  }
}

// Interest of 1,50 a day and a daily fine of 0,33: the first three layouts
// send 1,83 a day; v3 sends the interest alone and the fine at 206-218, with
// its date (the day after due), 1 % as "0100" and "000".
TEST_F(LayoutSafra, TheDailyFineGoesWithTheInterestUntilVersionThree) {
  for (const char* l : {kSafra, kV1, kV2}) EXPECT_EQ(At(Records(l)[1], 161, 173), "0000000000183") << l;
  const std::vector<std::string> v3 = Records(kV3);
  EXPECT_EQ(At(v3[1], 161, 173), "0000000000150");
  EXPECT_EQ(At(v3[1], 206, 218), "0601270100000");
  // a 2 % fine without an abatement
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET MULTA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 14011");
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 14013");
  EXPECT_EQ(At(Records(kV3)[1], 206, 218), "0601270200000");
}

TEST_F(LayoutSafra, ThePortfolioFollowsTheCollectionType) {
  const struct {
    int tipo;
    const char* carteira;
  } casos[] = {{0, "1"}, {1, "2"}, {4, "2"}, {3, "0"}, {2, "0"}};
  for (const auto& c : casos) {
    Exec("UPDATE KORAX_FIN.CARTEIRA SET TIPO_COBRANCA = " + std::to_string(c.tipo) + " WHERE CODIGO_CARTEIRA = 14001");
    EXPECT_EQ(At(Records(kSafra)[1], 108, 108), c.carteira) << c.tipo;
  }
}

// Version 1 sends the rebate with the discount, dated on the due date when the
// title has no discount date, and asks for interest only when there is any.
TEST_F(LayoutSafra, VersionOneSendsTheRebateWithTheDiscount) {
  std::vector<std::string> r = Records(kV1);
  EXPECT_EQ(At(r[1], 157, 160), "0110");
  EXPECT_EQ(At(r[1], 174, 179), "281226");
  EXPECT_EQ(At(r[1], 180, 192), "0000000003500");  // 10,00 of discount and 25,00 of rebate
  EXPECT_EQ(At(r[1], 206, 218), std::string(13, '0'));
  EXPECT_EQ(At(r[3], 157, 158), "08");
  EXPECT_EQ(At(r[3], 174, 192), std::string(19, '0'));
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET DATA_DESCONTO = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 14011");
  EXPECT_EQ(At(Records(kV1)[1], 174, 179), "050127");
}

// The bank that issues the boleto at 389-391 always takes three digits, so a
// title of bank 33 keeps the record at 400 characters.
TEST_F(LayoutSafra, VersionOneWritesTheIssuingBankInThreeDigits) {
  EXPECT_EQ(At(Records(kV1)[1], 382, 391), "       422");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET CODIGO_BANCO = 33 WHERE SEQUENCIAL_TITULO_RECEBER = 14012");
  const std::vector<std::string> r = Records(kV1);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[3].size(), 400u);
  EXPECT_EQ(At(r[3], 389, 391), "033");
}

// Version 2 sends an entry's rebate in its type 6 record and leaves 206-218
// at zeros; the rebate instruction's own row keeps it at 206-218.
TEST_F(LayoutSafra, VersionTwoSendsTheRebateOfAnEntryInItsOwnRecord) {
  const std::vector<std::string> r = Records(kV2);
  EXPECT_EQ(At(r[1], 180, 192), "0000000001000");
  EXPECT_EQ(At(r[1], 206, 218), std::string(13, '0'));
  EXPECT_EQ(At(r[2], 87, 101), "000000000002500");
  EXPECT_EQ(At(r[2], 2, 49), std::string(48, '0'));
  EXPECT_EQ(At(r[2], 392, 394), "012");
  EXPECT_EQ(At(r[3], 109, 110), "04");
  EXPECT_EQ(At(r[3], 206, 218), "0000000002500");
}

TEST_F(LayoutSafra, VersionThreeChoosesItsInstructions) {
  // 14011: simple collection, interest, fine and 5 days of protest; 14012: none of them
  std::vector<std::string> r = Records(kV3);
  EXPECT_EQ(At(r[1], 157, 160), "1610");
  EXPECT_EQ(At(r[3], 157, 160), "0000");  // the rebate instruction
  EXPECT_EQ(At(r[4], 157, 160), "0810");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET DIAS_PROTESTO = 0 WHERE CODIGO_CARTEIRA = 14001");
  r = Records(kV3);
  EXPECT_EQ(At(r[1], 157, 160), "0116");
  EXPECT_EQ(At(r[4], 157, 160), "0800");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET TIPO_COBRANCA = 1 WHERE CODIGO_CARTEIRA = 14001");
  r = Records(kV3);
  EXPECT_EQ(At(r[1], 157, 160), "0116");
  EXPECT_EQ(At(r[4], 157, 160), "0000");
}

}  // namespace
}  // namespace cobranca
