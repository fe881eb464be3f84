// The factoring companies' layouts on the batches of factoring_remessa.sql:
// 1801 factoring_na (18011 with a discount and a rebate row, 18012 without a
// bank number), 1802 creditpartners (18021 with an invoice and a fine, 18022
// without), 1803 zfac, 1804 trend_bank (three titles) and 1805 kobold (18051
// numbered 12345678, 18052 numbered ".").
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layouts_generation.h"
#include "support/run_tool.h"

namespace cobranca {
namespace {

using testing::At;

struct Membro {
  const char* export_name;
  const char* golden;
  double banco;
  double remessa;
  const char* para;  // the guard texts' end
};

constexpr Membro kFactoringNa{"ex_gera_remessa_cobranca_factoring_na", "factoring_na.rem", 237, 1801,
                              "a Factoring NA"};
constexpr Membro kCreditPartners{"ex_gera_remessa_cobranca_creditpartners", "creditpartners.rem", 341, 1802,
                                 "a Credit Partners"};
constexpr Membro kZfac{"ex_gera_remessa_cobranca_zfac", "zfac.rem", 237, 1803, "a Factoring ZFAC"};
constexpr Membro kTrendBank{"ex_gera_remessa_cobranca_trend_bank", "trend_bank.rem", 237, 1804,
                            "o Banco TrendBank"};
constexpr Membro kKobold{"ex_gera_remessa_cobranca_kobold", "kobold.rem", 341, 1805, "a Factoring Kobold"};
constexpr Membro kMembros[] = {kFactoringNa, kCreditPartners, kZfac, kTrendBank, kKobold};

class LayoutFactoring : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "factoring_remessa.sql"});
  }

  std::vector<std::string> Records(const Membro& m, int indice = 1) {
    return GenerateRecords(m.export_name, m.banco, m.remessa, indice);
  }

  // Each record's type and number: 395-400, or 396-400 for the short header's details.
  static std::vector<std::string> Numbering(const std::vector<std::string>& records, int first = 395) {
    std::vector<std::string> n;
    for (const std::string& r : records) n.push_back(At(r, 1, 1) + At(r, r[0] == '1' ? first : 395, 400));
    return n;
  }
};

TEST_F(LayoutFactoring, EveryLayoutMatchesItsGoldenFile) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.golden);
    for (const std::string& record : Records(m)) EXPECT_EQ(record.size(), 400u) << record;
    ExpectGolden(testing::ReadBytes(Path()), m.golden);
  }
}

TEST_F(LayoutFactoring, TheGuardRefusesEveryIndexButCnab400) {
  for (const Membro& m : kMembros) {
    for (int indice : {0, 2, 3, -1}) {
      SCOPED_TRACE(std::string(m.export_name) + " index " + std::to_string(indice));
      ExpectRefused([&] { return Records(m, indice); },
                    indice == 0 ? "Layout \"CNAB240\" não disponível para " + std::string(m.para) + "."
                                : "Layout não disponível para " + std::string(m.para) + ".");
    }
  }
}

TEST_F(LayoutFactoring, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    const std::vector<std::string> r = Records(m);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(At(r[0], 1, 1) + At(r[0], 395, 400), "0000001");
    EXPECT_EQ(At(r[1], 1, 1), "9");
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u);
  }
  // the rows' count is "000000" without rows; creditpartners counts its records
  EXPECT_EQ(At(Records(kFactoringNa)[1], 395, 400), "000000");
  EXPECT_EQ(At(Records(kCreditPartners)[1], 395, 400), "000002");
}

