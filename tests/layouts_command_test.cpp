// "cobranca remessa": a batch's file written through the plug-in's layout export,
// as support staff and the demo script run it.
#include <gtest/gtest.h>

#include <filesystem>

#include "layouts_generation.h"
#include "support/run_tool.h"

namespace cobranca {
namespace {

namespace fs = std::filesystem;

using Ran = testing::ToolRun;

Ran Cobranca(const std::string& args) { return testing::RunTool(args); }

class LayoutCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("cobranca_layout_command_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Ran created = Cobranca("db demo --db " + Db());
    ASSERT_EQ(created.status, 0) << created.out;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static std::string Db() { return (dir_ / "demo.db").string(); }
  static std::string Out() { return (dir_ / "remessa.rem").string(); }
  Ran Remessa(const std::string& args) { return Cobranca("remessa --db " + Db() + " --out " + Out() + " " + args); }

  static fs::path dir_;
};

fs::path LayoutCommand::dir_;

TEST_F(LayoutCommand, WritesTheBatchWithTheBanksExportAndTheAccountsIndex) {
  Ran r = Remessa("--batch 1");
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> records = testing::SplitRecords(testing::ReadBytes(Out()));
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(r.out, "wrote " + Out() + ": " + std::to_string(records.size()) +
                       " records (ex_gera_remessa_cobranca_bradesco)\n");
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
  // the refused index leaves the file, empty
  EXPECT_EQ(Remessa("--batch 1 --index 3").status, 1);
  EXPECT_TRUE(fs::exists(Out()));
  EXPECT_EQ(fs::file_size(Out()), 0u);

  Ran r = Cobranca("remessa --db " + Db() + " --batch 1 --out " + (dir_ / "no" / "dir.rem").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot create"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace cobranca
