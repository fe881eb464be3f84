// Banco do Brasil CBR641 layouts (the base, the 40-character address variant
// and the receivables fund): golden files, the guard and the agreement's
// length, numbering, the fine record and the protest instructions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layouts_generation.h"

namespace cobranca {
namespace {

using testing::At;

struct Member {
  const char* name;             // ex_gera_remessa_cobranca_<name>; golden <name>.rem
  const char* cnab240_refusal;  // the guard's message for index 0
  const char* refusal;          // and for the other indexes it refuses
  std::vector<std::string> numbering;  // type and number of each record of batch 70
  std::string Export() const { return std::string("ex_gera_remessa_cobranca_") + name; }
  std::string Golden() const { return std::string(name) + ".rem"; }
};

const Member kMembers[] = {
    {"brasil", "Layout \"CNAB240\" não disponível para o Banco do Brasil.",
     "Layout não disponível para o Banco do Brasil.", {"0000001", "7000002", "5000003", "7000004", "9000005"}},
    {"brasil_cbr641_7pos", "Layout \"CNAB240\" não disponível para o Banco do Brasil.",
     "Layout não disponível para o Banco do Brasil.", {"0000001", "7000002", "5000003", "7000004", "9000005"}},
    {"fidcs_exodus",
     "Layout \"CNAB240\" não disponível para o Banco do Brasil utilizando a Factoring FIDCS EXODUS.",
     "Layout não disponível para o Banco do Brasil com a utilização da Factoring FIDCS EXODUS.",
     {"0000001", "1000002", "1000003", "9000004"}},
};
const Member& kBrasil = kMembers[0];
const Member& kFidcs = kMembers[2];

class LayoutBrasil : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "brasil_layouts.sql"});
  }

  std::vector<std::string> Records(const Member& m, int indice = 1) {
    return GenerateRecords(m.Export().c_str(), 1, 70, indice);
  }

  static std::vector<std::string> Numbering(const std::vector<std::string>& records) {
    std::vector<std::string> n;
    for (const std::string& r : records) n.push_back(At(r, 1, 1) + At(r, 395, 400));
    return n;
  }

  void Carteira(const std::string& set) { Exec("UPDATE KORAX_FIN.CARTEIRA SET " + set + " WHERE CODIGO_CARTEIRA = 70"); }
  void Convenio(const char* convenio) {
    Exec(std::string("UPDATE KORAX_FIN.CONTA_CORRENTE SET CODIGO_EMPRESA_BANCO = '") + convenio +
         "' WHERE SEQUENCIAL_CONTA_CORRENTE = 70");
  }
  // The batch holds the entry of title 700 alone.
  void SoEntrada() { Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 7001"); }
};

TEST_F(LayoutBrasil, EveryMemberMatchesItsGoldenFile) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    ExpectGolden(Generate(m.Export().c_str(), 1, 70, 1), m.Golden());
  }
}

TEST_F(LayoutBrasil, RecordsOf400AreNumberedOneByOneWithAFineRecordAfterAnEntry) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    const std::vector<std::string> r = Records(m);
    EXPECT_EQ(Numbering(r), m.numbering);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u);
  }
}

TEST_F(LayoutBrasil, TheGuardRefusesWithTheMembersOwnTexts) {
  for (const Member& m : kMembers) {
    for (int indice : {0, 2, 3, -1}) {
      SCOPED_TRACE(std::string(m.name) + " index " + std::to_string(indice));
      ExpectRefused([&] { return Records(m, indice); }, indice == 0 ? m.cnab240_refusal : m.refusal);
    }
  }
}

