// "cobranca lote xml" on the demo database against the document manager's
// stand-in: what the click recorded is printed, a refusal goes to standard
// error with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/edoc_stub.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace cobranca {
namespace {

// Checks that "lote xml" gathers a batch's notes from an EdocStub and records a notification with
// a zip attachment, and that its refusals end with status 1. The constructor fills the stub with
// two notes before SetUp runs, so the stub's port exists when SetUp writes it into the demo
// database's EDOC_PORTA parameter. Roda runs the tool with TMPDIR set to the test's folder, which
// is where the tests then look for "pasta_xml". It also sends standard error to a file and reads
// it back, so each run's stdout and stderr are checked apart.
class LoteXmlToolTest : public ::testing::Test {
 protected:
  // Note numbers 11001 and 11002 are the "Nota" values the error messages quote, such as "nota:
  // 11002".
  LoteXmlToolTest() {
    acesso_.cnpj = "45723174000110";  // the demo company's
    edoc_ = std::make_unique<testing::EdocStub>(acesso_);
    for (const auto& [chave, numero] : {std::pair<std::string, int>{kChave1, 11001}, {kChave2, 11002}})
      edoc_->AdicionaNota(chave, testing::EdocStub::Xml(chave, numero));
  }
  void SetUp() override {
    db_ = (pasta_ / "demo.db").string();
    // An ASSERT failure in SetUp stops the test before its body runs, so no test works against a
    // database whose port was never set.
    ASSERT_EQ(Roda("db demo --db " + db_).status, 0);
    ASSERT_EQ(Roda("sql --db " + db_ + " --write \"UPDATE KORAX_NFE.PARAMETROS SET EDOC_PORTA = '" +
                   std::to_string(edoc_->porta()) + "'\"")
                  .status,
              0);
  }
  // The program with the test's folder as the system's temporary folder.
  testing::ToolRunApart Roda(const std::string& args) {
    const std::string err = (pasta_ / "stderr.txt").string();
    // The "2>" redirection and the TMPDIR assignment are text on the tool's command line, so they
    // hold for this one run only.
    const testing::ToolRun run = testing::RunTool(args + " 2>" + err, false, "TMPDIR=" + pasta_.path().string() + " ");
    std::ifstream in(err, std::ios::binary);
    // Standard error is read whole and in binary, so the UTF-8 messages compare byte for byte; a
    // run that wrote nothing gives "".
    return {run.status, run.out, std::string(std::istreambuf_iterator<char>(in), {})};
  }

  static inline const std::string kChave1 = "35261245723174000110550010000110011000110013";
  static inline const std::string kChave2 = "35261245723174000110550010000110021000110029";
  testing::TempFolder pasta_{"cobranca_lote_xml"};
  testing::EdocStub::Acesso acesso_;
  std::unique_ptr<testing::EdocStub> edoc_;
  std::string db_;
};

TEST_F(LoteXmlToolTest, PrintsTheNotificationAndItsArchive) {
  auto s = Roda("lote xml --db " + db_ + " --lote 11001");
  ASSERT_EQ(s.status, 0) << s.err;
  const auto zip = pasta_.path() / "pasta_xml" / "XML_11001.zip";
  ASSERT_TRUE(std::filesystem::exists(zip));
  EXPECT_EQ(s.out, "Notificação 1 gravada para o lote 11001\nAnexo XML_11001.zip: " +
                       std::to_string(std::filesystem::file_size(zip)) + " bytes, 2 arquivo(s) XML\n");
  // The manager's success text reaches standard error, not stdout, which carries only the two
  // result lines.
  EXPECT_NE(s.err.find("Arquivo XML enviado com sucesso."), std::string::npos) << s.err;
  // One request per note: the batch holds both notes, and the archive counts "2 arquivo(s) XML".
  EXPECT_EQ(edoc_->pedidos().size(), 2u);
  // The account password must never be echoed in the tool's diagnostics.
  EXPECT_EQ(s.err.find(acesso_.senha), std::string::npos);
}

TEST_F(LoteXmlToolTest, ARefusalEndsWithStatus1) {
  // the demo's first batch is on an account that does not send XML
  ASSERT_EQ(Roda("sql --db " + db_ + " --write \"INSERT INTO KORAX_FIN.REMESSA (SEQUENCIAL_REMESSA, CODIGO_EMPRESA, "
                 "CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, DATA, NUMERO_REMESSA) VALUES (11002, 1, 237, 1, "
                 "TO_DATE('01/12/2026', 'DD/MM/YYYY'), 90)\"")
                .status,
            0);
  auto s = Roda("lote xml --db " + db_ + " --lote 11002");
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.out, "");
  EXPECT_NE(s.err.find("A conta corrente não está parametrizada para enviar e-mail!"), std::string::npos) << s.err;
  // an error answer of the manager
  edoc_->Responde(kChave2, {200, "EXCEPTION|301|Uso denegado", "text/plain"});
  // Batch 11001 succeeds in the other test, so here the failure comes only from the stub's error
  // answer.
  s = Roda("lote xml --db " + db_ + " --lote 11001");
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.err.find("Problemas ao exportar XML!\nErro ao recuperar xml da nota: 11002, Série: 1."),
            std::string::npos)
      << s.err;
  EXPECT_NE(s.err.find("Erro: 301 Uso denegado"), std::string::npos);
}

}  // namespace
}  // namespace cobranca
