// The Itaú CNAB 400 layouts: the January 2000 layout in 400 and 444 characters,
// the pledged portfolio's layout and the older layout on the Itaú query. Batch 22
// (titles 220 and 221) of layouts_cnab240.sql with itau_remessa.sql.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "layouts_generation.h"
#include "support/run_tool.h"

namespace cobranca {
namespace {

using testing::At;

constexpr const char* kJan00 = "ex_gera_remessa_cobranca_itau_jan00";
constexpr const char* kUbsPactual = "ex_gera_remessa_cobranca_ubspactual";
constexpr const char* kAntigo = "ex_gera_remessa_cobranca_itau";

class LayoutItau : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({"remessa_basica.sql", "layouts_cnab240.sql", "itau_remessa.sql"});
  }

  // The pledged portfolio sends the whole title number, so its titles get short ones.
  // Index -1: the one the member is used on (0 for the older layout, else 1).
  std::vector<std::string> Records(const char* export_name, int indice = -1) {
    if (indice < 0) indice = std::string(export_name) == kAntigo ? 0 : 1;
    if (std::string(export_name) == kUbsPactual)
      Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO = SUBSTR(NUMERO_TITULO, 1, 7) || '01'");
    return Generated(export_name, indice);
  }
  // the older layout walks the Itaú query, opened with the rows on index 0
  std::vector<std::string> Generated(const char* export_name, int indice = 1) {
    return GenerateRecords(export_name, 341, 22, indice);
  }

  // Each record's type and number.
  static std::vector<std::string> Numbering(const std::vector<std::string>& records, int first) {
    std::vector<std::string> n;
    for (const std::string& r : records) n.push_back(At(r, 1, 1) + At(r, first, first + 5));
    return n;
  }
};

TEST_F(LayoutItau, EveryLayoutMatchesItsGoldenFile) {
  struct Case {
    const char* export_name;
    int indice;
    const char* golden;
  } cases[] = {
      {kJan00, 1, "itau_jan00_400.rem"},
      {kJan00, 2, "itau_jan00_444.rem"},
      {kAntigo, 0, "itau_antigo.rem"},
      {kUbsPactual, 1, "itau_ubspactual.rem"},  // shortens the title numbers: last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Records(c.export_name, c.indice);
    ExpectGolden(testing::ReadBytes(Path()), c.golden);
  }
}

TEST_F(LayoutItau, TheGuardRefusesWithItausTexts) {
  struct Case {
    const char* export_name;
    int indice;
    const char* message;  // null: written
  } cases[] = {
      {kJan00, 0, "Layout \"CNAB240\" não disponível para o Banco Itaú."},
      {kJan00, 1, nullptr},
      {kJan00, 2, nullptr},
      {kJan00, 3, "Layout não disponível para o Banco Itaú."},
      {kJan00, -1, "Layout não disponível para o Banco Itaú."},
      {kUbsPactual, 0, "Layout \"CNAB240\" não disponível para o Banco Itaú."},
      {kUbsPactual, 2, "Layout não disponível para o Banco Itaú."},
      {kUbsPactual, 3, "Layout não disponível para o Banco Itaú."},
      {kAntigo, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.export_name) + " index " + std::to_string(c.indice));
    ui_->messages.clear();
    std::filesystem::remove(Path());
    std::vector<std::string> records = Generated(c.export_name, c.indice);
    if (!c.message) {
      EXPECT_EQ(records.size(), 4u);
      EXPECT_TRUE(ui_->messages.empty());
      continue;
    }
    EXPECT_TRUE(records.empty());
    EXPECT_FALSE(std::filesystem::exists(Path()));
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, c.message);
    EXPECT_EQ(ui_->messages[0].kind, framework::MessageKind::Error);
  }
  // the older layout has no guard, but its rows are only opened on index 0
  for (int indice : {1, 2}) {
    SCOPED_TRACE("older layout, index " + std::to_string(indice));
    try {
      Generated(kAntigo, indice);
      ADD_FAILURE() << "written without its rows";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("the rows of the remittance are not open"), std::string::npos) << e.what();
    }
  }
}

// The query numbers the records: at 395-400, and at 439-444 in the 444-character file,
// whose every record is 444 characters long.
TEST_F(LayoutItau, RecordsAreNumberedByTheQuery) {
  const std::vector<std::string> two_rows = {"0000001", "1000002", "1000003", "9000004"};
  for (const char* e : {kJan00, kUbsPactual, kAntigo}) {
    SCOPED_TRACE(e);
    std::vector<std::string> r = Records(e);
    EXPECT_EQ(Numbering(r, 395), two_rows);
    for (const std::string& record : r) EXPECT_EQ(record.size(), 400u);
  }
  std::vector<std::string> r = Records(kJan00, 2);
  EXPECT_EQ(Numbering(r, 439), two_rows);
  for (const std::string& record : r) EXPECT_EQ(record.size(), 444u);
}

TEST_F(LayoutItau, ZeroRowsGiveHeaderAndTrailer) {
  Exec("DELETE FROM KORAX_FIN.INSTRUCAO_TITULO");
  for (const char* e : {kJan00, kUbsPactual, kAntigo}) {
    SCOPED_TRACE(e);
    EXPECT_EQ(Numbering(Records(e), 395), (std::vector<std::string>{"0000001", "9000000"}));
  }
  EXPECT_EQ(Numbering(Records(kJan00, 2), 439), (std::vector<std::string>{"0000001", "9000000"}));
}

