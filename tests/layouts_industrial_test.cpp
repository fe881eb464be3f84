// The Banco Industrial do Brasil family: industrial_brasil and its versions 2
// and 3, Banco Pine, Banestes and Banco Paulista, on the batches of
// industrial_remessa.sql (1201 to 1204).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kIndustrial = "ex_gera_remessa_cobranca_industrial_brasil";
constexpr const char* kV2 = "ex_gera_remessa_cobranca_industrial_brasilv2";
constexpr const char* kV3 = "ex_gera_remessa_cobranca_industrial_brasilv3";
constexpr const char* kPine = "ex_gera_remessa_cobranca_pine";
constexpr const char* kBanestes = "ex_gera_remessa_cobranca_banestes";
constexpr const char* kPaulista = "ex_gera_remessa_cobranca_paulista";

struct Membro {
  const char* export_name;
  double banco;
  double remessa;
  const char* golden;
};

constexpr Membro kMembros[] = {
    {kIndustrial, 604, 1201, "industrial_brasil.rem"}, {kV2, 604, 1201, "industrial_brasilv2.rem"},
    {kV3, 604, 1201, "industrial_brasilv3.rem"},       {kPine, 643, 1202, "pine.rem"},
    {kBanestes, 21, 1203, "banestes.rem"},             {kPaulista, 611, 1204, "paulista.rem"},
};

class LayoutIndustrial : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "industrial_remessa.sql"});
  }

  std::vector<std::string> Records(const Membro& m, int indice = 1) {
    return GenerateRecords(m.export_name, m.banco, m.remessa, indice);
  }
  std::vector<std::string> Records(const char* export_name) {
    for (const Membro& m : kMembros)
      if (std::string(m.export_name) == export_name) return Records(m);
    return {};
  }

  // Each record's type and number.
  static std::vector<std::string> Numbering(const std::vector<std::string>& records) {
    std::vector<std::string> n;
    for (const std::string& r : records) n.push_back(At(r, 1, 1) + At(r, 395, 400));
    return n;
  }
};

TEST_F(LayoutIndustrial, EveryLayoutMatchesItsGoldenFile) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.golden);
    Records(m);
    ExpectGolden(testing::ReadBytes(Path()), m.golden);
  }
}

TEST_F(LayoutIndustrial, TheGuardRefusesWithEachBanksTexts) {
  struct Case {
    const char* export_name;
    const char* cnab240;
    const char* other;
  } cases[] = {
      {kIndustrial, "Layout \"CNAB240\" não disponível para o Banco Industrial do Brasil.",
       "Layout não disponível para o Banco Industrial do Brasil."},
      {kV2, "Layout \"CNAB240\" não disponível para o Banco Industrial do Brasil.",
       "Layout não disponível para o Banco Industrial do Brasil."},
      {kV3, "Layout \"CNAB240\" não disponível para o Banco Industrial do Brasil.",
       "Layout não disponível para o Banco Industrial do Brasil."},
      {kPine, "Layout \"CNAB240\" não disponível para o Banco Pine S/A.", "Layout não disponível para o Banco Pine S/A."},
      {kBanestes, "Layout não disponível para o Banco Banestes.", "Layout não disponível para o Banco Banestes."},
      {kPaulista, "Layout não disponível para o Banco Paulista.", "Layout não disponível para o Banco Paulista."},
  };
  for (const Case& c : cases) {
    for (int indice : {0, 2, 3, -1}) {
      SCOPED_TRACE(std::string(c.export_name) + " index " + std::to_string(indice));
      ExpectRefused([&] { return GenerateRecords(c.export_name, 604, 1201, indice); },
                    indice == 0 ? c.cnab240 : c.other);
    }
  }
}

// Every record after the header takes the layout's own counter, the records
// of a title's guarantor, invoice and message included; the trailer carries
// the count of records. Every record is 400 characters.
TEST_F(LayoutIndustrial, EveryRecordIsNumberedByTheLayoutsCounter) {
  struct Case {
    const char* export_name;
    std::vector<std::string> numbering;
  } cases[] = {
      // the guarantor is the account's: both titles carry its address
      {kIndustrial, {"0000001", "1000002", "5000003", "1000004", "5000005", "9000006"}},
      // the second title has an invoice
      {kV2, {"0000001", "1000002", "5000003", "1000004", "5000005", "4000006", "9000007"}},
      {kV3, {"0000001", "1000002", "5000003", "1000004", "5000005", "4000006", "9000007"}},
      {kPine, {"0000001", "1000002", "4000003", "9000004"}},
      {kBanestes, {"0000001", "1000002", "1000003", "9000004"}},
      // the second title has no boleto message: the next record takes the next number
      {kPaulista, {"0000001", "1000002", "2000003", "1000004", "9000005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.export_name);
    std::vector<std::string> r = Records(c.export_name);
    EXPECT_EQ(Numbering(r), c.numbering);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u) << record;
  }
}

TEST_F(LayoutIndustrial, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    EXPECT_EQ(Numbering(Records(m)), (std::vector<std::string>{"0000001", "9000002"}));
  }
}

