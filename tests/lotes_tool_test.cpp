// The batch verbs of the host stand-in on the demo database: listing an
// account's batches, a new batch numbered after the last, a batch's report and
// the divergence report printed to a file, and the refusals the batches screen
// shows, on standard error with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "support/pdf_facts.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace cobranca {
namespace {

namespace fs = std::filesystem;

// Drives the batch verbs of the tool against a demo database that SetUp builds fresh in each
// test's temporary folder. Roda hands each command line to RunToolApart with that folder and
// returns status, stdout and stderr separately. Several tests first change the database with the
// tool's own "sql --write" verb, such as moving the batch key sequence. Successful runs are
// checked by their exact stdout, and refusals by status 1, an empty stdout and the screen's
// message in stderr.
class LotesToolTest : public ::testing::Test {
 protected:
  using Saida = testing::ToolRunApart;

  void SetUp() override {
    db_ = (dir_ / "demo.db").string();
    ASSERT_EQ(Roda("db demo --db " + db_).status, 0);
  }

  Saida Roda(const std::string& args) {
    return testing::RunToolApart(args, dir_);
  }

  testing::TempFolder pasta_{"cobranca_lotes_tool"};
  // dir_ is declared after pasta_, so it is initialised from a folder that already exists;
  // swapping the two declarations would read an unconstructed member.
  const fs::path dir_ = pasta_.path();
  std::string db_;
};

TEST_F(LotesToolTest, ListsAnAccountsBatchesAsTheScreenDoes) {
  // The JSON output is an array with one object per batch; account 0012345 holds only the demo's
  // batch 1.
  Saida s = Roda("lotes --db " + db_ + " --conta 0012345 --format json");
  ASSERT_EQ(s.status, 0) << s.err;
  nlohmann::json lotes = nlohmann::json::parse(s.out);
  ASSERT_EQ(lotes.size(), 1u);
  EXPECT_EQ(lotes[0]["SEQUENCIAL_REMESSA"], 1);
  EXPECT_EQ(lotes[0]["NUMERO_REMESSA"], 1);
  EXPECT_EQ(lotes[0]["DESC_TIPO_REMESSA"], "Quelvani (Manual)");
  // Only a positive title total is required, so the demo data can change its amounts without
  // breaking this check.
  EXPECT_GT(lotes[0]["TITULOS"].get<double>(), 0);
  EXPECT_EQ(lotes[0]["IDENTIFICADOR_REMESSA"], "14120001");
  EXPECT_EQ(s.err, "");
}

TEST_F(LotesToolTest, ANewBatchIsNumberedAfterTheLast) {
  // the demo's batches were written with their own keys; the sequence goes on after them
  ASSERT_EQ(Roda("sql --db " + db_ + " --write \"UPDATE ORA_SEQUENCES SET NEXT_VALUE = 1000 "
                 "WHERE NAME = 'KORAX_FIN.SQ_REMESSA'\"").status, 0);
  // With NEXT_VALUE set to 1000 the new key is 1000, while the remessa number goes on from the
  // account's last one, 1, to 2.
  Saida s = Roda("lote novo --db " + db_ + " --conta 0012345");
  ASSERT_EQ(s.status, 0) << s.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(s.out, m, std::regex("Lote (\\d+) criado, remessa número 2\n"))) << s.out;
  EXPECT_EQ(m[1].str(), "1000");
  // the new batch has no instructions yet: it can go
  Saida excluido = Roda("lote excluir --db " + db_ + " --lote " + m[1].str());
  EXPECT_EQ(excluido.status, 0) << excluido.err;
  EXPECT_EQ(excluido.out, "Lote " + m[1].str() + " excluído\n");
}

