// Citibank, HSBC, Unibanco and BIC, on the batches of citibank_hsbc_remessa.sql:
// 1601 Citibank (title 16011 with interest, discount and a rebate beside its
// entry, title 16012 without), 1602 HSBC (a guarantor; 16021 with protest,
// 16022 of a CPF), 1603 Unibanco (16031 with a boleto message), 1604 BIC (16041
// with a fine of 30,00, 16042 without fine or interest).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layouts_generation.h"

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

constexpr Membro kCitibank{"ex_gera_remessa_cobranca_citibank", "citibank.rem", 745, 1601, "o Banco CitiBank"};
constexpr Membro kHsbc{"ex_gera_remessa_cobranca_hsbc", "hsbc.rem", 399, 1602, "o Banco HSBC"};
constexpr Membro kUnibanco{"ex_gera_remessa_cobranca_unibanco", "unibanco.rem", 409, 1603, "o Banco Unibanco"};
constexpr Membro kBic{"ex_gera_remessa_cobranca_bic", "bic.rem", 320, 1604, "o Banco BIC"};
constexpr Membro kMembros[] = {kCitibank, kHsbc, kUnibanco, kBic};

class LayoutCitibank : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "citibank_hsbc_remessa.sql"});
  }

  std::vector<std::string> Records(const Membro& m, int indice = 1) {
    return GenerateRecords(m.export_name, m.banco, m.remessa, indice);
  }

  // Each record's type and number.
  static std::vector<std::string> Numbering(const std::vector<std::string>& records) {
    std::vector<std::string> n;
    for (const std::string& r : records) n.push_back(At(r, 1, 1) + At(r, 395, 400));
    return n;
  }
};

TEST_F(LayoutCitibank, EveryLayoutMatchesItsGoldenFile) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.golden);
    Records(m);
    ExpectGolden(testing::ReadBytes(Path()), m.golden);
  }
}

TEST_F(LayoutCitibank, TheGuardRefusesEveryIndexButCnab400) {
  for (const Membro& m : kMembros) {
    for (int indice : {0, 2, 3, -1}) {
      SCOPED_TRACE(std::string(m.export_name) + " index " + std::to_string(indice));
      ExpectRefused([&] { return Records(m, indice); },
                    indice == 0 ? "Layout \"CNAB240\" não disponível para " + std::string(m.para) + "."
                                : "Layout não disponível para " + std::string(m.para) + ".");
    }
  }
}

// Citibank, HSBC and Unibanco number by the rows (the rebate of 16011 is a
// row of its own); BIC counts every record, its type 2 records included.
TEST_F(LayoutCitibank, RecordsAreNumbered) {
  const struct {
    const Membro& m;
    std::vector<std::string> numeracao;
  } casos[] = {
      {kCitibank, {"0000001", "1000002", "1000003", "1000004", "9000005"}},
      {kHsbc, {"0000001", "1000002", "1000003", "9000004"}},
      {kUnibanco, {"0000001", "1000002", "9000003"}},
      {kBic, {"0000001", "1000002", "2000003", "1000004", "2000005", "9000006"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.m.export_name);
    const std::vector<std::string> r = Records(c.m);
    EXPECT_EQ(Numbering(r), c.numeracao);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u) << record;
    EXPECT_EQ(At(r[0], 101, 108), "01600BPI");
  }
}

TEST_F(LayoutCitibank, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    const std::vector<std::string> r = Records(m);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(At(r[0], 1, 1) + At(r[0], 395, 400), "0000001");
    EXPECT_EQ(At(r[1], 1, 1), "9");
  }
  EXPECT_EQ(At(Records(kBic)[1], 395, 400), "000002");
}

// The company code is the identification (17 digits) and the portfolio (3),
// in the header and in every detail.
TEST_F(LayoutCitibank, CitibankCompanyCodeCarriesThePortfolio) {
  const std::vector<std::string> r = Records(kCitibank);
  EXPECT_EQ(At(r[0], 27, 46), "00000001234567890112");
  EXPECT_EQ(At(r[1], 18, 37), "00000001234567890112");
}

