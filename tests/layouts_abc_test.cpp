// Banco ABC Brasil and the generic correspondent-bank layout: abc_brasil,
// abc_brasilv2 and correspondente_autbank on the batches of abc_remessa.sql
// (1901 ABC Brasil, 1902 Banco Original 212, 1903 bank 623, 1904 a batch of Itaú).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kAbc = "ex_gera_remessa_cobranca_abc_brasil";
constexpr const char* kAbcV2 = "ex_gera_remessa_cobranca_abc_brasilv2";
constexpr const char* kAutbank = "ex_gera_remessa_cobranca_correspondente_autbank";

struct Membro {
  const char* export_name;
  double banco;
  double remessa;
  const char* golden;
};

constexpr Membro kMembros[] = {
    {kAbc, 246, 1901, "abc_brasil.rem"},
    {kAbcV2, 246, 1901, "abc_brasilv2.rem"},
    {kAutbank, 212, 1902, "correspondente_autbank.rem"},
};

class LayoutAbc : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "abc_remessa.sql"});
  }

  std::vector<std::string> Records(const char* export_name, double banco, double remessa, int indice = 1) {
    return GenerateRecords(export_name, banco, remessa, indice);
  }

  // Each record's type and number.
  static std::vector<std::string> Numbering(const std::vector<std::string>& records) {
    std::vector<std::string> n;
    for (const std::string& r : records) n.push_back(At(r, 1, 1) + At(r, 395, 400));
    return n;
  }
};

TEST_F(LayoutAbc, EveryLayoutMatchesItsGoldenFile) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.golden);
    Records(m.export_name, m.banco, m.remessa);
    ExpectGolden(testing::ReadBytes(Path()), m.golden);
  }
}

TEST_F(LayoutAbc, TheGuardRefusesWithEachLayoutsTexts) {
  const struct {
    const char* export_name;
    const char* cnab240;
    const char* other;
  } cases[] = {
      {kAbc, "Layout \"CNAB240\" não disponível para o Banco ABC Brasil.", "Layout não disponível para o Banco ABC Brasil."},
      {kAbcV2, "Layout \"CNAB240\" não disponível para o Banco ABC Brasil.",
       "Layout não disponível para o Banco ABC Brasil."},
      {kAutbank, "Layout \"CNAB240\" não disponível para o Banco informado.",
       "Layout não disponível para o Banco informado."},
  };
  for (const auto& c : cases) {
    for (int indice : {0, 2, 3, -1}) {
      SCOPED_TRACE(std::string(c.export_name) + " index " + std::to_string(indice));
      ExpectRefused([&] { return Records(c.export_name, 246, 1901, indice); }, indice == 0 ? c.cnab240 : c.other);
    }
  }
}

// abc_brasil numbers from the rows; v2 counts its own records, the guarantor
// and the invoice records among them; correspondente_autbank for bank 212
// follows every detail with its assignment notice. Every record has 400
// characters.
TEST_F(LayoutAbc, EveryRecordIsNumberedAsTheLayoutSays) {
  const struct {
    const char* export_name;
    double banco, remessa;
    std::vector<std::string> numbering;
  } cases[] = {
      {kAbc, 246, 1901, {"0000001", "1000002", "1000003", "1000004", "9000005"}},
      {kAbcV2, 246, 1901,
       {"0000001", "1000002", "5000003", "4000004", "1000005", "5000006", "1000007", "5000008", "9000009"}},
      {kAutbank, 212, 1902, {"0000001", "1000002", "2000003", "1000004", "2000005", "9000006"}},
      {kAutbank, 623, 1903, {"0000001", "1000002", "1000003", "9000004"}},
      {kAutbank, 246, 1901, {"0000001", "1000002", "1000003", "1000004", "9000005"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.export_name) + " " + std::to_string(c.banco));
    const std::vector<std::string> r = Records(c.export_name, c.banco, c.remessa);
    EXPECT_EQ(Numbering(r), c.numbering);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u) << record;
  }
}

// Without rows abc_brasil's trailer reads its count, a column of the rows, as
// zeros; the layouts that count their records count two.
TEST_F(LayoutAbc, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    const char* trailer = m.export_name == std::string(kAbc) ? "9000000" : "9000002";
    EXPECT_EQ(Numbering(Records(m.export_name, m.banco, m.remessa)), (std::vector<std::string>{"0000001", trailer}));
  }
}

// Bank 246: a title of portfolio 1 with a correspondent's number sends that
// number at 63-73 and thirteen zeros at 74-86; a Bradesco title sends its
// number at 74-86 and its bank; portfolio 6 sends the bank's own number.
TEST_F(LayoutAbc, AbcBrasilPlacesTheNumbersByBankAndPortfolio) {
  const std::vector<std::string> r = Records(kAbc, 246, 1901);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(At(r[0], 77, 94), "246BANCO ABCBRASIL");
  EXPECT_EQ(At(r[1], 63, 73), "12345678901");
  EXPECT_EQ(At(r[1], 74, 86), "0000000000000");
  EXPECT_EQ(At(r[1], 108, 108), "1");
  EXPECT_EQ(At(r[1], 140, 142), "246");
  EXPECT_EQ(At(r[1], 394, 394), "1");
  EXPECT_EQ(At(r[2], 63, 73), "00000000000");
  EXPECT_EQ(At(r[2], 74, 86).substr(0, 1), "0");
  EXPECT_NE(At(r[2], 74, 86), "0000000000000");
  EXPECT_EQ(At(r[2], 140, 142), "237");
  EXPECT_NE(At(r[3], 63, 73), "00000000000");
  EXPECT_EQ(At(r[3], 108, 108), "6");
  // v2 sends no correspondent's number at 63-73 outside portfolio 6, but at 74-86
  const std::vector<std::string> v2 = Records(kAbcV2, 246, 1901);
  ASSERT_EQ(v2.size(), 9u);
  EXPECT_EQ(At(v2[1], 63, 73), "00000000000");
  EXPECT_EQ(At(v2[1], 74, 86), "0012345678901");
  EXPECT_EQ(At(v2[1], 140, 142), "246");
  EXPECT_EQ(At(v2[1], 157, 160), "0600");
  // a title of 246 without a correspondent's number: blanks
  EXPECT_EQ(At(v2[6], 74, 86), std::string(13, ' '));
}

