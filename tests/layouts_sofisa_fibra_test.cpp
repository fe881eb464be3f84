// Banco Sofisa and Banco Fibra: the four layouts of each bank on the batches of
// sofisa_fibra_remessa.sql (1701 Sofisa, 1702 Fibra).
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kSofisa = "ex_gera_remessa_cobranca_sofisa";
constexpr const char* kSofisaV2 = "ex_gera_remessa_cobranca_sofisav2";
constexpr const char* kSofisaV2Sacador = "ex_gera_remessa_cobranca_sofisav2_sacador";
constexpr const char* kSofisaV3Sacador = "ex_gera_remessa_cobranca_sofisav3_sacador";
constexpr const char* kFibra = "ex_gera_remessa_cobranca_fibra";
constexpr const char* kFibraV3 = "ex_gera_remessa_cobranca_fibra_v3";
constexpr const char* kFibraV4 = "ex_gera_remessa_cobranca_fibra_v4";
constexpr const char* kFibraV5 = "ex_gera_remessa_cobranca_fibra_v5";

struct Membro {
  const char* export_name;
  double banco;
  double remessa;
  const char* golden;
  const char* para;  // the bank as the guard texts name it
};

constexpr Membro kMembros[] = {
    {kSofisa, 637, 1701, "sofisa.rem", "o Banco Sofisa"},
    {kSofisaV2, 637, 1701, "sofisav2.rem", "o Banco Sofisa"},
    {kSofisaV2Sacador, 637, 1701, "sofisav2_sacador.rem", "o Banco Sofisa"},
    {kSofisaV3Sacador, 637, 1701, "sofisav3_sacador.rem", "o Banco Sofisa"},
    {kFibra, 224, 1702, "fibra.rem", "o Banco Fibra"},
    {kFibraV3, 224, 1702, "fibra_v3.rem", "o Banco Fibra"},
    {kFibraV4, 224, 1702, "fibra_v4.rem", "o Banco Fibra"},
    {kFibraV5, 224, 1702, "fibra_v5.rem", "o Banco Fibra"},
};

bool DeSofisa(const Membro& m) { return m.banco == 637; }

class LayoutSofisaFibra : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "sofisa_fibra_remessa.sql"});
  }

  static const Membro& Of(const char* export_name) {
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

TEST_F(LayoutSofisaFibra, EveryLayoutMatchesItsGoldenFile) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.golden);
    Records(m.export_name);
    ExpectGolden(testing::ReadBytes(Path()), m.golden);
  }
}

// Sofisa writes CNAB 400 and 444 (indexes 1 and 2), Fibra only CNAB 400.
TEST_F(LayoutSofisaFibra, TheGuardRefusesWithEachBanksTexts) {
  for (const Membro& m : kMembros) {
    const std::vector<int> refused = DeSofisa(m) ? std::vector<int>{0, 3, -1} : std::vector<int>{0, 2, 3, -1};
    for (int indice : refused) {
      SCOPED_TRACE(std::string(m.export_name) + " index " + std::to_string(indice));
      ExpectRefused([&] { return Records(m.export_name, indice); },
                    indice == 0 ? "Layout \"CNAB240\" não disponível para " + std::string(m.para) + "."
                                : "Layout não disponível para " + std::string(m.para) + ".");
    }
  }
}

// Sofisa and Fibra v4/v5 count their records, the guarantor's and the
// invoice's included; Fibra and v3 take the numbers of the rows.
TEST_F(LayoutSofisaFibra, EveryRecordIsNumberedAsItsLayoutSays) {
  const std::vector<std::string> dois = {"0000001", "1000002", "1000003", "9000004"};
  const std::vector<std::string> com_nota = {"0000001", "1000002", "4000003", "1000004", "9000005"};
  struct Case {
    const char* export_name;
    std::vector<std::string> numbering;
  } cases[] = {
      {kSofisa, dois},
      // the account's guarantor goes after both titles
      {kSofisaV2, {"0000001", "1000002", "5000003", "1000004", "5000005", "9000006"}},
      {kSofisaV2Sacador, dois},
      {kSofisaV3Sacador, dois},
      {kFibra, dois},
      {kFibraV3, dois},
      // the first title has an invoice
      {kFibraV4, com_nota},
      {kFibraV5, com_nota},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.export_name);
    std::vector<std::string> r = Records(c.export_name);
    EXPECT_EQ(Numbering(r), c.numbering);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u) << record;
  }
}