TEST_F(LayoutIndustrial, WithoutAGuarantorThereIsNoTypeFiveRecord) {
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 12001");
  std::vector<std::string> r = Records(kIndustrial);
  EXPECT_EQ(Numbering(r), (std::vector<std::string>{"0000001", "1000002", "1000003", "9000004"}));
  EXPECT_EQ(At(r[1], 352, 381), std::string(30, ' '));
  // portfolio 4 of version 2 never sends the guarantor's address
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 12001");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET CARTEIRA_IMPRESSAO = '4' WHERE CODIGO_CARTEIRA IN (12001, 12002)");
  EXPECT_EQ(Numbering(Records(kV2)), (std::vector<std::string>{"0000001", "1000002", "1000003", "4000004", "9000005"}));
}

// The our number of version 2 goes at 63-73 for portfolio 6 and at 74-86 for
// a title of Bradesco; version 2 names the title's bank at 140-142.
TEST_F(LayoutIndustrial, VersionTwoPlacesTheOurNumberByPortfolioAndBank) {
  std::vector<std::string> r = Records(kV2);
  ASSERT_EQ(r.size(), 7u);
  // bank 604, portfolio 1
  EXPECT_EQ(At(r[1], 63, 73), "00000000000");
  EXPECT_EQ(At(r[1], 74, 86), std::string(13, ' '));
  EXPECT_EQ(At(r[1], 140, 142), "604");
  // bank 237, portfolio 6
  EXPECT_EQ(At(r[3], 63, 73), "00000000123");
  EXPECT_EQ(At(r[3], 74, 86), "0000000000123");
  EXPECT_EQ(At(r[3], 108, 108), "6");
  EXPECT_EQ(At(r[3], 140, 142), "237");
}

// A fine of 2%: its code, the percentage with four decimals in thirteen digits
// and one day; a title without a fine has thirteen zeros there, and its record
// keeps its 400 characters.
TEST_F(LayoutIndustrial, TheFineFieldsOfVersionsTwoAndThree) {
  for (const char* e : {kV2, kV3, kPine}) {
    SCOPED_TRACE(e);
    std::vector<std::string> r = Records(e);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(At(r[1], 90, 105), "2000000002000001");
  }
  std::vector<std::string> r = Records(kV2);
  EXPECT_EQ(At(r[3], 90, 105), "0000000000000000");
  EXPECT_EQ(r[3].size(), 400u);
}

TEST_F(LayoutIndustrial, TheInvoiceRecordFillsItsFirstSlot) {
  std::vector<std::string> v2 = Records(kV2);
  ASSERT_EQ(v2.size(), 7u);
  const std::string& nota = v2[5];
  EXPECT_EQ(At(nota, 2, 16), "12012          ");
  EXPECT_EQ(At(nota, 17, 29), "0000000041000");
  EXPECT_EQ(At(nota, 30, 37), "01122026");
  EXPECT_EQ(At(nota, 38, 81), "35261245723174000110550010000120121000120128");
  EXPECT_EQ(At(nota, 97, 109), std::string(13, '0'));
  EXPECT_EQ(At(nota, 110, 161), std::string(52, ' '));
  // version 3 writes the empty dates and keys as zeros
  std::vector<std::string> v3 = Records(kV3);
  ASSERT_EQ(v3.size(), 7u);
  EXPECT_EQ(At(v3[5], 110, 161), std::string(52, '0'));
  EXPECT_EQ(At(v3[5], 190, 241), std::string(52, '0'));
  EXPECT_EQ(At(v3[5], 82, 96), std::string(15, ' '));
}

// Pine's company code comes from the identification when the account has no
// code; the detail has no our number of a correspondent.
TEST_F(LayoutIndustrial, PineReadsTheCompanyCodeOnce) {
  std::vector<std::string> r = Records(kPine);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(At(r[0], 12, 26), "COBRANCA       ");
  EXPECT_EQ(At(r[0], 27, 46), "64312345            ");
  EXPECT_EQ(At(r[0], 77, 94), "643PINE S/A       ");
  EXPECT_EQ(At(r[1], 18, 37), "64312345            ");
  EXPECT_EQ(At(r[1], 63, 86), "00001234567             ");
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET CODIGO_EMPRESA_BANCO = '777' WHERE SEQUENCIAL_CONTA_CORRENTE = 12002");
  r = Records(kPine);
  EXPECT_EQ(At(r[0], 27, 34), "00000777");
  EXPECT_EQ(At(r[1], 18, 37), "777                 ");
}

// The correspondent's name stands in the header unless the company sends its
// own CNPJ; the inscription follows it.
TEST_F(LayoutIndustrial, TheRemittanceCnpjChoosesNameAndInscription) {
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET TIPO_CNPJ_REMESSA = 'B' WHERE SEQUENCIAL_CONTA_CORRENTE = 12001");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET BANCO_CORRESPONDENTE = 604 WHERE SEQUENCIAL_TITULO_RECEBER = 12011");
  std::vector<std::string> r = Records(kV2);
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(At(r[0], 47, 76), "BANCO INDUSTRIAL DO BRASIL    ");
  EXPECT_EQ(At(r[1], 2, 17), "0231895683000116");
}