// factoring_na, zfac and kobold take the rows' numbers (the rebate of 18011 is a
// row of its own), creditpartners counts its records (the invoice and the fine
// of 18021 among them), trend_bank counts its details from 2.
TEST_F(LayoutFactoring, RecordsAreNumbered) {
  EXPECT_EQ(Numbering(Records(kFactoringNa)),
            (std::vector<std::string>{"0000001", "1000002", "1000003", "1000004", "9000005"}));
  EXPECT_EQ(Numbering(Records(kCreditPartners)),
            (std::vector<std::string>{"0000001", "1000002", "4000003", "3000004", "1000005", "9000006"}));
  EXPECT_EQ(Numbering(Records(kZfac), 396), (std::vector<std::string>{"0000001", "100002", "100003", "9000004"}));
  EXPECT_EQ(Numbering(Records(kTrendBank), 396),
            (std::vector<std::string>{"0000001", "100002", "100003", "100004", "9000005"}));
  EXPECT_EQ(Numbering(Records(kKobold), 396), (std::vector<std::string>{"0000001", "100002", "100003", "9000004"}));
}

TEST_F(LayoutFactoring, FactoringNaHeaderIsTheFaturizacaoShape) {
  const std::string h = Records(kFactoringNa)[0];
  EXPECT_EQ(At(h, 1, 38), "01REMESSA01FATURIZACAO    000100123456");
  EXPECT_EQ(At(h, 77, 94), "999NAFM           ");
  EXPECT_EQ(At(h, 381, 400), "V.1.5000000000000001");
}

// Twelve zeros for a title without a number ("0", ".", empty), the first
// twelve characters of a longer number, then five blanks.
TEST_F(LayoutFactoring, FactoringNaTitleNumberIsTwelveCharactersAndFiveBlanks) {
  const std::vector<std::string> r = Records(kFactoringNa);
  EXPECT_EQ(At(r[3], 63, 79), std::string(12, '0') + "     ");
  const struct {
    const char* numero;
    const char* escrito;
  } casos[] = {{"0", "000000000000     "}, {".", "000000000000     "}, {"ab1234567890123", "AB1234567890     "}};
  // a title of no bank whose number takes a check digit: the number goes as stored
  Exec("UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 0 WHERE CODIGO_CARTEIRA = 18001");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET CODIGO_BANCO = 1 WHERE SEQUENCIAL_TITULO_RECEBER = 18012");
  for (const auto& c : casos) {
    Exec(std::string("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '") + c.numero +
         "' WHERE SEQUENCIAL_TITULO_RECEBER = 18012");
    const std::vector<std::string> again = Records(kFactoringNa);
    EXPECT_EQ(At(again[3], 63, 79), c.escrito) << c.numero;
    EXPECT_EQ(At(again[3], 83, 83), "1");
  }
}

// A discounted portfolio whose instruction is not only an abatement sends the
// abatement with the discount; any other sends each in its own field.
TEST_F(LayoutFactoring, FactoringNaSendsTheAbatementWithTheDiscount) {
  const std::vector<std::string> r = Records(kFactoringNa);
  EXPECT_EQ(At(r[1], 180, 192), "0000000009000");  // 5 % of 1.000,00 and 40,00
  EXPECT_EQ(At(r[1], 206, 218), std::string(13, '0'));
  EXPECT_EQ(At(r[2], 180, 192), "0000000009000");
  EXPECT_EQ(At(r[1], 193, 205), std::string(13, ' '));
  Exec("UPDATE KORAX_FIN.CARTEIRA SET TIPO_COBRANCA = 0 WHERE CODIGO_CARTEIRA = 18001");
  const std::vector<std::string> simples = Records(kFactoringNa);
  EXPECT_EQ(At(simples[1], 180, 192), "0000000005000");
  EXPECT_EQ(At(simples[1], 206, 218), "0000000004000");
}

// A title number longer than its ten positions is cut, never a longer record.
TEST_F(LayoutFactoring, FactoringNaCutsALongTitleNumber) {
  const std::vector<std::string> r = Records(kFactoringNa);
  EXPECT_EQ(At(r[3], 111, 120), "NF18012-AB");
  EXPECT_EQ(r[3].size(), 400u);
}

TEST_F(LayoutFactoring, FactoringNaSendsTheGuarantorOrZeros) {
  EXPECT_EQ(At(Records(kFactoringNa)[1], 352, 385), "FOMENTO GARANTIAS "
                                                    "01"
                                                    "11444777000161");
  Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 18001");
  EXPECT_EQ(At(Records(kFactoringNa)[1], 352, 385), std::string(18, ' ') + std::string(16, '0'));
}