// Only agreements of seven characters are written; the message names any other length.
// The bank prints: the company's title number of 4, 6 or 7 digits only is worked out
// before the layout, and refuses the other lengths itself.
TEST_F(LayoutBrasil, AnAgreementOfOtherThanSevenDigitsIsRefused) {
  Carteira("IMPRIME_BOLETO = 0");
  struct Case {
    const char* convenio;
    const char* message;
  } cases[] = {
      {"123456", "Layout \"CNAB400\" não disponível para convênios de 6 dígitos do Banco do Brasil."},
      {"12345",
       "Layout \"CNAB400\" para convênios de 5 dígitos não disponível para o Banco do Brasil.\r"
       "Convênio informado: 12345"},
      {"12345678",
       "Layout \"CNAB400\" para convênios de 8 dígitos não disponível para o Banco do Brasil.\r"
       "Convênio informado: 12345678"},
  };
  for (const Case& c : cases) {
    for (const Member& m : kMembers) {
      SCOPED_TRACE(std::string(m.name) + " " + c.convenio);
      Convenio(c.convenio);
      ExpectRefused([&] { return Records(m); }, c.message);
    }
  }
}

// Without rows the agreement reads empty: no file of no agreement.
TEST_F(LayoutBrasil, ZeroRowsAreRefusedAsAnAgreementOfNoDigits) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    ExpectRefused(
        [&] { return Records(m); },
        "Layout \"CNAB400\" para convênios de 0 dígitos não disponível para o Banco do Brasil.\rConvênio informado: ");
  }
}

// 157-158 and 392-393 of an entry by the portfolio's first instruction and its
// protest days. Instruction "06" protests after the days of 392-393; the codes of
// their own (03, 04, 05, 10 ... 45) and "07" (no protest) need none there.
TEST_F(LayoutBrasil, TheProtestInstructionFollowsThePortfolioAndItsDays) {
  SoEntrada();
  struct Case {
    const char* instrucao_1;
    int dias;
    const char* primeira;
    const char* brasil;  // 392-393
    const char* fidcs;
  } cases[] = {
      {"00", 0, "07", "  ", "00"},  {"00", 15, "15", "  ", "00"}, {"00", 12, "00", "  ", "00"},
      {"06", 12, "06", "12", "12"}, {"06", 6, "06", "06", "6 "},  {"06", 40, "06", "40", "40"},
      {"06", 15, "15", "15", "15"}, {"06", 0, "07", "  ", "00"},  {"06", 3, "03", "  ", "00"},
      {"06", 30, "30", "  ", "00"}, {"06", 45, "45", "  ", "00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.instrucao_1) + " " + std::to_string(c.dias));
    Carteira(std::string("INSTRUCAO_1 = '") + c.instrucao_1 + "', DIAS_PROTESTO = " + std::to_string(c.dias));
    for (const Member* m : {&kBrasil, &kFidcs}) {
      const std::vector<std::string> r = Records(*m);
      ASSERT_GE(r.size(), 3u);
      EXPECT_EQ(At(r[1], 157, 158), c.primeira) << m->name;
      EXPECT_EQ(At(r[1], 392, 393), m == &kBrasil ? c.brasil : c.fidcs) << m->name;
    }
  }
  EXPECT_TRUE(ui_->messages.empty());
}

// Days the bank takes with no instruction stop the file with the error box and
// nothing more; no file is left.
TEST_F(LayoutBrasil, ProtestDaysNoInstructionTakesStopTheFile) {
  SoEntrada();
  Carteira("INSTRUCAO_1 = '6', DIAS_PROTESTO = 31");
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    ui_->messages.clear();
    EXPECT_THROW(Records(m), framework::SilentAbort);
    ExpectRefused(
        "Dias de Protesto Inválido para a Instrução 01 - Registro de titulos\rTítulo: NF7001-01 \r"
        "Dias Protesto informado: 31\rDias Protesto Permitido: 0,3,4,5,6 a 30,35,40 e 45");
  }
}

