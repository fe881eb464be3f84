// The Sicredi CNAB 400 layouts: sicrediv1 with its message, guarantor and
// discount records, and the older layout declared on it. Batch 1301 (titles
// 13011, printed by the company, and 13012, printed by the bank) of
// sicredi_remessa.sql.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "db/query.h"
#include "layouts/cnab400_sicredi.h"
#include "layouts_generation.h"
#include "support/run_tool.h"
#include "text/encoding.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kV1 = "ex_gera_remessa_cobranca_sicrediv1";
constexpr const char* kAntigo = "ex_gera_remessa_cobranca_sicredi";
constexpr const char* kSeteDigitos =
    "UPDATE KORAX_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 1234567 WHERE SEQUENCIAL_TITULO_RECEBER = 13012";

// A line of the message record, filled with blanks to 80.
std::string Linha(const std::string& texto) { return texto + std::string(80 - texto.size(), ' '); }

class LayoutSicredi : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "sicredi_remessa.sql"});
  }

  std::vector<std::string> Records(const char* export_name, int indice = 1) {
    return GenerateRecords(export_name, 748, 1301, indice);
  }

  // Each record's type and number.
  static std::vector<std::string> Numbering(const std::vector<std::string>& records) {
    std::vector<std::string> n;
    for (const std::string& r : records) n.push_back(At(r, 1, 1) + At(r, 395, 400));
    return n;
  }
};