TEST_F(LayoutFactoring, CreditPartnersHeaderNamesTheBatch) {
  const std::string h = Records(kCreditPartners)[0];
  EXPECT_EQ(At(h, 381, 394), "V.2.6000000032");
}

// The title number with Itaú's check digit (0057, 54321, portfolio 109) in
// nine digits when the company prints the boleto; "00" and blanks when the
// bank does.
TEST_F(LayoutFactoring, CreditPartnersTitleNumberCarriesItausCheckDigit) {
  const std::vector<std::string> r = Records(kCreditPartners);
  EXPECT_EQ(At(r[1], 63, 79), "123456780        ");
  EXPECT_EQ(At(r[4], 63, 79), "876543214        ");
  EXPECT_EQ(At(r[1], 83, 94), "200100004567");
  // a title without a number goes with zeros: a "." is no digit
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '.' WHERE SEQUENCIAL_TITULO_RECEBER = 18022");
  EXPECT_EQ(At(Records(kCreditPartners)[4], 63, 79), "000000000        ");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 0 WHERE CODIGO_CARTEIRA = 18002");
  const std::vector<std::string> banco = Records(kCreditPartners);
  EXPECT_EQ(At(banco[1], 63, 79), "00" + std::string(15, ' '));
  EXPECT_EQ(At(banco[1], 83, 83), "1");
}

// The company and the drawee: "01" for a CNPJ, "02" for a CPF.
TEST_F(LayoutFactoring, CreditPartnersCodesTheKindsTheOtherWayRound) {
  const std::vector<std::string> r = Records(kCreditPartners);
  EXPECT_EQ(At(r[1], 2, 17), "0145723174000110");
  EXPECT_EQ(At(r[1], 219, 220), "01");
  EXPECT_EQ(At(r[4], 219, 234), "0200012345678909");
  EXPECT_EQ(At(r[1], 148, 150), "DM ");
  EXPECT_EQ(At(r[1], 193, 205), std::string(13, '0'));
  EXPECT_EQ(At(r[1], 370, 385), std::string(16, ' '));
}

TEST_F(LayoutFactoring, CreditPartnersWritesTheInvoiceAndTheFine) {
  const std::vector<std::string> r = Records(kCreditPartners);
  EXPECT_EQ(At(r[2], 1, 23), "4NF18021-1 18021    1  ");
  EXPECT_EQ(At(r[2], 74, 117), "35261245723174000110550010000180211000180214");
  EXPECT_EQ(At(r[2], 162, 167), "011226");
  EXPECT_EQ(At(r[2], 208, 242), "45723174000110013101000000000150000");
  EXPECT_EQ(At(r[3], 1, 15), "3NF18021-1 0200");
  EXPECT_EQ(At(r[3], 16, 394), std::string(379, ' '));
}

// zfac sends the last ten characters of the phone (as the rows deliver it: the
// area code, a blank and the number), a shorter one left-aligned.
TEST_F(LayoutFactoring, ZfacSendsThePhone) {
  const std::vector<std::string> r = Records(kZfac);
  EXPECT_EQ(At(r[0], 1, 47), "01REMESSA01COBRANCA" + std::string(13, ' ') + "12345678" + std::string(7, ' '));
  EXPECT_EQ(At(r[1], 176, 185), "1 33334444");
  Exec("UPDATE KORAX_FIN.CLIENTE SET FONE = '(11) 5555-66667777' WHERE CODIGO_CLIENTE = 1");
  EXPECT_EQ(At(Records(kZfac)[1], 176, 185), "5566667777");
  Exec("UPDATE KORAX_FIN.CLIENTE SET FONE = '3333-44' WHERE CODIGO_CLIENTE = 1");
  EXPECT_EQ(At(Records(kZfac)[1], 176, 185), "333344    ");
}

