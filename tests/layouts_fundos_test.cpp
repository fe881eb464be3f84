// The Bradesco-based fund and factoring layouts, and those that add the
// guarantor's address record (type 7): golden files, guards, numbering and
// the fields that set them apart from Bradesco.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "layouts_generation.h"
#include "support/run_tool.h"

namespace cobranca {
namespace {

using testing::At;

// The members, one row each: what the tests below check of every member.
struct Member {
  const char* name;     // the export ex_gera_remessa_cobranca_<name>, the golden file fundos_<name>.rem
  char extra_record;    // the record a detail may bring after it: '4' its invoice, '7' the guarantor's address
  bool cnab444;         // the guard takes index 2 too, and the account's CNAB 444 adds the access key
  bool numbers_itself;  // the file counts its own records; otherwise the query's numbers stand
  const char* cnab240_refusal;  // the guard's message for index 0
  const char* refusal;          // and for the other indexes it refuses
  const char* type7_our_number;  // type 7 members: the detail's 71-82 for a stored "123" that the bank prints
  int demo_batch;                // the demo batch whose bank names this export
  size_t demo_records;

  std::string Export() const { return std::string("ex_gera_remessa_cobranca_") + name; }
  std::string Golden() const { return std::string("fundos_") + name + ".rem"; }
};

constexpr const char* kCnab240Bradesco = "Layout \"CNAB240\" não disponível para o Banco Bradesco.";
constexpr const char* kBradesco = "Layout não disponível para o Banco Bradesco.";

constexpr Member kMembers[] = {
    {"bradesco_factoring", 0, false, false, kCnab240Bradesco, kBradesco, nullptr, 501, 3},
    {"sulinvest", 0, false, false, kCnab240Bradesco, kBradesco, nullptr, 502, 3},
    {"vale_cred", 0, false, false, "Layout \"CNAB240\" não disponível para a factoring Vale Cred.",
     "Layout não disponível para a Factoring Vale Cred.", nullptr, 503, 3},
    {"athena", 0, true, true, "Layout \"CNAB240\" não disponível para o Banco Athena.",
     "Layout não disponível para o Banco Athena.", nullptr, 504, 3},
    {"sifra_bradesco", '4', true, true, kCnab240Bradesco, kBradesco, nullptr, 505, 4},
    {"sifra_opiniao", 0, false, false, "Layout \"CNAB240\" não disponível para o Banco Sifra - Opiniao.", kBradesco,
     nullptr, 506, 3},
    {"bradesco_sacador", 0, true, false, kCnab240Bradesco, kBradesco, nullptr, 507, 3},
    {"bradesco_sacador_registro7", '7', true, true, kCnab240Bradesco, kBradesco, "123         ", 508, 4},
    {"qi_quata", '7', true, true, "Layout \"CNAB240\" não disponível para o Banco QI SCD.",
     "Layout não disponível para o Banco QI SCD.", "123         ", 509, 4},
    {"uy3", '7', true, true, "Layout \"CNAB240\" não disponível para o Banco UY3.",
     "Layout não disponível para o Banco UY3.", "123         ", 510, 4},
    {"bocombbm", '7', true, true, "Layout \"CNAB240\" não disponível para o Banco Bocom BBM.",
     "Layout não disponível para o Banco Bocom BBM.", "000000000123", 511, 4},
};

const Member& Find(const std::string& name) {
  for (const Member& m : kMembers)
    if (name == m.name) return m;
  throw std::invalid_argument("no member " + name);
}

std::vector<Member> Type7Members() {
  std::vector<Member> v;
  for (const Member& m : kMembers)
    if (m.extra_record == '7') v.push_back(m);
  return v;
}

class LayoutFundos : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "layouts_bradesco.sql", "layouts_fundos.sql"});
  }

  // Batch 10 (titles 100, 101 and 102) of the account's LAYOUT_REMESSA, on the screen's index.
  std::vector<std::string> Records(const Member& member, int layout_remessa = 1, int indice = 1) {
    Exec("UPDATE KORAX_FIN.CONTA_CORRENTE SET LAYOUT_REMESSA = " + std::to_string(layout_remessa) +
         " WHERE SEQUENCIAL_CONTA_CORRENTE = 5");
    return GenerateRecords(member.Export().c_str(), 237, 10, indice);
  }
  std::vector<std::string> Records(const std::string& member) { return Records(Find(member)); }

  // Each record's type and number: "0000001", "1000002", ...
  static std::vector<std::string> Numbering(const std::vector<std::string>& records) {
    std::vector<std::string> n;
    for (const std::string& r : records) n.push_back(At(r, 1, 1) + At(r, 395, 400));
    return n;
  }

  void GuarantorIs(const char* cpf_cnpj) {
    Exec(std::string("UPDATE KORAX_FIN.CONTA_CORRENTE SET CPF_CNPJ_AVALISTA = '") + cpf_cnpj +
         "' WHERE SEQUENCIAL_CONTA_CORRENTE = 5");
  }
};

TEST_F(LayoutFundos, EveryMemberMatchesItsGoldenFile) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    Records(m);
    ExpectGolden(testing::ReadBytes(Path()), m.Golden());
  }
}