// A portfolio code longer than its one position goes by its first character:
// the record keeps its 400 characters.
TEST_F(LayoutAbc, ALongPortfolioCodeKeepsTheRecordLength) {
  // the Bradesco title keeps a portfolio of two digits, as Bradesco's number needs
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 19002 WHERE SEQUENCIAL_TITULO_RECEBER = 19102");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET CARTEIRA_IMPRESSAO = '109' WHERE CODIGO_CARTEIRA = 19001");
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    const std::vector<std::string> r = Records(m.export_name, 246, 1901);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(At(r[1], 108, 108), "1");
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u);
  }
}

// A batch of Itaú on ABC's layout: 63-73 zeros, the first eight characters of
// the number at 74-86, "A" at 108, the title's bank, currency "1".
TEST_F(LayoutAbc, AbcBrasilForABatchOfItau) {
  const std::vector<std::string> r = Records(kAbc, 341, 1904);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(At(r[1], 63, 73), "00000000000");
  EXPECT_EQ(At(r[1], 74, 86), "0000012345678");
  EXPECT_EQ(At(r[1], 108, 108), "A");
  EXPECT_EQ(At(r[1], 140, 142), "246");
  EXPECT_EQ(At(r[1], 394, 394), "1");
}

// The fine: abc_brasil "2", the percentage with four decimals and "01", or
// eighteen blanks; v2 sixteen zeros without a fine.
TEST_F(LayoutAbc, TheFineBlock) {
  const std::vector<std::string> r = Records(kAbc, 246, 1901);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(At(r[1], 90, 107), "2000000002000001  ");
  EXPECT_EQ(At(r[2], 90, 107), std::string(18, ' '));
  const std::vector<std::string> v2 = Records(kAbcV2, 246, 1901);
  ASSERT_EQ(v2.size(), 9u);
  EXPECT_EQ(At(v2[1], 90, 107), "2000000002000001  ");
  EXPECT_EQ(At(v2[4], 90, 107), "0000000000000000  ");
}

// Banks 212 and 623 send their own number for portfolio 6 and the fine; 212
// writes its text code and currency "1", 623 the code in digits and the
// correspondent's name, or the title bank's when the title has none.
TEST_F(LayoutAbc, CorrespondenteForBanks212And623) {
  const std::vector<std::string> original = Records(kAutbank, 212, 1902);
  ASSERT_EQ(original.size(), 6u);
  EXPECT_EQ(At(original[0], 27, 46), "ORIG019012          ");
  EXPECT_EQ(At(original[1], 18, 37), "ORIG019012          ");
  EXPECT_NE(At(original[1], 63, 73), "00000000000");
  EXPECT_EQ(At(original[1], 74, 89), std::string(16, ' '));
  EXPECT_EQ(At(original[3], 63, 73), "00000000000");
  EXPECT_EQ(At(original[3], 90, 107), "2000000002000001  ");
  EXPECT_EQ(At(original[3], 157, 160), "0900");
  EXPECT_EQ(At(original[1], 394, 394), "1");
  EXPECT_EQ(At(original[2], 1, 38), "20Credito cedido ao Banco Original S/A");
  EXPECT_EQ(At(original[2], 39, 394), std::string(356, ' '));
  const std::vector<std::string> pan = Records(kAutbank, 623, 1903);
  ASSERT_EQ(pan.size(), 4u);
  EXPECT_EQ(At(pan[0], 27, 46), "00000000623000019013");
  EXPECT_EQ(At(pan[0], 77, 94), "623BANCO PAN S.A. ");
  EXPECT_EQ(At(pan[1], 63, 73), "00000000000");
  EXPECT_EQ(At(pan[1], 74, 107), std::string(34, ' '));
  EXPECT_EQ(At(pan[1], 140, 142), "237");
  EXPECT_EQ(At(pan[1], 394, 394), "0");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET BANCO_CORRESPONDENTE = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 19131");
  EXPECT_EQ(At(Records(kAutbank, 623, 1903)[0], 77, 94), "237BANCO BRADESCO ");
}

// Any other bank: the bank's number in eight positions for portfolio 6, the
// correspondent's at 71-83, blanks to 107.
TEST_F(LayoutAbc, CorrespondenteForAnyOtherBank) {
  const std::vector<std::string> r = Records(kAutbank, 246, 1901);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(At(r[0], 77, 94), std::string(18, ' '));
  EXPECT_EQ(At(r[1], 63, 70), "00000000");
  EXPECT_EQ(At(r[1], 71, 83), std::string(13, ' '));
  EXPECT_EQ(At(r[2], 71, 71), "0");
  EXPECT_NE(At(r[3], 63, 70), "00000000");
  EXPECT_EQ(At(r[1], 84, 107), std::string(24, ' '));
  const std::vector<std::string> itau = Records(kAutbank, 341, 1904);
  ASSERT_EQ(itau.size(), 3u);
  EXPECT_EQ(At(itau[1], 63, 70), "00000000");
  EXPECT_EQ(At(itau[1], 71, 83), "0000012345678");
  EXPECT_EQ(At(itau[1], 394, 394), "1");
}

}  // namespace
}  // namespace cobranca
