// Banco Daycoval: daycoval, daycovalv1, daycoval_102018 and daycovalv2, on
// batch 1402 of safra_daycoval_remessa.sql: title 14021 of Daycoval with an
// invoice (row 1), title 14022 of Bradesco in portfolio 4 (row 2) with a rebate
// instruction beside its entry (row 3).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kDaycoval = "ex_gera_remessa_cobranca_daycoval";
constexpr const char* kV1 = "ex_gera_remessa_cobranca_daycovalv1";
constexpr const char* k102018 = "ex_gera_remessa_cobranca_daycoval_102018";
constexpr const char* kV2 = "ex_gera_remessa_cobranca_daycovalv2";

struct Membro {
  const char* export_name;
  const char* golden;
};

constexpr Membro kMembros[] = {{kDaycoval, "daycoval.rem"},
                               {kV1, "daycoval_v1.rem"},
                               {k102018, "daycoval_102018.rem"},
                               {kV2, "daycoval_v2.rem"}};

class LayoutDaycoval : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "safra_daycoval_remessa.sql"});
  }

  std::vector<std::string> Records(const char* export_name, int indice = 1) {
    return GenerateRecords(export_name, 707, 1402, indice);
  }
};

TEST_F(LayoutDaycoval, EveryLayoutMatchesItsGoldenFile) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.golden);
    Records(m.export_name);
    ExpectGolden(testing::ReadBytes(Path()), m.golden);
  }
}

TEST_F(LayoutDaycoval, TheGuardRefusesEveryIndexButCnab400) {
  for (const Membro& m : kMembros) {
    for (int indice : {0, 2, 3, -1}) {
      SCOPED_TRACE(std::string(m.export_name) + " index " + std::to_string(indice));
      ExpectRefused([&] { return Records(m.export_name, indice); },
                    indice == 0 ? "Layout \"CNAB240\" não disponível para o Banco Daycoval."
                                : "Layout não disponível para o Banco Daycoval.");
    }
  }
}

// The invoice record follows the detail of the title that has one and takes
// the next number; the trailer carries the count of records.
TEST_F(LayoutDaycoval, TheInvoiceRecordIsNumberedWithTheDetails) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    const std::vector<std::string> r = Records(m.export_name);
    std::vector<std::string> numbering;
    for (const std::string& record : r) {
      numbering.push_back(At(record, 1, 1) + At(record, 395, 400));
      EXPECT_EQ(record.size(), 400u) << record;
    }
    EXPECT_EQ(numbering,
              (std::vector<std::string>{"0000001", "1000002", "4000003", "1000004", "1000005", "9000006"}));
    EXPECT_EQ(At(r[2], 2, 81),
              "14021          0000000080000" "01122026" "35261245723174000110550010000140211000140218");
    EXPECT_EQ(At(r[2], 82, 394), std::string(313, ' '));
  }
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  const std::vector<std::string> r = Records(kDaycoval);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(At(r[1], 1, 1) + At(r[1], 395, 400), "9000002");
}

// Portfolio 1 leaves 71-107 blank; portfolio 4 carries the correspondent's
// number (Bradesco's, as Bradesco prints it) and the bank's use field. The
// acceptance goes as "A" or "N", never as the stored "S".
TEST_F(LayoutDaycoval, TheReferenceFillsTheCorrespondentFieldsForPortfolioFour) {
  const std::vector<std::string> r = Records(kDaycoval);
  EXPECT_EQ(At(r[1], 63, 107), "00000000" + std::string(37, ' '));
  EXPECT_EQ(At(r[1], 108, 108), "1");
  EXPECT_EQ(At(r[3], 71, 83).size(), 13u);
  EXPECT_NE(At(r[3], 71, 83), std::string(13, ' '));
  EXPECT_EQ(At(r[3], 84, 107), "USO 0001" + std::string(16, ' '));
  EXPECT_EQ(At(r[3], 108, 108), "4");
  EXPECT_EQ(At(r[1], 150, 150), "A");
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET ACEITE_COBRANCA = 'N' WHERE SEQUENCIAL_CONTA_CORRENTE = 14002");
  EXPECT_EQ(At(Records(kDaycoval)[1], 150, 150), "N");
}

TEST_F(LayoutDaycoval, VersionOneSendsNoInterestAndTheRebateWithTheDiscount) {
  const std::vector<std::string> base = Records(kDaycoval), v1 = Records(kV1);
  EXPECT_NE(At(base[1], 161, 173), std::string(13, '0'));
  EXPECT_EQ(At(v1[1], 161, 173), std::string(13, '0'));
  // 14022: 2 % of discount on 410,00 and a rebate of 10,00
  EXPECT_EQ(At(base[3], 180, 192), "0000000000820");
  EXPECT_EQ(At(base[3], 206, 218), "0000000001000");
  EXPECT_EQ(At(v1[3], 180, 192), "0000000001820");
  EXPECT_EQ(At(v1[3], 206, 218), std::string(13, '0'));
}

// 102018 names the guarantor as beneficiary and takes the our number by the
// title's bank; it sends the correspondent's fields on an entry only, and the
// rebate only on a rebate instruction.
TEST_F(LayoutDaycoval, Version102018NamesTheGuarantorAndTheCorrespondentsNumber) {
  std::vector<std::string> r = Records(k102018);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(At(r[1], 2, 17), "0411444777000161");
  EXPECT_EQ(At(r[1], 352, 381), "GARANTIAS DAYCOVAL LTDA       ");
  EXPECT_EQ(At(r[1], 63, 107), "12345678" + std::string(37, ' '));
  EXPECT_EQ(At(r[3], 63, 70), "87654321");
  EXPECT_EQ(At(r[3], 84, 107), "USO 0001" + std::string(16, ' '));
  EXPECT_EQ(At(r[3], 161, 173), std::string(13, '0'));
  EXPECT_EQ(At(r[3], 206, 218), std::string(13, '0'));
  // the rebate instruction of the same title
  EXPECT_EQ(At(r[4], 109, 110), "04");
  EXPECT_EQ(At(r[4], 71, 107), std::string(37, ' '));
  EXPECT_EQ(At(r[4], 206, 218), "0000000001000");
  // without a guarantor the company is the beneficiary
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 14002");
  r = Records(k102018);
  EXPECT_EQ(At(r[1], 2, 17), "0245723174000110");
  EXPECT_EQ(At(r[1], 352, 381), "EMPRESA DE TESTE LTDA         ");
}

TEST_F(LayoutDaycoval, VersionTwoDatesTheSummedDiscountOnTheDueDate) {
  const std::vector<std::string> r = Records(kV2);
  EXPECT_EQ(At(r[1], 174, 192), std::string(19, '0'));
  EXPECT_EQ(At(r[3], 174, 179), "080127");
  EXPECT_EQ(At(r[3], 180, 192), "0000000001820");
}

}  // namespace
}  // namespace cobranca