TEST_F(LayoutFundos, TheGuardRefusesWithTheMembersOwnTexts) {
  for (const Member& m : kMembers) {
    for (int indice : {0, 2, 3, -1}) {
      SCOPED_TRACE(std::string(m.name) + " index " + std::to_string(indice));
      if (indice == 2 && m.cnab444) {
        ui_->messages.clear();
        EXPECT_FALSE(Records(m, 1, indice).empty());
        EXPECT_TRUE(ui_->messages.empty());
        continue;
      }
      ExpectRefused([&] { return Records(m, 1, indice); }, indice == 0 ? m.cnab240_refusal : m.refusal);
    }
  }
}

// Two rows: titles 100 and 101, both with an invoice.
TEST_F(LayoutFundos, RecordsAreNumberedByTheQueryOrByTheFileItself) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 102");
  Exec("INSERT INTO KORAX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, CHAVE_ACESSO_NFE) "
       "VALUES (501, 1, '4712', '35261245723174000110550010000047121000047127')");
  Exec("INSERT INTO KORAX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER, "
       "SEQUENCIAL_NOTA_SAIDA) VALUES (2, 101, 501)");
  const std::vector<std::string> plain = {"0000001", "1000002", "1000003", "9000004"};
  const std::vector<std::string> type4 = {"0000001", "1000002", "4000003", "1000004", "4000005", "9000006"};
  const std::vector<std::string> type7 = {"0000001", "1000002", "7000003", "1000004", "7000005", "9000006"};
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    std::vector<std::string> r = Records(m);
    EXPECT_EQ(Numbering(r), m.extra_record == '7' ? type7 : m.extra_record == '4' ? type4 : plain);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u);
  }
}

// The query numbers a file of no rows "000000"; a file that counts its own records, "000002".
TEST_F(LayoutFundos, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(Numbering(Records(m)), (std::vector<std::string>{"0000001", m.numbers_itself ? "9000002" : "9000000"}));
  }
}

TEST_F(LayoutFundos, Cnab444DetailsEndWithTheAccessKeyAndTheOtherRecordsStay400) {
  const std::string key = "35261245723174000110550010000047111000047111";
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    if (!m.cnab444) {  // never adds the key, whatever the account says
      for (const std::string& record : Records(m, 2, 1)) EXPECT_EQ(record.size(), 400u);
      continue;
    }
    std::vector<std::string> r = Records(m, 2, 2);
    for (const std::string& record : r) {
      EXPECT_NE(At(record, 1, 1), "4");  // the detail carries the invoice itself
      EXPECT_EQ(record.size(), At(record, 1, 1) == "1" ? 444u : 400u) << "record type " << At(record, 1, 1);
    }
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(At(r[1], 401, 444), key);
  }
}

TEST_F(LayoutFundos, AGuarantorNotRegisteredAsAnEntityWritesNoType7Record) {
  GuarantorIs("98.765.432/0001-98");
  for (const Member& m : Type7Members()) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(Numbering(Records(m)),
              (std::vector<std::string>{"0000001", "1000002", "1000003", "1000004", "9000005"}));
  }
}

// An alphanumeric guarantor is found as registered, whatever its punctuation
// or case, and written with its letters.
TEST_F(LayoutFundos, AnAlphanumericGuarantorIsFoundAndWrittenWithItsLetters) {
  GuarantorIs("ab.1cd.2ef/0001-70");
  Exec("UPDATE KORAX_FIN.CLIENTE SET CGC = 'AB1CD2EF000170' WHERE CODIGO_CLIENTE = 3");
  std::vector<std::string> r = Records("bradesco_sacador_registro7");
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(At(r[1], 335, 351), "0AB1CD2EF000170  ");
  EXPECT_EQ(At(r[2], 1, 11), "7RUA C, 30,");
}

// The type 7 record of title 100: the guarantor is customer 3, whose postal code has no
// city and who has no district, and the bank prints the boleto, so the our number is
// the stored number as it stands.
TEST_F(LayoutFundos, TheType7RecordCarriesTheAddressTheAccountAndItsDetailsOurNumber) {
  GuarantorIs("11.444.777/0001-61");
  Exec("UPDATE KORAX_FIN.CLIENTE SET BAIRRO = NULL WHERE CODIGO_CLIENTE = 3");
  Exec("UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 0");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '123' WHERE SEQUENCIAL_TITULO_RECEBER = 100");
  for (const Member& m : Type7Members()) {
    SCOPED_TRACE(m.name);
    std::vector<std::string> r = Records(m);
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[2].size(), 400u);  // the missing parts keep their widths
    EXPECT_EQ(At(r[2], 2, 76), "RUA C, 30, " + std::string(34, ' ') + "99999999" + std::string(20, ' ') + "SP");
    EXPECT_EQ(At(r[2], 367, 382), "0090338100123455");
    EXPECT_EQ(At(r[1], 71, 82), m.type7_our_number);
    EXPECT_EQ(At(r[2], 383, 394), At(r[1], 71, 82));
  }
}

