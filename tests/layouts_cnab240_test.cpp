// CNAB 240: the FEBRABAN frame with the cases of banks 1, 756 and 341.
#include <gtest/gtest.h>

#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kCnab240 = "ex_gera_remessa_cobranca_cnab240";

// The batches of layouts_cnab240.sql, two rows each.
struct Lote {
  double banco;
  double remessa;
  int indice;
  const char* golden;
};
constexpr Lote kLotes[] = {
    {1, 20, 0, "cnab240_banco_do_brasil.rem"},
    {756, 21, 0, "cnab240_sicoob.rem"},
    {341, 22, 0, "cnab240_itau.rem"},
    {33, 23, 1, "cnab240_santander.rem"},
};

class LayoutCnab240 : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "layouts_cnab240.sql"});
  }

  std::vector<std::string> Records(const Lote& l) { return GenerateRecords(kCnab240, l.banco, l.remessa, l.indice); }
  std::vector<std::string> Records(double banco, double remessa, int indice) {
    return GenerateRecords(kCnab240, banco, remessa, indice);
  }
};

TEST_F(LayoutCnab240, EveryBankMatchesItsGoldenFile) {
  for (const Lote& l : kLotes) {
    SCOPED_TRACE(l.golden);
    ExpectGolden(Generate(kCnab240, l.banco, l.remessa, l.indice), l.golden);
  }
}

TEST_F(LayoutCnab240, NRowsGive3NPlus4RecordsOf240CountedByTheTrailers) {
  for (const Lote& l : kLotes) {
    SCOPED_TRACE(l.golden);
    std::vector<std::string> r = Records(l);
    ASSERT_EQ(r.size(), 3u * 2 + 4);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 240u) << record;
    const char* types[] = {"00000", "00011", "00013", "00013", "00013", "00013", "00013", "00013", "00015", "99999"};
    for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(At(r[i], 4, 8), types[i]) << "record " << i + 1;
    const char* segments[] = {"00001P", "00002Q", "00003R", "00004P", "00005Q", "00006R"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(At(r[i + 2], 9, 14), segments[i]);
    EXPECT_EQ(At(r[8], 18, 23), "000008");             // lot: header, 6 segments, trailer
    EXPECT_EQ(At(r[9], 18, 29), "000001000010");       // one lot, 10 records
  }
}

TEST_F(LayoutCnab240, ZeroRowsGiveFourRecords) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  std::vector<std::string> r = Records(kLotes[1]);
  ASSERT_EQ(r.size(), 4u);
  for (const std::string& record : r) EXPECT_EQ(record.size(), 240u);
  EXPECT_EQ(At(r[2], 18, 23), "000002");
  EXPECT_EQ(At(r[3], 24, 29), "000004");
}

TEST_F(LayoutCnab240, TheGuardWritesIndexesZeroAndOneOnly) {
  for (int indice : {2, 3, -1}) {
    SCOPED_TRACE(indice);
    ui_->messages.clear();
    EXPECT_EQ(Generate(kCnab240, 756, 21, indice), "");
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, "Layout não disponível para o Banco informado.");
    EXPECT_EQ(ui_->messages[0].kind, framework::MessageKind::Error);
  }
  ui_->messages.clear();
  for (int indice : {0, 1}) EXPECT_EQ(Records(756, 21, indice).size(), 10u);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(LayoutCnab240, IndexOneWritesTheCompanysCodeInPlaceOfAgencyAndAccount) {
  const char* codigos[] = {"00000000000001234567", "00000000000123456789", "00000000000000000000",
                           "00000227100004567891"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(kLotes[i].golden);
    std::vector<std::string> r = Records(kLotes[i].banco, kLotes[i].remessa, 1);
    EXPECT_EQ(At(r[0], 53, 72), codigos[i]);
    EXPECT_EQ(At(r[1], 54, 73), codigos[i]);
    EXPECT_EQ(At(r[2], 18, 37), codigos[i]);
    EXPECT_EQ(At(r[5], 18, 37), codigos[i]);
  }
}

// The block closes with "0" in the file header and a space in the lot header and
// segment P; Itaú closes all three with the account's DAC.
TEST_F(LayoutCnab240, AgencyAndAccountByBankWithIndexZero) {
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET DIGITO = '7' WHERE SEQUENCIAL_CONTA_CORRENTE = 22");
  struct Case {
    Lote lote;
    const char* bloco;  // the first 19 characters
    const char* fecho_arquivo;
    const char* fecho;  // lot header and segment P
  } cases[] = {
      {kLotes[0], "0123430000000567892", "0", " "},
      {kLotes[2], "00500 000000012345 ", "7", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lote.golden);
    std::vector<std::string> r = Records(c.lote);
    EXPECT_EQ(At(r[0], 53, 72), std::string(c.bloco) + c.fecho_arquivo);
    EXPECT_EQ(At(r[1], 54, 73), std::string(c.bloco) + c.fecho);
    EXPECT_EQ(At(r[2], 18, 37), std::string(c.bloco) + c.fecho);
    EXPECT_EQ(At(r[5], 18, 37), std::string(c.bloco) + c.fecho);
  }
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET DIGITO = NULL WHERE SEQUENCIAL_CONTA_CORRENTE = 22");
  EXPECT_EQ(At(Records(kLotes[2])[1], 54, 73), "00500 000000012345 0");
}