// "02" for a trade bill ("DM") only: "DMI" is another species.
TEST_F(LayoutCitibank, CitibankOnlyATradeBillIsSpeciesTwo) {
  EXPECT_EQ(At(Records(kCitibank)[1], 63, 64), "02");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'DMI' WHERE CODIGO_CARTEIRA = 16001");
  EXPECT_EQ(At(Records(kCitibank)[1], 63, 64), "00");
}

// Citibank reads the acceptance as "A" or "N"; the account stores "S" or "N".
TEST_F(LayoutCitibank, CitibankWritesTheAcceptanceAsTheBankReadsIt) {
  const struct {
    const char* guardado;
    const char* escrito;
  } casos[] = {{"S", "A"}, {"s", "A"}, {"N", "N"}, {"A", "A"}};
  for (const auto& c : casos) {
    Exec(std::string("UPDATE KORAX_FIN.CONTA_CORRENTE SET ACEITE_COBRANCA = '") + c.guardado +
         "' WHERE SEQUENCIAL_CONTA_CORRENTE = 16001");
    EXPECT_EQ(At(Records(kCitibank)[1], 150, 150), c.escrito) << c.guardado;
  }
}

TEST_F(LayoutCitibank, HsbcWritesTheAccountTheGuarantorAndTheProtest) {
  const std::vector<std::string> r = Records(kHsbc);
  EXPECT_EQ(At(r[0], 27, 46), "012345512341234567  ");
  EXPECT_EQ(At(r[0], 111, 117), "LANCV08");
  EXPECT_EQ(At(r[1], 18, 37), "012345512341234567  ");
  EXPECT_EQ(At(r[1], 352, 390), "GARANTIAS PAULISTAS LTDA" + std::string(15, ' '));
  EXPECT_EQ(At(r[1], 392, 393), "05");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET DIAS_PROTESTO = 0 WHERE CODIGO_CARTEIRA = 16002");
  EXPECT_EQ(At(Records(kHsbc)[1], 392, 393), "  ");
}

// A drawee of a type other than CPF (1) or CNPJ (2) is "99".
TEST_F(LayoutCitibank, HsbcDraweeOfAnotherTypeIsNinetyNine) {
  const std::vector<std::string> r = Records(kHsbc);
  EXPECT_EQ(At(r[1], 219, 220), "02");
  EXPECT_EQ(At(r[2], 219, 220), "01");
  Exec("UPDATE KORAX_FIN.CLIENTE SET TIPO_PESSOA = 'E' WHERE CODIGO_CLIENTE = 2");
  EXPECT_EQ(At(Records(kHsbc)[2], 219, 220), "99");
}

TEST_F(LayoutCitibank, UnibancoPrintsTheMessageOnlyWhenTheBankPrints) {
  // written as the file is, one byte a letter, accents kept
  EXPECT_EQ(At(Records(kUnibanco)[1], 74, 103), "Pag\xE1vel em qualquer ag\xEAncia at");
  EXPECT_EQ(At(Records(kUnibanco)[1], 150, 150), "A");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 0 WHERE CODIGO_CARTEIRA = 16003");
  EXPECT_EQ(At(Records(kUnibanco)[1], 74, 103), std::string(30, ' '));
}

// A fine of 30,00 replaces the daily interest by a thirtieth of it, and goes
// at 353-372 as well; without a fine the daily interest is sent as it is.
TEST_F(LayoutCitibank, BicSendsAThirtiethOfTheFineAsDailyInterest) {
  const std::vector<std::string> r = Records(kBic);
  EXPECT_EQ(At(r[1], 161, 173), "0000000000100");
  EXPECT_EQ(At(r[1], 353, 359), "2050127");
  EXPECT_EQ(At(r[3], 161, 173), std::string(13, '0'));
  EXPECT_EQ(At(r[3], 353, 372), "3" + std::string(19, '0'));
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET MULTA = 0 WHERE SEQUENCIAL_TITULO_RECEBER = 16041");
  EXPECT_EQ(At(Records(kBic)[1], 161, 173), "0000000000100");  // 0,10 % a day on 1.000,00
  EXPECT_EQ(At(Records(kBic)[1], 143, 147), "00900");
}

}  // namespace
}  // namespace cobranca