// Banks refuse accented letters: the guarantor's address loses them, one for one.
TEST_F(LayoutFundos, TheGuarantorsAddressGoesWithoutAccents) {
  GuarantorIs("11.444.777/0001-61");
  Exec("UPDATE KORAX_FIN.CLIENTE SET ENDERECO = 'RUA SÃO JOÃO', BAIRRO = 'CONSOLAÇÃO' WHERE CODIGO_CLIENTE = 3");
  for (const Member& m : Type7Members()) {
    SCOPED_TRACE(m.name);
    std::vector<std::string> r = Records(m);
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[2].size(), 400u);
    EXPECT_EQ(At(r[2], 2, 46), "RUA SAO JOAO, 30, CONSOLACAO" + std::string(17, ' '));
  }
}

// Title 100: 1000,00 with a 5 % discount (50,00) and, beside its entry, a rebate of 25,00.
TEST_F(LayoutFundos, ValeCredSendsTheNetValueOfADiscountedPortfolio) {
  conn_.ExecuteScript(testing::ReadFixture("layouts_bradesco_abatimento.sql"));
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET VALOR = 1000 WHERE SEQUENCIAL_TITULO_RECEBER = 100");
  struct Case {
    int tipo_cobranca;
    const char *valor, *data_desconto, *desconto, *abatimento;
  } cases[] = {
      {2, "0000000092500", "000000", "0000000000000", "0000000000000"},
      {0, "0000000100000", "201226", "0000000005000", "0000000002500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tipo_cobranca);
    Exec("UPDATE KORAX_FIN.CARTEIRA SET TIPO_COBRANCA = " + std::to_string(c.tipo_cobranca));
    std::vector<std::string> r = Records("vale_cred");
    ASSERT_EQ(r.size(), 6u);
    const std::string& entrada = r[1];
    ASSERT_EQ(At(entrada, 109, 110), "01");
    EXPECT_EQ(At(entrada, 127, 139), c.valor);
    EXPECT_EQ(At(entrada, 174, 179), c.data_desconto);
    EXPECT_EQ(At(entrada, 180, 192), c.desconto);
    EXPECT_EQ(At(entrada, 193, 205), std::string(13, '0'));
    EXPECT_EQ(At(entrada, 206, 218), c.abatimento);
  }
}

TEST_F(LayoutFundos, FieldsThatDependOnTheRow) {
  struct Case {
    const char* member;
    const char* sql;
    int first, last;
    std::string expected;
  } cases[] = {
      {"sulinvest", "UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0", 335, 394, std::string(60, ' ')},
      {"sulinvest", "UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 1", 335, 394,
       "21 33334444" + std::string(49, ' ')},
      {"bocombbm", "UPDATE KORAX_FIN.TITULO_RECEBER SET MULTA = 2", 66, 70, "20200"},
      {"bocombbm", "UPDATE KORAX_FIN.TITULO_RECEBER SET MULTA = 2.5", 66, 70, "20250"},
      {"bocombbm", "UPDATE KORAX_FIN.TITULO_RECEBER SET MULTA = 0", 66, 70, "00000"},
      {"bocombbm", "UPDATE KORAX_FIN.TITULO_RECEBER SET MULTA = NULL", 66, 70, "00000"},
      {"bocombbm", "UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'NP'", 148, 149, "02"},
      {"bocombbm", "UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'RC'", 148, 149, "05"},
      {"bocombbm", "UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'DS'", 148, 149, "12"},
      {"bocombbm", "UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'DMI'", 148, 149, "99"},
      {"sifra_opiniao", "UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'NP'", 148, 149, "01"},
      {"sifra_opiniao", "UPDATE KORAX_FIN.TITULO_RECEBER SET MULTA = 2", 66, 70, "00000"},
      // the bank prints: NOSSO_NUMERO is the stored number, NOSSO_NUMERO_BRADESCO has its check digit
      {"bradesco_sacador", "UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 0", 71, 82, "00000000123 "},
      {"athena", "UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 0", 71, 82, "000000001239"},
      {"sifra_bradesco", "UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 0", 71, 82, "000000001239"},
      {"athena", "UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0", 335, 394,
       "012345678000195  EMPRESA DE TESTE LTDA" + std::string(22, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + ": " + c.sql);
    Exec(c.sql);
    std::vector<std::string> r = Records(c.member);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(At(r[1], c.first, c.last), c.expected);
  }
}

// The demo company reaches every member through its accounts' configuration.
TEST(LayoutFundosDemo, EveryMemberIsTheExportOfADemoBatch) {
  const testing::TempFolder dir("cobranca_fundos_demo");
  const std::string db = (dir / "demo.db").string(), out = (dir / "remessa.rem").string();
  ASSERT_EQ(testing::RunTool("db demo --db " + db).status, 0);
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    testing::ToolRun r =
        testing::RunTool("remessa --db " + db + " --out " + out + " --batch " + std::to_string(m.demo_batch));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "wrote " + out + ": " + std::to_string(m.demo_records) + " records (" + m.Export() + ")\n");
  }
}

}  // namespace
}  // namespace cobranca
