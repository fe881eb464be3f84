// The "retorno" verb of the host stand-in: the demo returns imported through the
// plug-in's exports, the output formats and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "retorno_test_support.h"
#include "support/fixtures.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace cobranca {
namespace {

namespace fs = std::filesystem;

class RetornoToolTest : public ::testing::Test {
 protected:
  using Saida = testing::ToolRunApart;

  // One demo database for the suite, in a folder that goes with it.
  static void SetUpTestSuite() {
    pasta_ = std::make_unique<testing::TempFolder>("cobranca_retorno_tool");
    dir_ = pasta_->path();
    db_ = (dir_ / "demo.db").string();
    ASSERT_EQ(Roda("db demo --db " + db_).status, 0);
  }
  static void TearDownTestSuite() { pasta_.reset(); }

  static Saida Roda(const std::string& args) {
    return testing::RunToolApart(args, dir_);
  }

  static Saida Retorno(const std::string& args, const std::string& arquivo) {
    return Roda("retorno --db " + db_ + " " + args + " " + arquivo);
  }

  static std::unique_ptr<testing::TempFolder> pasta_;
  static fs::path dir_;
  static std::string db_;
};

std::unique_ptr<testing::TempFolder> RetornoToolTest::pasta_;
fs::path RetornoToolTest::dir_;
std::string RetornoToolTest::db_;

TEST_F(RetornoToolTest, ImportsTheDemoBradescoReturnAsJson) {
  Saida s = Retorno("--importer ex_importa_retorno_cobranca_bradesco --account 1 --format json",
                    testing::FixturePath("retorno_demo_bradesco.ret"));
  ASSERT_EQ(s.status, 0) << s.err;
  nlohmann::json linhas = nlohmann::json::parse(s.out);
  ASSERT_EQ(linhas.size(), 5u);
  const nlohmann::json& pago = linhas[1];
  EXPECT_EQ(pago["SEQUENCIAL_TITULO_RECEBER"], 102);
  EXPECT_EQ(pago["DATA_MOVIMENTO"], "14/12/2026");
  EXPECT_DOUBLE_EQ(pago["VALOR_PAGO"].get<double>(), 237.40);
  EXPECT_DOUBLE_EQ(pago["VALOR_DESCONTO"].get<double>(), 12.50);
  EXPECT_EQ(pago["EXECUTA_MOV_BANCARIO"], 1);
  EXPECT_TRUE(pago["NOSSO_NUMERO_CORRESPONDENTE"].is_null());
  EXPECT_FALSE(pago.contains("SEQUENCIAL_RETORNO"));  // the host's own key
  EXPECT_EQ(linhas[3]["SEQUENCIAL_CONTA_CORRENTE"], 8);
  EXPECT_EQ(linhas[4]["MOTIVO_REJEICAO"], "Baixa comandada pelo cliente");
}

TEST_F(RetornoToolTest, ImportsTheDemoCnab240ReturnAsATableAndCsv) {
  Saida tabela = Retorno("--importer ex_importa_retorno_cobranca_cnab240 --account 2 --index 0",
                         testing::FixturePath("retorno_demo_cnab240.ret"));
  ASSERT_EQ(tabela.status, 0) << tabela.err;
  EXPECT_NE(tabela.out.find("(2 rows)"), std::string::npos);
  EXPECT_NE(tabela.out.find("LIQUIDAÇÃO"), std::string::npos);
  Saida csv = Retorno("--importer ex_importa_retorno_cobranca_cnab240 --account 2 --bank 341 --index 0 --format csv",
                      testing::FixturePath("retorno_demo_cnab240.ret"));
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.rfind("SEU_NUMERO,NOSSO_NUMERO,", 0), 0u);
  EXPECT_NE(csv.out.find("\"3780,45\""), std::string::npos);
}

TEST_F(RetornoToolTest, AReturnFromAPipeImportsTheSameRows) {
  const std::string arquivo = testing::FixturePath("retorno_demo_bradesco.ret");
  const std::string args = "--importer ex_importa_retorno_cobranca_bradesco --account 1 --format json";
  Saida lido = Retorno(args, arquivo);
  ASSERT_EQ(lido.status, 0) << lido.err;
  testing::Cano cano(testing::ReadFixture("retorno_demo_bradesco.ret"));
  Saida pelo_cano = Retorno(args, cano.Nome());
  EXPECT_EQ(pelo_cano.status, 0) << pelo_cano.err;
  EXPECT_EQ(pelo_cano.out, lido.out);
}

