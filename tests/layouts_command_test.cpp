// "cobranca remessa": a batch's file written through the plug-in's layout export,
// as support staff and the demo script run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "layouts_generation.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace cobranca {
namespace {

namespace fs = std::filesystem;

using Ran = testing::ToolRun;

Ran Cobranca(const std::string& args) { return testing::RunTool(args); }

class LayoutCommand : public ::testing::Test {
 protected:
  // One demo database for the suite, in a folder that goes with it.
  static void SetUpTestSuite() {
    pasta_ = std::make_unique<testing::TempFolder>("cobranca_layout_command");
    dir_ = pasta_->path();
    Ran created = Cobranca("db demo --db " + Db());
    ASSERT_EQ(created.status, 0) << created.out;
  }
  static void TearDownTestSuite() { pasta_.reset(); }

  static std::string Db() { return (dir_ / "demo.db").string(); }
  static std::string Out() { return (dir_ / "remessa.rem").string(); }
  static bool NoTemporaryFiles() {
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind(".remessa.rem.", 0) == 0) return false;
    return true;
  }
  Ran Remessa(const std::string& args) { return Cobranca("remessa --db " + Db() + " --out " + Out() + " " + args); }

  static std::unique_ptr<testing::TempFolder> pasta_;
  static fs::path dir_;
};

std::unique_ptr<testing::TempFolder> LayoutCommand::pasta_;
fs::path LayoutCommand::dir_;

TEST_F(LayoutCommand, WritesTheBatchWithTheBanksExportAndTheAccountsIndex) {
  Ran r = Remessa("--batch 1");
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> records = testing::SplitRecords(testing::ReadBytes(Out()));
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(r.out, "wrote " + Out() + ": " + std::to_string(records.size()) +
                       " records (ex_gera_remessa_cobranca_bradesco)\n");
  EXPECT_TRUE(NoTemporaryFiles());
  EXPECT_EQ(testing::At(records.front(), 1, 19), "01REMESSA01COBRANCA");
  char total[8];
  std::snprintf(total, sizeof total, "%06zu", records.size());
  EXPECT_EQ(testing::At(records.back(), 395, 400), total);
  for (const std::string& record : records) EXPECT_EQ(record.size(), 400u);
}

TEST_F(LayoutCommand, AnotherExportAndIndexMayBeGiven) {
  Ran r = Remessa("--batch 1 --layout ex_gera_remessa_cobranca_cnab240 --index 0");
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> records = testing::SplitRecords(testing::ReadBytes(Out()));
  ASSERT_GE(records.size(), 4u);
  EXPECT_EQ(records.size() % 3, 1u);  // 3n + 4
  for (const std::string& record : records) EXPECT_EQ(record.size(), 240u);
  EXPECT_EQ(testing::At(records.back(), 1, 8), "23799999");
}

TEST_F(LayoutCommand, FailuresEndWithAMessageAndANonZeroExit) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--batch 1 --layout ex_gera_remessa_cobranca_inexistente", "Não foi possível gerar o arquivo de remessa!"},
      {"--batch 1 --layout ex_gera_remessa_cobranca_BRADESCO", "Não foi possível gerar o arquivo de remessa!"},
      {"--batch 1 --layout DBSyncXE", "Não foi possível gerar o arquivo de remessa!"},
      {"--batch 1 --layout ex_importa_retorno_cobranca_bradesco", "Não foi possível gerar o arquivo de remessa!"},
      {"--batch 1 --index 0", "Layout \"CNAB240\" não disponível para o Banco Bradesco."},
      {"--batch 999999", "not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Ran r = Remessa(c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  Ran r = Cobranca("remessa --db " + Db() + " --batch 1 --out " + (dir_ / "no" / "dir.rem").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot create"), std::string::npos) << r.out;
}

