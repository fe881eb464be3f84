// Banco Real on its own rows (Q_ArquivoReal), batch 2007 of real_remessa.sql:
// title 20071 with its bank number and daily interest, title 20072 of a CPF
// without either. Each row writes a detail and a message record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kReal = "ex_gera_remessa_cobranca_real";

class LayoutReal : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "real_remessa.sql"});
  }
  std::vector<std::string> Records(int indice = 1) { return GenerateRecords(kReal, 356, 2007, indice); }
};

TEST_F(LayoutReal, MatchesItsGoldenFile) {
  Records();
  ExpectGolden(testing::ReadBytes(Path()), "real.rem");
}

// Header, detail and message of each row, trailer: numbered one by one, the
// trailer counting the titles and totalling their amounts.
TEST_F(LayoutReal, TwoRecordsARow) {
  const std::vector<std::string> r = Records();
  std::vector<std::string> numeracao;
  for (const std::string& record : r) {
    numeracao.push_back(At(record, 1, 1) + At(record, 395, 400));
    EXPECT_EQ(record.size(), 400u) << record;
  }
  EXPECT_EQ(numeracao,
            (std::vector<std::string>{"0000001", "1000002", "8000003", "1000004", "8000005", "9000006"}));
  EXPECT_EQ(At(r[5], 2, 20), "000002" "0000000125050");
}

// The detail names the title by its key and the bank's number right-aligned
// (blank without one); a drawee with a CPF goes as its digits and "000".
TEST_F(LayoutReal, DetailFields) {
  const std::vector<std::string> r = Records();
  EXPECT_EQ(At(r[0], 27, 39), "0123407654321");
  EXPECT_EQ(At(r[1], 4, 30), "4572317400011001234" "07654321");
  EXPECT_EQ(At(r[1], 38, 62), "S20071" + std::string(19, ' '));
  EXPECT_EQ(At(r[1], 65, 71), "  12345");
  EXPECT_EQ(At(r[3], 65, 71), "       ");
  EXPECT_EQ(At(r[1], 161, 173), "0000000000150");
  EXPECT_EQ(At(r[1], 219, 234), "0211222333000181");
  EXPECT_EQ(At(r[3], 219, 234), "0112345678909000");
}

// The interest per day as the first message; a title without interest has a
// blank one. The protest message always.
TEST_F(LayoutReal, MessageRecords) {
  const std::vector<std::string> r = Records();
  EXPECT_EQ(At(r[2], 1, 25), "8101234" "07654321NF20071-1 ");
  const std::string juros = "JUROS POR UM DIA: *  R$ 1,50";
  EXPECT_EQ(At(r[2], 26, 94), juros + std::string(69 - juros.size(), ' '));
  EXPECT_EQ(At(r[4], 26, 94), std::string(69, ' '));
  const std::string protesto = "PROTESTO NO 03. DIA APOS VENCIMENTO";
  EXPECT_EQ(At(r[4], 95, 165), "3" + protesto + std::string(69 - protesto.size(), ' ') + "3");
}

// No guard: the CNAB 240 item writes the same file.
TEST_F(LayoutReal, EveryLayoutIndexWritesTheFile) {
  const std::vector<std::string> cnab400 = Records(1);
  for (int indice : {0, 2, 3}) {
    SCOPED_TRACE(indice);
    EXPECT_EQ(Records(indice), cnab400);
  }
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(LayoutReal, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  const std::vector<std::string> r = Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(At(r[0], 1, 1) + At(r[0], 395, 400), "0000001");
  EXPECT_EQ(At(r[1], 1, 1), "9");
}

}  // namespace
}  // namespace cobranca