// A portfolio code of two characters: its first goes to 108; a title number
// longer than version 3's text field: its first ten characters. Every record
// keeps its 400 characters.
TEST_F(LayoutIndustrial, TextLongerThanItsFieldIsCut) {
  std::vector<std::string> r = Records(kBanestes);
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(At(r[1], 108, 108), "1");
  EXPECT_EQ(r[1].size(), 400u);
  EXPECT_EQ(r[2].size(), 400u);
  Exec("UPDATE KORAX_FIN.CARTEIRA SET CARTEIRA_IMPRESSAO = '61' WHERE CODIGO_CARTEIRA IN (12001, 12002)");
  for (const char* e : {kV2, kV3}) {
    SCOPED_TRACE(e);
    r = Records(e);
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(At(r[1], 108, 108), "6");
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u);
  }
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO = 'NF12011-0001' WHERE SEQUENCIAL_TITULO_RECEBER = 12011");
  r = Records(kV3);
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(At(r[1], 111, 120), "NF12011-00");
  EXPECT_EQ(r[1].size(), 400u);
}

// A company with a CPF: Pine's inscription field takes it with zeros on the
// left, as every member does, never with blanks on the right.
TEST_F(LayoutIndustrial, PineWritesTheCompanysInscriptionAsANumber) {
  Exec("UPDATE KORAX_FIS.EMPRESA SET TIPO_PESSOA = 'F', CGC = '123.456.789-09' WHERE CODIGO_EMPRESA = 1");
  std::vector<std::string> r = Records(kPine);
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(At(r[1], 2, 17), "0100012345678909");
}

TEST_F(LayoutIndustrial, BanestesSendsTheGuarantorInASecondRecordOnInstruction24) {
  std::vector<std::string> r = Records(kBanestes);
  ASSERT_EQ(r.size(), 4u);
  const std::string& detalhe = r[1];
  EXPECT_EQ(At(r[0], 77, 94), "021BANESTES       ");
  EXPECT_EQ(At(detalhe, 18, 37), "12345678901         ");
  EXPECT_EQ(At(detalhe, 73, 82), "1000000200");
  EXPECT_EQ(At(detalhe, 93, 107), "045723174000110");
  EXPECT_EQ(At(detalhe, 109, 110), "24");
  EXPECT_EQ(At(detalhe, 143, 147), "00501");
  const std::string& sacador = r[2];
  EXPECT_EQ(At(sacador, 1, 1), "1");
  EXPECT_EQ(At(sacador, 18, 72), At(detalhe, 18, 72));
  EXPECT_EQ(At(sacador, 73, 82), "1000000500");
  EXPECT_EQ(At(sacador, 108, 139), At(detalhe, 108, 139));
  EXPECT_EQ(At(sacador, 140, 179), "GARANTIDORA CAPIXABA LTDA               ");
  EXPECT_EQ(At(sacador, 180, 219), "AV PAULISTA                             ");
  EXPECT_EQ(At(sacador, 232, 239), "01310100");
  // any other instruction: one record
  Exec("UPDATE KORAX_FIN.INSTRUCAO_BANCO SET CODIGO_INSTRUCAO = 1 WHERE ID_INSTRUCAO_BANCO = 12003");
  EXPECT_EQ(Numbering(Records(kBanestes)), (std::vector<std::string>{"0000001", "1000002", "9000003"}));
}

TEST_F(LayoutIndustrial, PaulistaWritesTheNewestBoletoMessage) {
  std::vector<std::string> r = Records(kPaulista);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(At(r[0], 77, 94), "611Banco Paulista ");
  EXPECT_EQ(At(r[1], 38, 58), "000120040000000012016");
  const std::string& m = r[2];
  EXPECT_EQ(At(m, 1, 2), "21");
  EXPECT_EQ(At(m, 18, 31), "61100000012345");
  EXPECT_EQ(At(m, 38, 106), "Nao receber apos o vencimento." + std::string(39, ' '));
  EXPECT_EQ(At(m, 107, 107), "3");
  EXPECT_EQ(At(m, 108, 176), "Protestar apos 5 dias." + std::string(47, ' '));
  for (int first : {178, 248, 318}) EXPECT_EQ(At(m, first, first + 68), std::string(69, ' '));
  EXPECT_EQ(At(m, 177, 177) + At(m, 247, 247) + At(m, 317, 317) + At(m, 387, 387), "3333");
  // a message row that cannot be read leaves the record out and the file goes on
  Exec("DROP TABLE KORAX_FIN.TITULO_RECEBER_BOLETO");
  EXPECT_EQ(Numbering(Records(kPaulista)), (std::vector<std::string>{"0000001", "1000002", "1000003", "9000004"}));
}

}  // namespace
}  // namespace cobranca
