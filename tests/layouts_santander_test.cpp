// The Santander CNAB 400 layouts: the reference, version 2.0 and the Banespa
// layout. Batch 23 (titles 230 and 231) of layouts_cnab240.sql with
// santander_remessa.sql.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/query.h"
#include "layouts_generation.h"
#include "support/run_tool.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kSantander = "ex_gera_remessa_cobranca_santander";
constexpr const char* kV2 = "ex_gera_remessa_cobranca_santanderV2_0";
constexpr const char* kBanespa = "ex_gera_remessa_cobranca_banespa";

class LayoutSantander : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "layouts_cnab240.sql", "santander_remessa.sql"});
  }

  std::vector<std::string> Records(const char* export_name, int indice = 1) {
    return GenerateRecords(export_name, 33, 23, indice);
  }
};

TEST_F(LayoutSantander, EveryLayoutMatchesItsGoldenFile) {
  struct Case {
    const char* export_name;
    const char* golden;
  } cases[] = {
      {kSantander, "santander_400.rem"},
      {kV2, "santander_v2_0.rem"},
      {kBanespa, "banespa_400.rem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Records(c.export_name);
    ExpectGolden(testing::ReadBytes(Path()), c.golden);
  }
}

TEST_F(LayoutSantander, TheGuardRefusesWithSantandersTexts) {
  for (const char* e : {kSantander, kV2, kBanespa}) {
    for (int indice : {0, 2, -1}) {
      SCOPED_TRACE(std::string(e) + " index " + std::to_string(indice));
      ExpectRefused([&] { return Records(e, indice); },
                    indice == 0 ? "Layout \"CNAB240\" não disponível para o Banco Santander Banespa."
                                : "Layout não disponível para o Banco Santander Banespa.");
    }
  }
}

// The query numbers the records; the trailer counts the records (Santander) or
// the titles (Banespa) at 2-7.
TEST_F(LayoutSantander, RecordsAreNumberedAndCounted) {
  struct Case {
    const char* export_name;
    const char* contagem;
  } cases[] = {{kSantander, "000004"}, {kV2, "000004"}, {kBanespa, "000002"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.export_name);
    std::vector<std::string> r = Records(c.export_name);
    ASSERT_EQ(r.size(), 4u);
    std::vector<std::string> n;
    for (const std::string& record : r) {
      EXPECT_EQ(record.size(), 400u);
      n.push_back(At(record, 1, 1) + At(record, 395, 400));
    }
    EXPECT_EQ(n, (std::vector<std::string>{"0000001", "1000002", "1000003", "9000004"}));
    EXPECT_EQ(At(r[3], 2, 7), c.contagem);
  }
}

TEST_F(LayoutSantander, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const char* e : {kSantander, kV2, kBanespa}) {
    SCOPED_TRACE(e);
    std::vector<std::string> r = Records(e);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(At(r[0], 1, 1) + At(r[0], 395, 400), "0000001");
    EXPECT_EQ(At(r[1], 1, 20), "9" + std::string(19, '0'));
    EXPECT_EQ(r[1].size(), 400u);
  }
}

// Two titles of 100,00 and 50,50: 15050 cents in the trailer.
TEST_F(LayoutSantander, TheTrailerTotalsTheTitles) {
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET VALOR = 100 WHERE SEQUENCIAL_TITULO_RECEBER = 230");
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET VALOR = 50.5 WHERE SEQUENCIAL_TITULO_RECEBER = 231");
  std::vector<std::string> r = Records(kSantander);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(At(r[3], 8, 20), "0000000015050");
}