TEST_F(LayoutSicredi, EveryLayoutMatchesItsGoldenFile) {
  struct Case {
    const char* export_name;
    const char* golden;
  } cases[] = {{kV1, "sicredi_v1.rem"}, {kAntigo, "sicredi_400.rem"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Records(c.export_name);
    ExpectGolden(testing::ReadBytes(Path()), c.golden);
  }
}

TEST_F(LayoutSicredi, TheGuardRefusesWithSicredisTexts) {
  for (const char* e : {kV1, kAntigo}) {
    for (int indice : {0, 2, 3, -1}) {
      SCOPED_TRACE(std::string(e) + " index " + std::to_string(indice));
      ExpectRefused([&] { return Records(e, indice); },
                    indice == 0 ? "Layout \"CNAB240\" não disponível para o Banco Sicredi."
                                : "Layout não disponível para o Banco Sicredi.");
    }
  }
}

// The layout's own counter numbers every record; the trailer carries the count.
// The title the company prints has a discount: detail, message, guarantor and
// discount records. The one the bank prints has none: no type 7; in the older
// layout only it has a message.
TEST_F(LayoutSicredi, EveryRecordIsNumberedByTheLayoutsCounter) {
  struct Case {
    const char* export_name;
    const char* sql;
    std::vector<std::string> numbering;
  } cases[] = {
      {kV1, "", {"0000001", "1000002", "2000003", "6000004", "7000005", "1000006", "2000007", "6000008", "9000009"}},
      {kAntigo, "", {"0000001", "1000002", "6000003", "7000004", "1000005", "2000006", "6000007", "9000008"}},
      {kV1, "UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0",
       {"0000001", "1000002", "2000003", "7000004", "1000005", "2000006", "9000007"}},
      {kAntigo, "UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 1",
       {"0000001", "1000002", "6000003", "7000004", "1000005", "6000006", "9000007"}},
      {kV1, "DELETE FROM KORAX_FIN.INSTRUCAO_TITULO", {"0000001", "9000002"}},
      {kAntigo, "DELETE FROM KORAX_FIN.INSTRUCAO_TITULO", {"0000001", "9000002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.export_name) + ": " + c.sql);
    db::Transaction caso(conn_);
    if (*c.sql) Exec(c.sql);
    const std::vector<std::string> r = Records(c.export_name);
    EXPECT_EQ(Numbering(r), c.numbering);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u) << record.substr(0, 1);
  }
}

TEST_F(LayoutSicredi, FieldsThatDependOnTheRow) {
  struct Case {
    const char* export_name;
    const char* sql;
    int record;
    int first, last;
    std::string expected;
  } cases[] = {
      // the title the company prints carries its our number; the bank gives its own
      {kV1, "", 1, 48, 74, "262000013      20261215 N B"},
      {kV1, "", 5, 48, 74, "               20261215 S A"},
      // registered: protest by instruction 06 after the wallet's days, the acceptance
      {kV1, "", 1, 1, 4, "1AAA"},
      {kV1, "", 1, 150, 160, "S0112260605"},
      {kV1, "", 5, 150, 160, "S0112260000"},
      {kV1, "UPDATE KORAX_FIN.ESPECIE_COBRANCA SET COBRANCA_REGISTRADA = 0", 1, 1, 4, "1C A"},
      {kV1, "UPDATE KORAX_FIN.ESPECIE_COBRANCA SET COBRANCA_REGISTRADA = 0", 1, 150, 160, " 011226  05"},
      // the fine as a percentage with two decimals
      {kV1, "", 1, 93, 96, "0200"},
      {kV1, "", 5, 93, 96, "0000"},
      // the customer code: its last five characters; the older layout's whole code
      {kV1, "", 1, 335, 339, "00001"},
      {kV1, "", 5, 335, 339, "00012"},
      {kV1, kSeteDigitos, 5, 335, 339, "34567"},
      {kV1, kSeteDigitos, 7, 27, 31, "34567"},
      {kAntigo, "", 4, 335, 339, "00012"},
      {kAntigo, "", 6, 27, 31, "00012"},
      // the guarantor: the account's, else the company's; the older layout's always the company's
      {kV1, "", 1, 340, 394, "11444777000161JOSE D AVILA GARANTIAS E PARTICIPACOES SO"},
      {kV1, "UPDATE KORAX_FIN.CONTA_CORRENTE SET CPF_CNPJ_AVALISTA = NULL", 1, 340, 353, "45723174000110"},
      {kV1, "UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0", 1, 340, 394,
       "00000000000000" + std::string(41, ' ')},
      {kV1, "", 3, 1, 45, "6262000013      0F13011-010000111444777000161"},
      {kV1, "", 4, 1, 59, "7262000013      0F13011-01114447770001612812260000000007500"},
      {kAntigo, "", 2, 27, 45, "0000145723174000110"},
      {kAntigo, "", 3, 27, 40, "45723174000110"},
      // the title number: its first ten characters; the older layout's from the second
      {kV1, "", 1, 111, 120, "NF13011-01"},
      {kV1, "", 2, 342, 351, "NF13011-01"},
      {kAntigo, "", 1, 111, 120, "0F13011-01"},
      {kAntigo, "", 5, 342, 351, "0F13012-01"},
      // a title without a bank number goes with zeros, and its records keep their width
      {kV1, "UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL", 1, 48, 56, "000000000"},
      {kV1, "UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL", 2, 13, 21, "000000000"},
      {kV1, "", 6, 13, 21, "000000000"},
      // the header: code, company, date as year, month and day, file number, version
      {kV1, "", 0, 27, 45, "1234545723174000110"},
      {kV1, "", 0, 77, 117, "748SICREDI        20261215        0000042"},
      {kV1, "", 0, 391, 394, "2.00"},
      {kV1, "", 8, 1, 10, "91748" "12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.export_name) + ": " + c.sql + " record " + std::to_string(c.record));
    db::Transaction caso(conn_);
    if (*c.sql) Exec(c.sql);
    const std::vector<std::string> r = Records(c.export_name);
    ASSERT_GT(r.size(), static_cast<size_t>(c.record));
    EXPECT_EQ(At(r[c.record], c.first, c.last), c.expected);
    EXPECT_EQ(r[c.record].size(), 400u);
  }
}

// The older layout takes the whole customer code, so a code of more than five
// digits cannot go: the file is refused rather than written a record too long.
TEST_F(LayoutSicredi, TheOlderLayoutRefusesACustomerCodeLongerThanItsField) {
  Exec(kSeteDigitos);
  EXPECT_THROW(Records(kAntigo), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

// The message record of sicrediv1: the template of bank row 748 with its
// placeholders filled, broken at blanks into four lines of 80.
TEST_F(LayoutSicredi, TheMessageGoesInFourLinesBrokenAtBlanks) {
  const std::vector<std::string> r = Records(kV1);
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(At(r[6], 22, 341), Linha("NF 13012 Pedido PV-77 Cliente 12 Repr. 31. Nao receber apos 30 dias do") +
                                   Linha("vencimento.") +
                                   Linha("Apos o vencimento cobrar multa de 2% e juros de mora de 1% ao mes.") + Linha(""));
}

// A rebate instruction beside the entry: its amount in reais, as the boleto shows it.
TEST_F(LayoutSicredi, TheMessageShowsTheRebateInReais) {
  Exec("INSERT INTO KORAX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, GERA_REMESSA, "
       "CAMPO_MODIFICACAO) VALUES (4, 'ABATIMENTO', 1, 'A')");
  Exec("INSERT INTO KORAX_FIN.INSTRUCAO_BANCO (ID_INSTRUCAO_BANCO, CODIGO_BANCO, CODIGO_INSTRUCAO_COBRANCA, "
       "CODIGO_INSTRUCAO, NAO_ENVIAR) VALUES (13004, 748, 4, 4, 0)");
  Exec("INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
       "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, SITUACAO_APROVACAO, DATA, COMPLEMENTO) VALUES "
       "(13013, 13012, 4, 1301, 'A', TO_DATE('15/12/2026', 'DD/MM/YYYY'), '25,50')");
  std::vector<std::string> primeiras;
  for (const std::string& record : Records(kV1))
    if (At(record, 1, 1) == "2") primeiras.push_back(At(record, 22, 101));
  const std::string esperada = Linha("NF 13012 Pedido PV-77 Cliente 12 Repr. 31. Conceder Abatimento de 25,50 sobre o");
  EXPECT_NE(std::find(primeiras.begin(), primeiras.end(), esperada), primeiras.end())
      << ::testing::PrintToString(primeiras);
}

// The older layout's message: the template of bank row 738 in plain pieces of
// 80, for the titles the bank prints; a line break goes as blanks.
TEST_F(LayoutSicredi, TheOlderLayoutCutsTheMessageOfRow738) {
  struct Case {
    const char* modelo;
    std::string linhas;
  } cases[] = {
      {"Pedido <numero pedido> NF <numero nota>. Não receber após o vencimento.",
       "Pedido PV-77 NF 13012. Nao receber apos o vencimento."},
      {"Linha um" "\r\n" "linha dois", "Linha um  linha dois"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modelo);
    db::Query q(conn_, "UPDATE KORAX_FIN.BANCO SET OBSERVACAO_BOLETO = :T WHERE CODIGO_BANCO = 738");
    q.ParamByName("T").SetText(c.modelo);
    q.ExecSQL();
    const std::vector<std::string> r = Records(kAntigo);
    ASSERT_EQ(r.size(), 8u);
    ASSERT_EQ(At(r[5], 1, 1), "2");
    EXPECT_EQ(At(r[5], 22, 341), c.linhas + std::string(320 - c.linhas.size(), ' '));
  }
}

// The demo company reaches both members through its accounts' configuration, and
// Sicredi's return of the sicrediv1 batch reads as the bank means it.
TEST(LayoutSicrediDemo, EveryMemberIsTheExportOfADemoBatchAndItsReturnImports) {
  const testing::TempFolder dir("cobranca_sicredi_demo");
  const std::string db = (dir / "demo.db").string(), out = (dir / "remessa.rem").string();
  ASSERT_EQ(testing::RunTool("db demo --db " + db).status, 0);
  struct Lote {
    int batch;
    const char* export_name;
    int records;
  } lotes[] = {{1301, kV1, 9}, {1302, kAntigo, 6}};
  for (const Lote& l : lotes) {
    SCOPED_TRACE(l.batch);
    testing::ToolRun r = testing::RunTool("remessa --db " + db + " --out " + out + " --batch " + std::to_string(l.batch));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "wrote " + out + ": " + std::to_string(l.records) + " records (" + l.export_name + ")\n");
  }
  testing::ToolRun r = testing::RunTool(
      "retorno --db " + db + " --importer ex_importa_retorno_cobranca_sicredi --account 13001 --format csv --columns "
      "SEQUENCIAL_TITULO_RECEBER,SEQUENCIAL_CONTA_CORRENTE,DESCRICAO_OCORRENCIA,VALOR_PAGO,EXECUTA_MOV_BANCARIO " +
      testing::FixturePath("sicredi_retorno_demo.ret"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("13011,13001,ENTRADA CONFIRMADA,0,\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("13012,13001,ENTRADA CONFIRMADA,0,\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("13011,13001,LIQUIDAÇÃO,1425,1"), std::string::npos) << r.out;
}

// Lines of at most 80 characters, broken at blanks as the memo box breaks them.
TEST(SicrediMensagem, FourLinesOf80BrokenAtBlanks) {
  const std::string palavra80(80, 'x');
  struct Case {
    std::string mensagem;
    std::vector<std::string> linhas;
  } cases[] = {
      {"", {}},
      {"uma linha", {"uma linha"}},
      // at the text's own breaks; blank lines dropped
      {"um\r\n\r\ndois\nTRES\rquatro", {"um", "dois", "TRES", "quatro"}},
      // more than four lines: the first four that are not empty
      {"1\n2\n \n3\n4\n5", {"1", "2", "3", "4"}},
      // at the last blank within 80; a word longer than 80 is cut
      {std::string(75, 'a') + " bbbbbbbbbb", {std::string(75, 'a'), "bbbbbbbbbb"}},
      {std::string(80, 'a') + " b", {std::string(80, 'a'), "b"}},
      {palavra80 + "yy", {palavra80, "yy"}},
      // characters, not bytes
      {std::string("ação") + std::string(77, 'c'), {std::string("ação") + std::string(76, 'c'), "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mensagem);
    std::string esperado;
    for (const std::string& l : c.linhas) esperado += l + std::string(80 - text::Utf8Length(l), ' ');
    esperado.resize(esperado.size() + (4 - c.linhas.size()) * 80, ' ');
    EXPECT_EQ(layouts::QuatroLinhasDe80(c.mensagem), esperado);
  }
}

}  // namespace
}  // namespace cobranca