// Title 220 "NF2201-0001/A" (13 characters), 221 "NF2202-0001/B1" (14) with an invoice.
TEST_F(LayoutItau, TheFieldsEachLayoutWritesItsOwnWay) {
  std::vector<std::string> r400 = Records(kJan00, 1);
  std::vector<std::string> r444 = Records(kJan00, 2);
  ASSERT_EQ(r400.size(), 4u);
  ASSERT_EQ(r444.size(), 4u);
  // the title number's last ten characters
  EXPECT_EQ(At(r400[1], 111, 120), "201-0001/A");
  EXPECT_EQ(At(r400[2], 111, 120), "02-0001/B1");
  // the parent company names the 444 file, the company the 400 one
  EXPECT_EQ(At(r444[0], 47, 76), "Grupo Empresa M\xE3" "e S.A.        ");  // Windows-1252
  EXPECT_EQ(At(r400[0], 47, 76), "EMPRESA DE TESTE LTDA         ");
  EXPECT_EQ(At(r444[0], 109, 117), "MX0000045");
  // a title without invoice: 44 blanks
  EXPECT_EQ(At(r444[1], 395, 438), std::string(44, ' '));
  EXPECT_EQ(At(r444[2], 395, 438), "35261245723174000110550010000022021000022027");
  // the guarantor: a blank, then its first 29 characters without accents
  EXPECT_EQ(At(r400[1], 352, 385), " JOSE D AVILA GARANTIAS E PART    ");
}

TEST_F(LayoutItau, ThePledgedPortfolioChangesItsOwnFields) {
  std::vector<std::string> r = Records(kUbsPactual);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(At(r[0], 10, 26), "18CAUCAO RECEBIV ");
  EXPECT_EQ(At(r[1], 63, 70), "00000000");
  EXPECT_EQ(At(r[1], 111, 120), "NF2201-01 ");
}

TEST_F(LayoutItau, FieldsThatDependOnTheRow) {
  struct Case {
    const char* sql;
    int first, last;
    std::string expected;
  } cases[] = {
      // a title without a bank number has zeros as its our number
      {"UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL", 63, 70, "00000000"},
      {"UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '.'", 63, 70, "00000000"},
      // a wallet that stores the species' abbreviation
      {"UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'DM'", 148, 149, "01"},
      {"UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'DS'", 148, 149, "08"},
      {"UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = 'XX'", 148, 149, "99"},
      {"UPDATE KORAX_FIN.CARTEIRA SET ESPECIE_BOLETO = '5'", 148, 149, "05"},
      {"UPDATE KORAX_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0", 352, 385, std::string(34, ' ')},
      {"UPDATE KORAX_FIN.CONTA_CORRENTE SET ACEITE_COBRANCA = 'S'", 150, 150, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Exec(c.sql);
    std::vector<std::string> r = Records(kJan00);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(At(r[1], c.first, c.last), c.expected);
  }
}

// A value longer than its field stops the file: the pledged portfolio sends the
// whole title number, and Itaú reads a two-digit protest term.
TEST_F(LayoutItau, AValueLongerThanItsFieldWritesNoFile) {
  struct Case {
    const char* export_name;
    const char* sql;
    const char* field;
  } cases[] = {
      {kUbsPactual, "UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO = 'NF2201-0001/AB' WHERE SEQUENCIAL_TITULO_RECEBER = 220",
       "campo 111-120 (NUMERO_TITULO)"},
      {kJan00, "UPDATE KORAX_FIN.CARTEIRA SET DIAS_PROTESTO = 120", "campo 392-393 (DIAS_PROTESTO)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Exec(c.sql);
    std::filesystem::remove(Path());
    EXPECT_THROW(
        {
          try {
            Generated(c.export_name);
          } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
            throw;
          }
        },
        std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(Path()));
  }
}

// The demo company reaches every member through its accounts' configuration, and
// Itaú's return of its batches reads as the bank means it: the entries confirmed,
// the payment within the discount period (3.104,00 gross of the 2,50 costs) settles.
TEST(LayoutItauDemo, EveryMemberIsTheExportOfADemoBatchAndItsReturnImports) {
  const testing::TempFolder dir("cobranca_itau_demo");
  const std::string db = (dir / "demo.db").string(), out = (dir / "remessa.rem").string();
  ASSERT_EQ(testing::RunTool("db demo --db " + db).status, 0);
  struct Lote {
    int batch;
    const char* export_name;
  } lotes[] = {{801, kJan00}, {802, kJan00}, {803, kUbsPactual}};
  for (const Lote& l : lotes) {
    SCOPED_TRACE(l.batch);
    testing::ToolRun r = testing::RunTool("remessa --db " + db + " --out " + out + " --batch " + std::to_string(l.batch));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "wrote " + out + ": 3 records (" + l.export_name + ")\n");
  }
  // the older layout on layout index 0: the rows come from the Itaú query the
  // generation opens for bank 341 with that index
  testing::ToolRun antigo = testing::RunTool("remessa --db " + db + " --out " + out +
                                             " --batch 801 --index 0 --layout " + kAntigo);
  EXPECT_EQ(antigo.status, 0) << antigo.out;
  EXPECT_EQ(antigo.out, "wrote " + out + ": 3 records (" + kAntigo + ")\n");
  EXPECT_EQ(testing::ReadBytes(out).substr(26, 4), "0504");
  testing::ToolRun r = testing::RunTool(
      "retorno --db " + db + " --importer ex_importa_retorno_cobranca_itau_jan00 --account 8001 --format csv "
      "--columns SEQUENCIAL_TITULO_RECEBER,SEQUENCIAL_CONTA_CORRENTE,DESCRICAO_OCORRENCIA,VALOR_PAGO,EXECUTA_MOV_BANCARIO " +
      testing::FixturePath("itau_retorno_demo.ret"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("8001,8001,ENTRADA CONFIRMADA,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("8002,8002,ENTRADA CONFIRMADA,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("8001,8001,LIQUIDAÇÃO,3104,1"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace cobranca