// Without rows: the counters give the trailer 000002; Fibra's trailer reads
// the count of a row there is not, zeros.
TEST_F(LayoutSofisaFibra, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    const bool linhas = m.export_name == std::string(kFibra) || m.export_name == std::string(kFibraV3);
    EXPECT_EQ(Numbering(Records(m.export_name)), (std::vector<std::string>{"0000001", linhas ? "9000000" : "9000002"}));
  }
}

// Sofisa's addresses keep only letters and digits, each in its place: the
// comma and the hyphen become spaces, accents their letters. Fibra writes
// the address as it is.
TEST_F(LayoutSofisaFibra, SofisaAddressesInLettersAndDigits) {
  std::vector<std::string> r = Records(kSofisaV2);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(At(r[1], 275, 314), "RUA DAS FLORES  12   FUNDOS             ");
  EXPECT_EQ(At(r[1], 315, 326), "JD  SAO JOSE");
  EXPECT_EQ(At(r[1], 352, 381), "GARANTIA SAO PAULO  LTDA      ");
  EXPECT_EQ(At(r[3], 275, 314), "RUA COBRANCA 5                          ");
  // the guarantor's address in the type 5 record: the company's
  EXPECT_EQ(At(r[2], 122, 137), "0211444777000161");
  EXPECT_EQ(At(r[2], 138, 177), "AV PAULISTA                             ");
  EXPECT_EQ(At(r[2], 198, 214), "SAO PAULO      SP");

  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 17001 WHERE SEQUENCIAL_TITULO_RECEBER = 17021");
  EXPECT_EQ(At(Records(kFibra)[1], 275, 314), "RUA DAS FLORES, 12 - FUNDOS             ");
}

// With the account on CNAB 444 every Sofisa detail carries the NF-e access
// key at 401-444 (zeros without an invoice); sofisav2's type 5 record follows
// it at 400 characters, numbered on.
TEST_F(LayoutSofisaFibra, SofisaCnab444) {
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET LAYOUT_REMESSA = 2 WHERE SEQUENCIAL_CONTA_CORRENTE = 17001");
  std::vector<std::string> r = Records(kSofisaV2, 2);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(Numbering(r), (std::vector<std::string>{"0000001", "1000002", "5000003", "1000004", "5000005", "9000006"}));
  const std::vector<size_t> widths = {400, 444, 400, 444, 400, 400};
  for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].size(), widths[i]) << i;
  EXPECT_EQ(At(r[1], 401, 444), std::string(44, '0'));
  EXPECT_EQ(At(r[3], 401, 444), "35261245723174000110550010000170121000170124");
  // the CNAB 400 item writes the same for an account on CNAB 444
  EXPECT_EQ(Records(kSofisa, 1)[2].size(), 444u);
}

// The correspondent's number (63-70, v2 63-73), zeros without one; the fine
// of 2.5% in version 2, sixteen zeros without a fine; the guarantor's type
// and inscription where each member puts them.
TEST_F(LayoutSofisaFibra, SofisaDetailFields) {
  std::vector<std::string> base = Records(kSofisa);
  EXPECT_EQ(At(base[1], 2, 17), "0445723174000110");
  EXPECT_EQ(At(base[1], 18, 37), "SOFISA0017001       ");
  EXPECT_EQ(At(base[1], 63, 70), "09876543");
  EXPECT_EQ(At(base[2], 63, 70), "00000000");
  EXPECT_EQ(At(base[1], 140, 142), "637");
  EXPECT_EQ(At(base[1], 394, 394), "0");

  std::vector<std::string> v2 = Records(kSofisaV2);
  EXPECT_EQ(At(v2[1], 2, 17), "0411444777000161");
  EXPECT_EQ(At(v2[1], 63, 73), "09876543210");
  EXPECT_EQ(At(v2[3], 63, 73), std::string(11, '0'));
  EXPECT_EQ(At(v2[1], 90, 107), "2" "0000000025000" "01  ");
  EXPECT_EQ(At(v2[3], 90, 107), std::string(16, '0') + "  ");

  EXPECT_EQ(At(Records(kSofisaV2Sacador)[1], 2, 17), "0445723174000110");
}