TEST_F(RetornoToolTest, SkippedLinesChangeTheExitStatus) {
  std::string bom;
  {
    std::ifstream in(testing::FixturePath("retorno_demo_bradesco.ret"), std::ios::binary);
    std::getline(in, bom);  // the header
    bom += "\n";
    std::string detalhe;
    std::getline(in, detalhe);
    bom += detalhe + "\n" + detalhe.substr(0, 120) + "\n";
  }
  const std::string arquivo = (dir_ / "com_linha_curta.ret").string();
  std::ofstream(arquivo, std::ios::binary) << bom;
  Saida s = Retorno("--importer ex_importa_retorno_cobranca_bradesco --account 1 --format json", arquivo);
  EXPECT_EQ(s.status, 2) << s.err;
  EXPECT_EQ(nlohmann::json::parse(s.out).size(), 1u);
  EXPECT_NE(s.err.find("Linha 3: registro com 120 caracteres"), std::string::npos) << s.err;
}

TEST_F(RetornoToolTest, RefusesWhatIsNoImportAndReportsTheImportersRefusal) {
  const std::string demo = testing::FixturePath("retorno_demo_bradesco.ret");
  Saida gerador = Retorno("--importer ex_gera_remessa_cobranca_bradesco --account 1", demo);
  EXPECT_EQ(gerador.status, 1);
  EXPECT_NE(gerador.err.find("is not an importer export"), std::string::npos) << gerador.err;

  Saida remessa = Retorno("--importer ex_importa_retorno_cobranca_bradesco --account 1",
                          testing::FixturePath("bradesco_400.rem"));
  EXPECT_EQ(remessa.status, 1);
  EXPECT_TRUE(remessa.out.empty());
  EXPECT_NE(remessa.err.find("é um arquivo de remessa, não de retorno"), std::string::npos) << remessa.err;

  ASSERT_EQ(Roda("sql --db " + db_ +
                 " --write \"UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 "
                 "WHERE SEQUENCIAL_CONTA_CORRENTE = 1\"")
                .status,
            0);
  Saida nome = Retorno("--importer ex_importa_retorno_cobranca_bradesco --account 1", demo);
  EXPECT_EQ(nome.status, 1);
  EXPECT_TRUE(nome.out.empty());
  EXPECT_NE(nome.err.find("Nome do arquivo fora do padrão para o Banco Bradesco."), std::string::npos) << nome.err;
  Roda("sql --db " + db_ +
       " --write \"UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 0 "
       "WHERE SEQUENCIAL_CONTA_CORRENTE = 1\"");
}

// Bytes of a return file must not steer the terminal: the table shows control
// characters escaped, CSV and JSON keep the data.
TEST_F(RetornoToolTest, ControlBytesOfTheFileAreEscapedOnlyInTheTable) {
  std::ifstream in(testing::FixturePath("retorno_demo_bradesco.ret"), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string bytes = ss.str();
  const size_t second = bytes.find('\n') + 1;
  bytes.replace(second + 39, 4, "\x1b[2J");  // positions 40-43 of the first detail: the company's title number
  const std::string arquivo = (dir_ / "escapes.ret").string();
  std::ofstream(arquivo, std::ios::binary) << bytes;
  const std::string args = "--importer ex_importa_retorno_cobranca_bradesco --account 1 --columns SEU_NUMERO";
  Saida tabela = Retorno(args, arquivo);
  EXPECT_EQ(tabela.out.find('\x1b'), std::string::npos) << tabela.out;
  EXPECT_NE(tabela.out.find("\\x1b[2J"), std::string::npos) << tabela.out;
  Saida csv = Retorno(args + " --format csv", arquivo);
  EXPECT_NE(csv.out.find("\x1b[2J"), std::string::npos) << csv.out;
  Saida json = Retorno(args + " --format json", arquivo);
  EXPECT_NE(json.out.find("\\u001b[2J"), std::string::npos) << json.out;
}

}  // namespace
}  // namespace cobranca