TEST_F(LayoutCnab240, ProtestDaysGiveTheProtestCode) {
  struct Case {
    const char* dias;
    const char* expected;
  } cases[] = {{"5", "205"}, {"0", "300"}, {"NULL", "300"}, {"15", "215"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dias);
    Exec(std::string("UPDATE KORAX_FIN.CARTEIRA SET DIAS_PROTESTO = ") + c.dias + " WHERE CODIGO_CARTEIRA = 23");
    EXPECT_EQ(At(Records(kLotes[3])[2], 221, 223), c.expected);
  }
}

TEST_F(LayoutCnab240, WithoutGuarantorSegmentQHasFiftySixBlanks) {
  std::vector<std::string> r = Records(kLotes[3]);
  EXPECT_EQ(At(r[3], 154, 209), "1" "000031846275008" "JOSE D AVILA GARANTIAS" + std::string(18, ' '));
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 23");
  r = Records(kLotes[3]);
  EXPECT_EQ(At(r[3], 154, 209), std::string(56, ' '));
  EXPECT_EQ(At(r[6], 154, 209), std::string(56, ' '));
}

// The company's, the payer's and the guarantor's inscriptions keep the letters
// of an alphanumeric CNPJ at their positions, zero-filled on the left.
TEST_F(LayoutCnab240, InscriptionsKeepTheLettersOfAnAlphanumericCnpj) {
  Exec("UPDATE KORAX_FIS.EMPRESA SET CGC = '98.XYZ.765/0001-57'");
  Exec("UPDATE KORAX_FIN.CLIENTE SET TIPO_PESSOA = 'J', CGC = '12.abc.345/01de-35' WHERE CODIGO_CLIENTE = 2");
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET TIPO_PESSOA_AVALISTA = 'J', CPF_CNPJ_AVALISTA = 'AB.1CD.2EF/0001-70' "
       "WHERE SEQUENCIAL_CONTA_CORRENTE = 23");
  std::vector<std::string> r = Records(kLotes[3]);
  EXPECT_EQ(At(r[0], 19, 32), "98XYZ765000157");
  EXPECT_EQ(At(r[1], 19, 33), "098XYZ765000157");
  EXPECT_EQ(At(r[3], 14, 14), "Q");
  EXPECT_EQ(At(r[3], 18, 33), "2" "012ABC34501DE35");
  EXPECT_EQ(At(r[3], 154, 169), "2" "0AB1CD2EF000170");
}

TEST_F(LayoutCnab240, BancoDoBrasilsLotTrailerCarriesNoTotals) {
  std::vector<std::string> r = Records(kLotes[0]);
  EXPECT_EQ(At(r[8], 24, 240), std::string(217, ' '));
  r = Records(kLotes[1]);
  EXPECT_EQ(At(r[8], 70, 92), "000006" "00000000000105550");  // pledged portfolio: 3 × 2 segments, 1055,50
}

TEST_F(LayoutCnab240, SegmentsFollowTheirRowsBankAndDates) {
  std::vector<std::string> r = Records(kLotes[2]);
  EXPECT_EQ(At(r[2], 38, 57), "109123456789        ");  // Itaú: portfolio, number and its digit
  EXPECT_EQ(At(r[2], 63, 77), "NF2201-000     ");
  EXPECT_EQ(At(r[2], 142, 165), "0" "28122026" "000000000009600");  // discount 96,00
  r = Records(kLotes[1]);
  EXPECT_EQ(At(r[2], 38, 57), "000000045101034     ");  // Sicoob: number, parcel, pledged, form
  EXPECT_EQ(At(r[2], 109, 109), "A");                     // accepted written "s"
  EXPECT_EQ(At(r[2], 127, 141), "000000000000090");       // 13 delivered digits filled to 15
  r = Records(kLotes[3]);
  EXPECT_EQ(At(r[2], 118, 141), "2" "05012027" "000000000000099");  // 0,033 % a day: 0,99 % a month
}

// "09", the real, whatever the bank's CNAB 400 currency code.
TEST_F(LayoutCnab240, TheCurrencyIsTheRealForEveryBank) {
  for (int banco : {104, 422, 33}) {
    SCOPED_TRACE(banco);
    if (banco != 33)  // the batch's own bank has its mapping
      Exec("INSERT INTO KORAX_FIN.INSTRUCAO_BANCO (ID_INSTRUCAO_BANCO, CODIGO_BANCO, CODIGO_INSTRUCAO_COBRANCA, "
           "CODIGO_INSTRUCAO, NAO_ENVIAR) VALUES (" + std::to_string(100 + banco) + ", " + std::to_string(banco) +
           ", 1, 1, 0)");
    std::vector<std::string> r = Records(banco, 23, 1);
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(At(r[2], 228, 229), "09");
    EXPECT_EQ(At(r[5], 228, 229), "09");
  }
}

// Itaú's our number while the title has none: zeros, not the mark.
TEST_F(LayoutCnab240, ItausOurNumberIsZerosWhileTheTitleHasNone) {
  for (const char* stored : {"'.'", "'0'", "NULL"}) {
    SCOPED_TRACE(stored);
    Exec(std::string("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = ") + stored +
         " WHERE SEQUENCIAL_TITULO_RECEBER = 220");
    EXPECT_EQ(At(Records(kLotes[2])[2], 38, 57), "109000000000        ");
  }
}

}  // namespace
}  // namespace cobranca