TEST_F(LotesToolTest, RefusalsEndWithTheScreensMessage) {
  struct Case {
    const char* args;
    const char* erro;
  } cases[] = {
      {"lotes --conta 99999", "Conta não encontrada ou não pertence a esta empresa, ou não está homologada!"},
      {"lote novo --conta 99999", "Conta não encontrada ou não pertence a esta empresa, ou não está homologada!"},
      {"lotes --conta 0012345 --empresa 7", "company 7 is not one the user may work with"},
      {"lote excluir --lote 1", "Não é possível excluir esta Remessa pois existem instruções adicionadas."},
      {"lote excluir --lote 999", "batch 999 does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string args = c.args;
    // The database option goes before the first " --", so "lote excluir --lote 1" becomes "lote
    // excluir --db <path> --lote 1"; every case holds a " --".
    args.insert(args.find(" --"), " --db " + db_);
    Saida s = Roda(args);
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.err.find(c.erro), std::string::npos) << s.err;
    EXPECT_EQ(s.out, "");
  }
  // a key the sequence already gave is refused by the database, and nothing is stored
  ASSERT_EQ(Roda("sql --db " + db_ + " --write \"UPDATE ORA_SEQUENCES SET NEXT_VALUE = 1 "
                 "WHERE NAME = 'KORAX_FIN.SQ_REMESSA'\"").status, 0);
  // NEXT_VALUE 1 hands out the key demo batch 1 already holds, so the insert hits the UNIQUE
  // constraint.
  Saida repetida = Roda("lote novo --db " + db_ + " --conta 0012345");
  EXPECT_EQ(repetida.status, 1);
  EXPECT_NE(repetida.err.find("UNIQUE"), std::string::npos) << repetida.err;
  Saida lista = Roda("lotes --db " + db_ + " --conta 0012345 --format csv");
  // A CSV line starting with "1," after the header shows batch 1 survived the failed insert.
  EXPECT_NE(lista.out.find("\n1,"), std::string::npos) << lista.out;  // batch 1 is still there
}

TEST_F(LotesToolTest, PrintsABatchsReportAndTheDivergencesToAFile) {
  const std::string pdf = (dir_ / "lote1.pdf").string();
  Saida s = Roda("lote imprimir --db " + db_ + " --lote 1 --out " + pdf);
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.out, "Relatório do lote 1 gravado em " + pdf + "\n");
  testing::PdfFacts facts = testing::ReadPdf(pdf);
  // The report must come out on a letter page as a single page with one embedded image.
  EXPECT_EQ(facts.page_size, "612 x 792 pts (letter)");
  ASSERT_EQ(facts.pages, 1);
  EXPECT_NE(facts.texts[0].find("Remessa de Títulos Bancários"), std::string::npos) << facts.texts[0];
  EXPECT_NE(facts.texts[0].find("KORAX DEMONSTRAÇÃO COMÉRCIO LTDA"), std::string::npos) << facts.texts[0];
  EXPECT_EQ(facts.images, 1);  // the company's logo

  // Copies title 1's account and charging species into a divergence row for "Carteira" changed
  // from 09 to 06, so the HTML report has one known row.
  ASSERT_EQ(Roda("sql --db " + db_ + " --write \"INSERT INTO KORAX_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO "
                 "(SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, "
                 "VALOR_ANTIGO, VALOR_NOVO) SELECT SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, "
                 "SEQUENCIAL_TITULO_RECEBER, 'Carteira', '09', '06' FROM KORAX_FIN.TITULO_RECEBER "
                 "WHERE SEQUENCIAL_TITULO_RECEBER = 1\"").status, 0);
  const std::string html = (dir_ / "divergencias.html").string();
  Saida d = Roda("divergencias --db " + db_ + " --out " + html);
  ASSERT_EQ(d.status, 0) << d.err;
  std::ifstream in(html);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Divergências Homologação Remessa/Retorno"), std::string::npos);
  // The field name, old value and new value must be adjacent cells of one table row.
  EXPECT_NE(text.str().find("<td>Carteira</td><td>09</td><td>06</td>"), std::string::npos) << text.str();
}

TEST_F(LotesToolTest, AReportThatCannotBeWrittenFailsAndLeavesNothing) {
  const fs::path missing = dir_ / "nao_existe" / "lote1.pdf";
  Saida s = Roda("lote imprimir --db " + db_ + " --lote 1 --out " + missing.string());
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.err.find("Não foi possível gravar o arquivo " + missing.string()), std::string::npos) << s.err;
  // The tool must not create the missing folder to write the report.
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  // An unknown batch is refused with status 1 even though its output path could be written.
  Saida sem_lote = Roda("lote imprimir --db " + db_ + " --lote 999 --out " + (dir_ / "x.pdf").string());
  EXPECT_EQ(sem_lote.status, 1);
  EXPECT_NE(sem_lote.err.find("batch 999 does not exist"), std::string::npos) << sem_lote.err;
}

}  // namespace
}  // namespace cobranca