// sofisav3_sacador names the correspondent bank in its header, else the
// title's bank, else Sofisa.
TEST_F(LayoutSofisaFibra, SofisaV3NamesTheBankInItsHeader) {
  EXPECT_EQ(At(Records(kSofisaV3Sacador)[0], 77, 94), "237BANCO BRADESCO ");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET BANCO_CORRESPONDENTE = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 17011");
  EXPECT_EQ(At(Records(kSofisaV3Sacador)[0], 77, 94), "637BANCO SOFISA S.");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET CODIGO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 17011");
  EXPECT_EQ(At(Records(kSofisaV3Sacador)[0], 77, 94), "637BANCO SOFISA SA");
  EXPECT_EQ(At(Records(kSofisa)[0], 77, 94), "637SOFISA S/A     ");
}

// Fibra v4 and v5: the fine of 2% (without one "0", zeros and "00"); a
// Bradesco title (portfolio "6") sends its number without the check digit
// at 63-73; v5 sends no number at 74-86 for a title of bank 224.
TEST_F(LayoutSofisaFibra, FibraFineAndNumbers) {
  std::vector<std::string> v4 = Records(kFibraV4);
  ASSERT_EQ(v4.size(), 5u);
  EXPECT_EQ(At(v4[1], 90, 107), "2" "0000000020000" "01  ");
  EXPECT_EQ(At(v4[3], 90, 107), "0" "0000000000000" "00  ");
  EXPECT_EQ(At(v4[1], 63, 73), std::string(11, '0'));
  EXPECT_EQ(At(v4[3], 63, 73), "00000000124");
  EXPECT_EQ(At(v4[3], 74, 86), "0000000001248");
  EXPECT_EQ(At(v4[3], 108, 108), "6");
  EXPECT_EQ(At(v4[1], 140, 142), "224");
  EXPECT_EQ(At(v4[3], 140, 142), "237");

  std::vector<std::string> v5 = Records(kFibraV5);
  ASSERT_EQ(v5.size(), 5u);
  EXPECT_EQ(At(v5[1], 74, 86), std::string(13, '0'));
  EXPECT_EQ(At(v5[3], 74, 86), "0000000001248");
  EXPECT_EQ(At(v5[3], 63, 73), std::string(11, '0'));
  EXPECT_EQ(At(v5[1], 2, 17), "0411222333000181");
  EXPECT_EQ(At(v5[0], 27, 46), "224000017002        ");

  std::vector<std::string> base = Records(kFibra);
  EXPECT_EQ(At(base[1], 18, 37), "224000017002        ");
  EXPECT_EQ(At(base[1], 140, 142), "224");
  EXPECT_EQ(At(Records(kFibraV3)[2], 140, 142), "237");
}

// A text longer than its field is cut to it, so every record keeps its
// length: a portfolio of three characters, a species of three and a long
// company identification.
TEST_F(LayoutSofisaFibra, LongTextsAreCutToTheirFields) {
  // Bradesco's number takes no portfolio of three digits: Fibra's title of bank 237 stays out
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 17022");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET CARTEIRA_IMPRESSAO = '109', ESPECIE_BOLETO = 'DMI' WHERE CODIGO_CARTEIRA IN (17001, 17002)");
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET IDENTIFICACAO_EMPRESA_COBRANCA = 'SOFISA0017001XXXXXXXXYYYY' WHERE SEQUENCIAL_CONTA_CORRENTE = 17001");
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    std::vector<std::string> r = Records(m.export_name);
    ASSERT_GE(r.size(), 3u);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u) << record;
    EXPECT_EQ(At(r[1], 148, 149), "DM");
    if (DeSofisa(m)) {
      EXPECT_EQ(At(r[1], 18, 37), "SOFISA0017001XXXXXXX");
    }
  }
}

}  // namespace
}  // namespace cobranca