// The fields that depend on the row, in every member unless a member is named.
TEST_F(LayoutSantander, FieldsThatDependOnTheRow) {
  struct Case {
    const char* export_name;
    const char* sql;
    int title;  // 0: the first, 1: the second
    int first, last;
    std::string expected;
  } cases[] = {
      // a 2% fine; a title without one
      {kSantander, "", 0, 78, 82, "40200"},
      {kSantander, "", 1, 78, 82, "00000"},
      // an account of eight digits and its digit: "I", its last digit, the check digit
      {kSantander, "UPDATE KORAX_FIN.CONTA_CORRENTE SET NUMERO_CONTA = '13000454', DIGITO = '5'", 0, 383, 385, "I45"},
      {kBanespa, "UPDATE KORAX_FIN.CONTA_CORRENTE SET NUMERO_CONTA = '13000454', DIGITO = '5'", 0, 383, 385, "i45"},
      {kSantander, "UPDATE KORAX_FIN.CONTA_CORRENTE SET DIGITO = 'x'", 0, 383, 385, "I6X"},
      // seven digits and the digit are eight characters: no complement
      {kSantander, "UPDATE KORAX_FIN.CONTA_CORRENTE SET NUMERO_CONTA = '1300045', DIGITO = '5'", 0, 383, 385, "   "},
      // the account field holds the first eight of its nine digits
      {kSantander, "", 0, 30, 37, "01300045"},
      // the collecting agency when the company prints; zeros when the bank does, and always in Banespa
      {kSantander, "", 0, 143, 147, "22715"},
      {kSantander, "UPDATE KORAX_FIN.CARTEIRA SET IMPRIME_BOLETO = 0", 0, 143, 147, "00000"},
      {kBanespa, "", 0, 143, 147, "00000"},
      // the our number: the first eight digits as a number, Banespa's as it stands
      {kSantander, "", 0, 63, 70, "12345679"},
      {kSantander, "UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL", 0, 63, 70, "00000000"},
      {kBanespa, "UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL", 0, 63, 70, "00000000"},
      // a company with a CPF goes with zeros on the left, as a number
      {kBanespa, "UPDATE KORAX_FIS.EMPRESA SET TIPO_PESSOA = 'F', CGC = '318.462.750-08'", 0, 2, 17,
       "0100031846275008"},
      // the guarantor, when printed
      {kSantander, "UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0", 0, 352, 381, std::string(30, ' ')},
      {kSantander, "", 0, 352, 381, "JOSE D AVILA GARANTIAS        "},
      {kSantander, "UPDATE KORAX_FIN.CONTA_CORRENTE SET ACEITE_COBRANCA = 'N'", 0, 150, 150, "N"},
      {kSantander, "", 0, 150, 150, "A"},
      // the transmission code: twelve characters and the account in the reference, twenty in the others
      {kSantander, "", 0, 18, 37, "227100004567" "01300045"},
      {kV2, "", 0, 18, 37, "22710000456789130004"},
      {kBanespa, "UPDATE KORAX_FIN.CONTA_CORRENTE SET IDENTIFICACAO_EMPRESA_COBRANCA = '2271000045678913'", 0, 18, 37,
       "00002271000045678913"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.export_name) + ": " + c.sql);
    db::Transaction caso(conn_);  // undone after the case
    if (*c.sql) Exec(c.sql);
    std::vector<std::string> r = Records(c.export_name);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(At(r[1 + c.title], c.first, c.last), c.expected);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u);
  }
}

// A value that does not fit its field stops the file rather than shift the record.
TEST_F(LayoutSantander, AValueLongerThanItsFieldWritesNoFile) {
  struct Case {
    const char* export_name;
    const char* sql;
    const char* field;
  } cases[] = {
      {kSantander, "UPDATE KORAX_FIN.AGENCIA SET CODIGO_AGENCIA = '22710' WHERE SEQUENCIAL_AGENCIA = 23", "143-147"},
      {kBanespa, "UPDATE KORAX_FIN.CONTA_CORRENTE SET IDENTIFICACAO_EMPRESA_COBRANCA = '227100004567891300045678'",
       "27-46"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    db::Transaction caso(conn_);
    Exec(c.sql);
    std::filesystem::remove(Path());
    EXPECT_THROW(
        {
          try {
            Records(c.export_name);
          } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
            throw;
          }
        },
        std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(Path()));
  }
}

// The demo company reaches every Santander and Caixa member through its accounts'
// configuration, and each bank's return of its batches reads as the bank means it.
TEST(LayoutSantanderCaixaDemo, EveryMemberIsTheExportOfADemoBatchAndItsReturnImports) {
  const testing::TempFolder dir("cobranca_santander_demo");
  const std::string db = (dir / "demo.db").string(), out = (dir / "remessa.rem").string();
  ASSERT_EQ(testing::RunTool("db demo --db " + db).status, 0);
  struct Lote {
    int batch;
    const char* export_name;
    int records;
  } lotes[] = {{951, kSantander, 3},
               {952, kV2, 3},
               {953, kBanespa, 3},
               {954, "ex_gera_remessa_cobranca_caixa", 4},
               {955, "ex_gera_remessa_cobranca_caixav2", 3}};
  for (const Lote& l : lotes) {
    SCOPED_TRACE(l.batch);
    testing::ToolRun r = testing::RunTool("remessa --db " + db + " --out " + out + " --batch " + std::to_string(l.batch));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "wrote " + out + ": " + std::to_string(l.records) + " records (" + l.export_name + ")\n");
  }
  const std::string colunas =
      " --format csv --columns SEQUENCIAL_TITULO_RECEBER,SEQUENCIAL_CONTA_CORRENTE,DESCRICAO_OCORRENCIA,VALOR_PAGO,"
      "EXECUTA_MOV_BANCARIO ";
  testing::ToolRun r = testing::RunTool("retorno --db " + db + " --importer ex_importa_retorno_cobranca_santander --account 9501" +
                                        colunas + testing::FixturePath("santander_retorno_demo.ret"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("9511,9501,ENTRADA CONFIRMADA,0,\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("9512,9502,ENTRADA CONFIRMADA,0,\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("9511,9501,LIQUIDAÇÃO,1980,1"), std::string::npos) << r.out;
  r = testing::RunTool("retorno --db " + db + " --importer ex_importa_retorno_cobranca_caixa --account 9504" + colunas +
                       testing::FixturePath("caixa_retorno_demo.ret"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("9514,9504,ENTRADA CONFIRMADA,0,\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("9514,9504,LIQUIDAÇÃO,1250,1"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace cobranca
