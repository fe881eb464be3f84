// Votorantim, Banco do Nordeste, Rural, Prosper and Cruzeiro do Sul, on the
// batches of votorantim_remessa.sql: 2001 Votorantim (20011 with interest,
// discount and protest, 20012 of a CPF), 2002 Banco do Nordeste (fines of
// 2,5 % and 12 %, a guarantor), 2003 Rural (bank numbers of 10 and 6
// characters), 2004 Prosper, 2005 Cruzeiro do Sul (1,50 of daily interest, a
// discount of 10,00 and a rebate of 25,00 in a row of its own).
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

constexpr Membro kVotorantim{"ex_gera_remessa_cobranca_votorantim", "votorantim.rem", 655, 2001, "o Banco Votorantim"};
constexpr Membro kNordeste{"ex_gera_remessa_cobranca_banconordeste", "nordeste.rem", 4, 2002, "o Banco do Nordeste"};
constexpr Membro kRural{"ex_gera_remessa_cobranca_rural", "rural.rem", 453, 2003, "o Banco Rural"};
constexpr Membro kProsper{"ex_gera_remessa_cobranca_prosper", "prosper.rem", 638, 2004, "o Banco Prosper"};
constexpr Membro kCruzeiro{"ex_gera_remessa_cobranca_cruzeirodosul", "cruzeiro.rem", 229, 2005,
                           "o Banco Cruzeiro do Sul"};
constexpr Membro kMembros[] = {kVotorantim, kNordeste, kRural, kProsper, kCruzeiro};

class LayoutVotorantim : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "votorantim_remessa.sql"});
  }

  std::vector<std::string> Records(const Membro& m, int indice = 1) {
    return GenerateRecords(m.export_name, m.banco, m.remessa, indice);
  }
};

TEST_F(LayoutVotorantim, EveryLayoutMatchesItsGoldenFile) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.golden);
    Records(m);
    ExpectGolden(testing::ReadBytes(Path()), m.golden);
  }
}

TEST_F(LayoutVotorantim, TheGuardRefusesEveryIndexButCnab400) {
  for (const Membro& m : kMembros) {
    for (int indice : {0, 2, 3, -1}) {
      SCOPED_TRACE(std::string(m.export_name) + " index " + std::to_string(indice));
      ExpectRefused([&] { return Records(m, indice); },
                    indice == 0 ? "Layout \"CNAB240\" não disponível para " + std::string(m.para) + "."
                                : "Layout não disponível para " + std::string(m.para) + ".");
    }
  }
}

// Every layout numbers by the rows: the rebate of Cruzeiro's 20051 is a row
// of its own.
TEST_F(LayoutVotorantim, RecordsAreNumberedByTheRows) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    const std::vector<std::string> r = Records(m);
    std::vector<std::string> numeracao;
    for (const std::string& record : r) {
      numeracao.push_back(At(record, 1, 1) + At(record, 395, 400));
      EXPECT_EQ(record.size(), 400u) << record;
    }
    std::vector<std::string> esperada = {"0000001", "1000002", "1000003", "9000004"};
    if (m.remessa == kCruzeiro.remessa) esperada = {"0000001", "1000002", "1000003", "1000004", "9000005"};
    EXPECT_EQ(numeracao, esperada);
  }
}

TEST_F(LayoutVotorantim, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.export_name);
    const std::vector<std::string> r = Records(m);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(At(r[0], 1, 1) + At(r[0], 395, 400), "0000001");
    EXPECT_EQ(At(r[1], 1, 1) + At(r[1], 2, 394), "9" + std::string(393, ' '));
  }
}

// Protest: "81" and the days when the portfolio protests, "05" and "00" otherwise.
TEST_F(LayoutVotorantim, VotorantimProtestsByTheDays) {
  std::vector<std::string> r = Records(kVotorantim);
  EXPECT_EQ(At(r[1], 126, 127), "81");
  EXPECT_EQ(At(r[1], 375, 376), "05");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET DIAS_PROTESTO = 0 WHERE CODIGO_CARTEIRA = 20001");
  r = Records(kVotorantim);
  EXPECT_EQ(At(r[1], 126, 127), "05");
  EXPECT_EQ(At(r[1], 375, 376), "00");
}

// The bank reads the acceptance as "A" or "N"; the account stores "S" or "N".
TEST_F(LayoutVotorantim, VotorantimProsperAndCruzeiroWriteTheAcceptanceAsTheBankReadsIt) {
  const struct {
    const Membro& m;
    int posicao;
  } casos[] = {{kVotorantim, 117}, {kProsper, 150}, {kCruzeiro, 150}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.m.export_name);
    for (const char* guardado : {"S", "N"}) {
      Exec(std::string("UPDATE KORAX_FIN.CONTA_CORRENTE SET ACEITE_COBRANCA = '") + guardado + "'");
      EXPECT_EQ(At(Records(c.m)[1], c.posicao, c.posicao), guardado[0] == 'S' ? "A" : "N");
    }
  }
}

// The fine goes as a whole percentage: 2,5 % as "02", 12 % as "12".
TEST_F(LayoutVotorantim, NordesteSendsTheWholePartOfTheFine) {
  const std::vector<std::string> r = Records(kNordeste);
  EXPECT_EQ(At(r[1], 32, 33), "02");
  EXPECT_EQ(At(r[2], 32, 33), "12");
  EXPECT_EQ(At(r[1], 352, 391), "GARANTIDORA NORDESTINA S/A" + std::string(14, ' '));
  EXPECT_EQ(At(r[1], 150, 150), "A");
}

// The last eight characters of the bank's number; a shorter one zero-filled.
// "01" for a title the company prints, "21" for one the bank prints.
TEST_F(LayoutVotorantim, RuralNumbersAndWhoPrints) {
  std::vector<std::string> r = Records(kRural);
  EXPECT_EQ(At(r[1], 63, 70), "12345678");
  EXPECT_EQ(At(r[2], 63, 70), "00123456");
  EXPECT_EQ(At(r[1], 148, 149), "21");
  EXPECT_EQ(At(r[0], 2, 2), "9");
  EXPECT_EQ(At(r[0], 47, 79), "EMPRESA DE TESTE LTDA         453");
  EXPECT_EQ(At(r[1], 140, 146), "4530456");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 1 WHERE CODIGO_CARTEIRA = 20003");
  r = Records(kRural);
  EXPECT_EQ(At(r[1], 148, 149), "01");
}

// Interest, discount and rebate arrive in cents and go as they arrive
// (1,50, 10,00 and 25,00), not a hundred times over.
TEST_F(LayoutVotorantim, CruzeiroSendsTheChargesInCents) {
  const std::vector<std::string> r = Records(kCruzeiro);
  EXPECT_EQ(At(r[1], 161, 173), "0000000000150");
  EXPECT_EQ(At(r[1], 180, 192), "0000000001000");
  EXPECT_EQ(At(r[2], 206, 218), "0000000002500");
  EXPECT_EQ(At(r[1], 111, 120), "20051     ");
  EXPECT_EQ(At(r[1], 352, 385), "AVALISTA CRUZEIRO LTDA" + std::string(12, ' '));
  EXPECT_EQ(At(r[0], 109, 120), "229000012345");
}

}  // namespace
}  // namespace cobranca
