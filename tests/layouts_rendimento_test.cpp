// Banco Rendimento and the banks on its layout: rendimento and its version 2,
// Intercap, Indusval and Voiter, on the batches of rendimento_remessa.sql
// (1501 to 1504).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kRendimento = "ex_gera_remessa_cobranca_rendimento";
constexpr const char* kV2 = "ex_gera_remessa_cobranca_rendimento_v2";
constexpr const char* kIntercap = "ex_gera_remessa_cobranca_intercap";
constexpr const char* kIndusval = "ex_gera_remessa_cobranca_indusval";
constexpr const char* kVoiter = "ex_gera_remessa_cobranca_voiter";

struct Membro {
  const char* export_name;
  double banco;
  double remessa;
  const char* golden;
};

constexpr Membro kMembros[] = {
    {kRendimento, 633, 1501, "rendimento.rem"}, {kV2, 633, 1501, "rendimento_v2.rem"},
    {kIntercap, 630, 1502, "intercap.rem"},     {kIndusval, 653, 1503, "indusval.rem"},
    {kVoiter, 653, 1504, "voiter.rem"},
};

class LayoutRendimento : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "rendimento_remessa.sql"});
  }

  const Membro& Of(const char* export_name) {
    for (const Membro& m : kMembros)
      if (std::string(m.export_name) == export_name) return m;
    throw std::logic_error(export_name);
  }
  std::vector<std::string> Records(const char* export_name, int indice = 1) {
    const Membro& m = Of(export_name);
    return GenerateRecords(m.export_name, m.banco, m.remessa, indice);
  }

  // Each record's type and number.
  static std::vector<std::string> Numbering(const std::vector<std::string>& records) {
    std::vector<std::string> n;
    for (const std::string& r : records) n.push_back(At(r, 1, 1) + At(r, 395, 400));
    return n;
  }
};

TEST_F(LayoutRendimento, EveryLayoutMatchesItsGoldenFile) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.golden);
    Records(m.export_name);
    ExpectGolden(testing::ReadBytes(Path()), m.golden);
  }
}

TEST_F(LayoutRendimento, TheGuardRefusesWithEachBanksTexts) {
  const char* const kRend240 = "Layout \"CNAB240\" não disponível para o Banco Rendimento.";
  const char* const kRendOutro = "Layout não disponível para o Banco Rendimento.";
  const char* const kInter240 = "Layout \"CNAB240\" não disponível para o Banco INTERCAP.";
  const char* const kInterOutro = "Layout não disponível para o Banco INTERCAP.";
  const char* const kIndusval_ = "Layout não disponível para o Banco Indusval.";
  struct Case {
    const char* export_name;
    int indice;
    const char* text;
  } cases[] = {
      {kRendimento, 0, kRend240},
      {kRendimento, 2, kRendOutro},
      {kRendimento, -1, kRendOutro},
      {kV2, 0, kRend240},
      {kV2, 3, kRendOutro},
      {kIntercap, 0, kInter240},
      {kIntercap, 2, kInterOutro},
      {kIndusval, 0, kIndusval_},
      {kIndusval, 2, kIndusval_},
      {kIndusval, -1, kIndusval_},
      {kVoiter, 0, "Layout \"CNAB240\" não disponível para o Banco Voiter."},
      {kVoiter, 2, "Layout \"CNAB444\" não disponível para o Banco Voiter."},
      {kVoiter, 3, "Layout não disponível para o Banco Voiter."},
      {kVoiter, -1, "Layout não disponível para o Banco Voiter."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.export_name) + " index " + std::to_string(c.indice));
    ExpectRefused([&] { return Records(c.export_name, c.indice); }, c.text);
  }
}

// Voiter refuses the CNAB 444 item with an empty batch as well.
TEST_F(LayoutRendimento, VoiterRefusesCnab444WithoutRows) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  ExpectRefused([&] { return Records(kVoiter, 2); }, "Layout \"CNAB444\" não disponível para o Banco Voiter.");
}

// rendimento, intercap, indusval and voiter take the numbers of the rows;
// version 2 counts its records, the guarantor's and the invoice's included.
TEST_F(LayoutRendimento, EveryRecordIsNumberedAsItsLayoutSays) {
  struct Case {
    const char* export_name;
    std::vector<std::string> numbering;
  } cases[] = {
      {kRendimento, {"0000001", "1000002", "1000003", "9000004"}},
      // the account's guarantor goes with both titles; the second has an invoice
      {kV2, {"0000001", "1000002", "5000003", "1000004", "5000005", "4000006", "9000007"}},
      {kIntercap, {"0000001", "1000002", "9000003"}},
      // the abatement instruction of the first title goes in a detail of its own
      {kIndusval, {"0000001", "1000002", "1000003", "1000004", "9000005"}},
      {kVoiter, {"0000001", "1000002", "9000003"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.export_name);
    std::vector<std::string> r = Records(c.export_name);
    EXPECT_EQ(Numbering(r), c.numbering);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u) << record;
  }
}