// A file that cannot be written whole leaves the earlier one as it was.
TEST_F(LayoutCommand, AFailedRunKeepsTheEarlierFile) {
  ASSERT_EQ(Remessa("--batch 1").status, 0);
  const std::string good = testing::ReadBytes(Out());
  ASSERT_GT(good.size(), 1024u);

  EXPECT_EQ(Remessa("--batch 1 --index 3").status, 1);  // a refused index
  EXPECT_EQ(testing::ReadBytes(Out()), good);

  // a file size limit of 1 KB: the write fails part way
  Ran r = Remessa("--batch 1 --layout ex_gera_remessa_cobranca_cnab240 --index 0");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string cnab240 = testing::ReadBytes(Out());
  r = testing::RunTool("remessa --db " + Db() + " --out " + Out() + " --batch 1", true, "trap '' XFSZ; ulimit -f 1; ");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("cannot write"), std::string::npos) << r.out;
  EXPECT_EQ(testing::ReadBytes(Out()), cnab240);

  // without an earlier file, none appears
  fs::remove(Out());
  EXPECT_EQ(Remessa("--batch 1 --index 3").status, 1);
  EXPECT_FALSE(fs::exists(Out()));
  EXPECT_TRUE(NoTemporaryFiles());
}

// The database, its journals and settings files are never an output, by any name.
TEST_F(LayoutCommand, TheDatabaseAndItsSettingsAreNoOutput) {
  const std::string db = Db();
  const fs::path other = dir_ / "outro";
  fs::create_directories(other);
  fs::create_symlink(db, other / "atalho.db");
  const std::string before = testing::ReadBytes(db);
  const std::string conf = testing::ReadBytes(db + ".conf");
  for (const std::string& out : {db, db + ".conf", db + "-journal", (other / ".." / "demo.db").string(),
                                 (other / "atalho.db").string()}) {
    SCOPED_TRACE(out);
    Ran r = Cobranca("remessa --db " + db + " --batch 1 --out " + out);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("é o banco de dados em uso ou um arquivo de configuração"), std::string::npos) << r.out;
  }
  EXPECT_EQ(testing::ReadBytes(db), before);
  EXPECT_EQ(testing::ReadBytes(db + ".conf"), conf);
  EXPECT_FALSE(fs::exists(db + "-journal"));
  fs::remove_all(other);
}

// Standard output takes the file; the success line goes to standard error.
TEST_F(LayoutCommand, DashWritesTheFileToStandardOutput) {
  ASSERT_EQ(Remessa("--batch 1").status, 0);
  const std::string file = testing::ReadBytes(Out());
  for (const char* out : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(out);
    const std::string err = (dir_ / "stderr.txt").string();
    Ran r = testing::RunTool("remessa --db " + Db() + " --batch 1 --out " + out + " 2>" + err + " | cat", false);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, file);
    EXPECT_EQ(testing::ReadBytes(err), "wrote " + std::string(out) + ": " +
                                           std::to_string(testing::SplitRecords(file).size()) +
                                           " records (ex_gera_remessa_cobranca_bradesco)\n");
  }
}

// An amount the bank's field cannot hold stops the file, naming the title.
TEST_F(LayoutCommand, AnAmountThatDoesNotFitStopsTheFile) {
  const fs::path copy = dir_ / "valores.db";
  fs::copy_file(Db(), copy, fs::copy_options::overwrite_existing);
  fs::copy_file(Db() + ".conf", copy.string() + ".conf", fs::copy_options::overwrite_existing);
  fs::remove(Out());
  for (const char* valor : {"1e15", "-150.05"}) {
    SCOPED_TRACE(valor);
    Ran w = Cobranca("sql --db " + copy.string() + " --write \"UPDATE KORAX_FIN.TITULO_RECEBER SET VALOR = " + valor +
                     " WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM "
                     "KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_REMESSA = 1)\"");
    ASSERT_EQ(w.status, 0) << w.out;
    Ran r = Cobranca("remessa --db " + copy.string() + " --batch 1 --out " + Out());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("do título "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("campo 127-139 (VALOR)"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(Out()));
  }
}

}  // namespace
}  // namespace cobranca