TEST_F(LayoutFactoring, TrendBankCutsToItsFields) {
  Exec("UPDATE KORAX_FIN.CLIENTE SET FONE = '(11) 5555-66667777' WHERE CODIGO_CLIENTE = 1");
  const std::vector<std::string> r = Records(kTrendBank);
  EXPECT_EQ(At(r[1], 2, 30), std::string(21, '0') + "87654321");
  EXPECT_EQ(At(r[1], 63, 82), std::string(20, '0'));
  EXPECT_EQ(At(r[1], 176, 185), "11 5555666");
  EXPECT_EQ(At(r[4], 395, 400), "000005");
}

// The number and its check digit (agency 0057, account 12345, portfolio 18005);
// a title without a number goes with zeros and asks for no digit.
TEST_F(LayoutFactoring, KoboldTitleNumberCarriesTheDatabasesCheckDigit) {
  const std::vector<std::string> r = Records(kKobold);
  EXPECT_EQ(At(r[1], 63, 76), "01234567800000");
  EXPECT_EQ(At(r[2], 63, 72), "0000000000");
  EXPECT_EQ(At(r[1], 127, 139), "0000000080000");
  EXPECT_EQ(At(r[1], 149, 150), "DF");
  EXPECT_EQ(At(r[1], 176, 185), "0000004455");
  EXPECT_EQ(At(r[1], 250, 262), std::string(13, '0'));
}

// The header carries the batch's date, whatever the form of the first title's
// bank (Sicredi writes its year first): never cut to another date, never refused.
TEST_F(LayoutFactoring, TheHeaderCarriesTheBatchDate) {
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET CODIGO_BANCO = 748 "
       "WHERE SEQUENCIAL_TITULO_RECEBER IN (18011, 18021, 18031, 18041, 18051)");
  const struct {
    const Membro& m;
    int first;
  } casos[] = {{kFactoringNa, 95}, {kCreditPartners, 95}, {kZfac, 96}, {kTrendBank, 96}, {kKobold, 96}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.m.export_name);
    EXPECT_EQ(At(Records(c.m)[0], c.first, c.first + 5), "151226");
  }
}

// A number the check-digit routine refuses stops the file.
TEST_F(LayoutFactoring, KoboldStopsOnARefusedNumber) {
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '12A' WHERE SEQUENCIAL_TITULO_RECEBER = 18051");
  EXPECT_ANY_THROW(Records(kKobold));
}

// The demo company reaches every factoring member through its accounts'
// configuration, and the fund's return of its titles reads as the fund means it.
TEST(LayoutFactoringDemo, EveryMemberIsTheExportOfADemoBatchAndTheFundsReturnImports) {
  const testing::TempFolder dir("cobranca_factoring_demo");
  const std::string db = (dir / "demo.db").string(), out = (dir / "remessa.rem").string();
  ASSERT_EQ(testing::RunTool("db demo --db " + db).status, 0);
  const struct {
    int batch;
    const Membro& m;
    int records;
  } lotes[] = {{1801, kFactoringNa, 5}, {1802, kCreditPartners, 6}, {1803, kZfac, 4}, {1804, kTrendBank, 5},
               {1805, kKobold, 4}};
  for (const auto& l : lotes) {
    SCOPED_TRACE(l.batch);
    testing::ToolRun r = testing::RunTool("remessa --db " + db + " --out " + out + " --batch " + std::to_string(l.batch));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "wrote " + out + ": " + std::to_string(l.records) + " records (" + l.m.export_name + ")\n");
  }
  testing::ToolRun r = testing::RunTool(
      "retorno --db " + db +
      " --importer ex_importa_retorno_cobranca_creditpartners --account 18002 --format csv --columns "
      "SEQUENCIAL_TITULO_RECEBER,DESCRICAO_OCORRENCIA,VALOR_PAGO,EXECUTA_MOV_BANCARIO " +
      testing::FixturePath("creditpartners_retorno_demo.ret"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("18021,ENTRADA CONFIRMADA,0,\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("18022,LIQUIDAÇÃO,320,1"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace cobranca