// Without rows the trailer's count, a column of the rows, reads zeros;
// version 2 counts its two records.
TEST_F(LayoutRendimento, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    const char* trailer = m.export_name == std::string(kV2) ? "9000002" : "9000000";
    EXPECT_EQ(Numbering(Records(m.export_name)), (std::vector<std::string>{"0000001", trailer}));
  }
}

// The real (currency 9) goes as "1", any other currency as "2": a batch of
// bank 246 carries currency 1.
TEST_F(LayoutRendimento, RendimentoWritesTheCurrency) {
  std::vector<std::string> r = Records(kRendimento);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(At(r[1], 394, 394), "1");
  Exec("INSERT INTO KORAX_FIN.INSTRUCAO_BANCO (ID_INSTRUCAO_BANCO, CODIGO_BANCO, CODIGO_INSTRUCAO_COBRANCA, "
       "CODIGO_INSTRUCAO, NAO_ENVIAR) VALUES (15099, 246, 1, 1, 0)");
  r = GenerateRecords(kRendimento, 246, 1501, 1);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(At(r[1], 394, 394), "2");
}

// The species: a DM goes as "01", an NP as "02", anything else as "99".
TEST_F(LayoutRendimento, TheSpeciesCode) {
  EXPECT_EQ(At(Records(kRendimento)[1], 148, 149), "01");
  EXPECT_EQ(At(Records(kIntercap)[1], 148, 149), "02");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'DS' WHERE CODIGO_CARTEIRA = 15001");
  EXPECT_EQ(At(Records(kV2)[1], 148, 149), "99");
}

// Version 2 puts the Bradesco number of a title of bank 237 at 74-86 and the
// plain number of any other; the title's bank at 140-142; the fine of 2% with
// four decimals, and thirteen zeros without a fine.
TEST_F(LayoutRendimento, VersionTwoOurNumberAndFine) {
  std::vector<std::string> r = Records(kV2);
  ASSERT_EQ(r.size(), 7u);
  // bank 633
  EXPECT_EQ(At(r[1], 63, 73), std::string(11, '0'));
  EXPECT_EQ(At(r[1], 74, 86), "0001501100001");
  EXPECT_EQ(At(r[1], 90, 107), "20000000020000" "01  ");
  EXPECT_EQ(At(r[1], 108, 108), "9");
  EXPECT_EQ(At(r[1], 140, 142), "633");
  // bank 237: the number with Bradesco's check digit
  EXPECT_EQ(At(r[3], 74, 86), "0000000001239");
  EXPECT_EQ(At(r[3], 90, 105), std::string(16, '0'));
  EXPECT_EQ(At(r[3], 140, 142), "237");
  // the guarantor's inscription in the detail
  EXPECT_EQ(At(r[1], 2, 17), "0411444777000161");
}

// Indusval sends instruction "07" and the abatement only with an abatement;
// every detail goes as occurrence "01".
TEST_F(LayoutRendimento, IndusvalAbatement) {
  std::vector<std::string> r = Records(kIndusval);
  ASSERT_EQ(r.size(), 5u);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(At(r[i], 109, 110), "01");
  EXPECT_EQ(At(r[1], 157, 160), "0700");
  EXPECT_EQ(At(r[1], 206, 218), "0000000001250");
  EXPECT_EQ(At(r[2], 157, 160), "0000");
  EXPECT_EQ(At(r[2], 206, 218), std::string(13, '0'));
  EXPECT_EQ(At(r[0], 390, 394), "00013");
}

// Voiter: the last ten characters of a longer title number, and the days to
// protest as digits.
TEST_F(LayoutRendimento, VoiterTitleNumberAndProtestDays) {
  std::vector<std::string> r = Records(kVoiter);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(At(r[1], 111, 120), "2026-00123");
  EXPECT_EQ(At(r[1], 392, 393), "05");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO = 'A12' WHERE SEQUENCIAL_TITULO_RECEBER = 15016");
  EXPECT_EQ(At(Records(kVoiter)[1], 111, 120), "A12       ");
}

}  // namespace
}  // namespace cobranca