TEST_F(LayoutBrasil, TheKindOfCollectionGoesWithItsPortfolio) {
  struct Case {
    const char* carteira;
    int tipo;
    const char* esperado;
  } cases[] = {
      {"17", 4, "02VIN"}, {"11", 4, "     "}, {"11", 2, "04DSC"}, {"17", 2, "04DSC"},
      {"17", 3, "08VDR"}, {"12", 2, "     "}, {"17", 0, "     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.carteira) + " " + std::to_string(c.tipo));
    Carteira(std::string("CARTEIRA_IMPRESSAO = '") + c.carteira + "', TIPO_COBRANCA = " + std::to_string(c.tipo));
    const std::vector<std::string> r = Records(kBrasil);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(At(r[1], 102, 108), std::string(c.esperado) + c.carteira);
  }
}

// The fine record of an entry: code 2 and the percentage from the day after the
// due date, 9 and zeros without a fine. A fine under 1 % is a fine too.
TEST_F(LayoutBrasil, TheFineRecordCarriesAnyPercentageAboveZero) {
  SoEntrada();
  struct Case {
    const char* multa;
    const char* esperado;  // 4-25
  } cases[] = {
      {"2", "2060127000000000200030"},
      {"0.5", "2060127000000000050030"},
      {"NULL", "9000000000000000000030"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multa);
    Exec(std::string("UPDATE KORAX_FIN.TITULO_RECEBER SET MULTA = ") + c.multa +
         " WHERE SEQUENCIAL_TITULO_RECEBER = 700");
    const std::vector<std::string> r = Records(kBrasil);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(At(r[2], 1, 3), "599");
    EXPECT_EQ(At(r[2], 4, 25), c.esperado);
    EXPECT_EQ(At(r[2], 26, 394), std::string(369, ' '));
  }
}

TEST_F(LayoutBrasil, TheSevenPositionVariantWritesTheWholeAddressAndTheDistrict) {
  const std::vector<std::string> base = Records(kBrasil);
  const std::vector<std::string> r = Records(kMembers[1]);
  ASSERT_EQ(r.size(), base.size());
  EXPECT_EQ(At(base[1], 89, 91), "AI ");
  EXPECT_EQ(At(r[1], 89, 91), "   ");
  EXPECT_EQ(At(r[1], 143, 147), "0000 ");
  EXPECT_EQ(At(r[3], 275, 326), "RUA COBRANCA 5                          BATEL       ");
  // nothing else differs
  for (size_t i = 0; i < r.size(); ++i) {
    std::string a = base[i], b = r[i];
    for (auto [first, last] : {std::pair{89, 91}, {143, 147}, {275, 326}})
      for (int p = first; p <= last && i % 2 == 1; ++p) a[p - 1] = b[p - 1] = '#';
    EXPECT_EQ(a, b) << "record " << i + 1;
  }
}

// The fund sends a discounted portfolio's abatement with the discount, as the
// Bradesco reference does.
TEST_F(LayoutBrasil, TheFundSendsTheAbatementOfADiscountedTitleWithItsDiscount) {
  Exec("INSERT INTO KORAX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, GERA_REMESSA, "
       "CAMPO_MODIFICACAO) VALUES (4, 'ABATIMENTO', 1, 'A')");
  Exec("INSERT INTO KORAX_FIN.INSTRUCAO_BANCO (ID_INSTRUCAO_BANCO, CODIGO_BANCO, CODIGO_INSTRUCAO_COBRANCA, "
       "CODIGO_INSTRUCAO, NAO_ENVIAR) VALUES (72, 1, 4, 4, 0)");
  Exec("INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
       "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, SITUACAO_APROVACAO, DATA, COMPLEMENTO) VALUES "
       "(7002, 700, 4, 70, 'A', TO_DATE('15/12/2026', 'DD/MM/YYYY'), '25,00')");
  SoEntrada();
  Carteira("TIPO_COBRANCA = 2");
  const std::vector<std::string> fidcs = Records(kFidcs);
  ASSERT_GE(fidcs.size(), 3u);
  EXPECT_EQ(At(fidcs[1], 180, 192), "0000000010000");  // 75,00 of discount and 25,00 of abatement
  EXPECT_EQ(At(fidcs[1], 206, 218), "0000000000000");
  const std::vector<std::string> brasil = Records(kBrasil);
  EXPECT_EQ(At(brasil[1], 180, 192), "0000000007500");
  EXPECT_EQ(At(brasil[1], 206, 218), "0000000002500");
}

}  // namespace
}  // namespace cobranca
