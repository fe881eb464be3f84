// The host stand-in program, run as support staff and the demo script run it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "db/connection.h"
#include "db/host_database.h"
#include "session/settings.h"
#include "support/fixtures.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace cobranca {
namespace {

namespace fs = std::filesystem;

using testing::RunTool;
using RunResult = testing::ToolRun;

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = (dir_ / "demo.db").string();
  }

  testing::TempFolder temp_{"cobranca_tool"};
  const fs::path dir_ = temp_.path();
  std::string db_;
};

TEST_F(ToolTest, DemoDatabaseRunsTheMainJobAndKeepsItsSecretsPrivate) {
  RunResult created = RunTool("db demo --db " + db_);
  ASSERT_EQ(created.status, 0) << created.out;
  std::string conf = session::Settings::FileBeside(db_);
  struct stat st {};
  ASSERT_EQ(::stat(conf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto settings = session::Settings::ReadFile(conf);
  EXPECT_EQ(settings["role_password"].size(), 29u);

  RunResult job = RunTool("run --db " + db_);
  ASSERT_EQ(job.status, 0) << job.out;
  EXPECT_NE(job.out.find("45723174000110"), std::string::npos) << job.out;
  EXPECT_EQ(job.out.find(settings["password"]), std::string::npos);

  EXPECT_NE(RunTool("db demo --db " + db_).status, 0);  // never replaced silently
  EXPECT_EQ(RunTool("db demo --force --db " + db_).status, 0);
}

TEST_F(ToolTest, SqlPrintsRowsAndNeedsWriteForChanges) {
  ASSERT_EQ(RunTool("db demo --db " + db_).status, 0);
  RunResult csv = RunTool("sql --db " + db_ + " --format csv \"SELECT CODIGO_BANCO, NOME FROM KORAX_FIN.BANCO "
                                          "WHERE CODIGO_BANCO = 237\"");
  ASSERT_EQ(csv.status, 0) << csv.out;
  EXPECT_EQ(csv.out, "CODIGO_BANCO,NOME\n237,BANCO BRADESCO S.A.\n");

  RunResult json = RunTool("sql --db " + db_ + " --format json \"SELECT 1 UM, 'a\\\"b' T, NULL N FROM DUAL\"");
  EXPECT_EQ(json.out, "[\n  {\"UM\": 1, \"T\": \"a\\\"b\", \"N\": null}\n]\n");

  std::string update = "\"UPDATE KORAX_FIN.BANCO SET NOME = 'X' WHERE CODIGO_BANCO = 237\"";
  RunResult refused = RunTool("sql --db " + db_ + " " + update);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.out.find("--write"), std::string::npos);
  RunResult written = RunTool("sql --db " + db_ + " --write " + update);
  EXPECT_EQ(written.status, 0) << written.out;
  EXPECT_NE(written.out.find("1 row(s) affected"), std::string::npos);
}

TEST_F(ToolTest, SqlRefusesHiddenWritesAndSeveralStatements) {
  ASSERT_EQ(RunTool("db demo --db " + db_).status, 0);
  auto sql = [&](const std::string& args) { return RunTool("sql --db " + db_ + " " + args); };
  const std::string banks = "--format csv \"SELECT COUNT(*) || '/' || MAX(NOME) B FROM KORAX_FIN.BANCO\"";
  const std::string sequence =
      "--format csv \"SELECT NEXT_VALUE FROM ORA_SEQUENCES WHERE NAME = 'KORAX_FIN.SQ_REMESSA'\"";
  const std::string banks_before = sql(banks).out, sequence_before = sql(sequence).out;
  ASSERT_EQ(sequence_before.rfind("NEXT_VALUE\n", 0), 0u) << sequence_before;

  struct Case {
    std::string args;
    std::string expected;
  } cases[] = {
      {"\"WITH X AS (SELECT 1 FROM DUAL) DELETE FROM KORAX_FIN.BANCO RETURNING CODIGO_BANCO\"", "--write"},
      {"\"with x as (select 1 from dual) update korax_fin.banco set nome = 'X' returning nome\"", "--write"},
      {"\"WITH X AS (SELECT 1 A FROM DUAL) INSERT INTO KORAX_FIN.BANCO (CODIGO_BANCO, NOME) "
       "SELECT 999, 'X' FROM X RETURNING CODIGO_BANCO\"", "--write"},
      {"\"SELECT KORAX_FIN.SQ_REMESSA.NEXTVAL FROM DUAL\"", "--write"},
      {"--write \"SELECT 1 FROM DUAL; DELETE FROM KORAX_FIN.BANCO\"", "more than one statement"},
      {"\"   \"", "the statement is empty"},
      {"\"/* nada */\"", "the statement is empty"},
  };
  for (const Case& c : cases) {
    RunResult r = sql(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.args << ": " << r.out;
  }
  EXPECT_EQ(sql(banks).out, banks_before);
  EXPECT_EQ(sql(sequence).out, sequence_before);

  // with --write a statement's rows are shown
  RunResult next = sql("--write --format csv \"SELECT KORAX_FIN.SQ_REMESSA.NEXTVAL N FROM DUAL\"");
  EXPECT_EQ(next.status, 0) << next.out;
  EXPECT_EQ(next.out, "N\n" + sequence_before.substr(std::string("NEXT_VALUE\n").size()));
}

TEST_F(ToolTest, SqlOutputEscapesControlCharactersOnlyForTheTerminal) {
  ASSERT_EQ(RunTool("db init --db " + db_).status, 0);
  const std::string statement =
      "\"SELECT 'a' || CHR(27) || '[2Jb' || CHR(9) || 'c' T, 1E308 * 10 X, TO_CHAR(1234.5) V FROM DUAL\"";
  RunResult table = RunTool("sql --db " + db_ + " " + statement);
  EXPECT_EQ(table.status, 0) << table.out;
  EXPECT_EQ(table.out.find('\x1b'), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("a\\x1b[2Jb\\tc | "), std::string::npos) << table.out;

  RunResult csv = RunTool("sql --db " + db_ + " --format csv " + statement);
  EXPECT_EQ(csv.out, "T,X,V\na\x1b[2Jb\tc,inf,\"1234,5\"\n");

  RunResult json = RunTool("sql --db " + db_ + " --format json " + statement);
  EXPECT_EQ(json.out, "[\n  {\"T\": \"a\\u001b[2Jb\\tc\", \"X\": null, \"V\": \"1234,5\"}\n]\n");
}

TEST_F(ToolTest, ErrorsAreOneLineAndNonZero) {
  struct Case {
    std::string args;
    std::string expected;
  } cases[] = {
      {"run --db " + db_, "database file not found"},
      {"sql --db " + db_ + " \"SELECT 1 FROM DUAL\"", "database file not found"},
      {"frobnicate", ""},
  };
  for (const Case& c : cases) {
    RunResult r = RunTool(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
  }
  ASSERT_EQ(RunTool("db init --db " + db_).status, 0);
  RunResult bad_sql = RunTool("sql --db " + db_ + " \"SELECT * FROM KORAX_FIN.NADA\"");
  EXPECT_NE(bad_sql.status, 0);
  EXPECT_EQ(bad_sql.out.rfind("cobranca: ", 0), 0u) << bad_sql.out;
  EXPECT_EQ(std::count(bad_sql.out.begin(), bad_sql.out.end(), '\n'), 1) << bad_sql.out;

  auto settings = session::Settings::ReadFile(session::Settings::FileBeside(db_));
  settings["password"] = "wrong-password";
  session::Settings::WriteFile(session::Settings::FileBeside(db_), settings);
  RunResult denied = RunTool("run --db " + db_);
  EXPECT_NE(denied.status, 0);
  EXPECT_NE(denied.out.find("ORA-01017"), std::string::npos) << denied.out;
  EXPECT_EQ(denied.out.find("wrong-password"), std::string::npos) << denied.out;
}

TEST_F(ToolTest, ANewDatabaseIsPrivateFromItsFirstMoment) {
  mode_t previous = ::umask(0);  // the widest the caller could ask for
  {
    db::Connection owner;
    db::CreateDatabaseFile(owner, db_);
    struct stat st {};
    ASSERT_EQ(::stat(db_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  ::umask(previous);
}

TEST_F(ToolTest, ALinkPlacedAtTheSettingsFileIsRefused) {
  const fs::path target = dir_ / "alvo.txt";
  std::ofstream(target) << "intocado\n";
  const std::string conf = session::Settings::FileBeside(db_);
  fs::create_symlink(target, conf);
  for (const char* verb : {"db init", "db demo"}) {
    RunResult r = RunTool(std::string(verb) + " --db " + db_);
    EXPECT_NE(r.status, 0) << verb;
    EXPECT_NE(r.out.find("O arquivo de configurações " + conf + " é um link simbólico"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(db_)) << verb;
  }
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "intocado\n");
}

TEST_F(ToolTest, EveryVerbHasHelp) {
  for (const char* verb : {"", "db", "db init", "db demo", "run", "layouts", "sql", "inspect"}) {
    RunResult r = RunTool(std::string(verb) + " --help");
    EXPECT_EQ(r.status, 0) << verb;
    EXPECT_NE(r.out.find("--help"), std::string::npos) << verb;
  }
  EXPECT_EQ(RunTool("layouts").status, 0);
}

TEST_F(ToolTest, InspectPrintsEveryFieldWithItsLabelAndTypedValue) {
  const std::string golden = testing::FixturePath("bradesco_400.rem");
  RunResult table = RunTool("inspect " + golden, false);
  EXPECT_EQ(table.status, 0) << table.out;
  for (const char* expected : {"lido por: ex_gera_remessa_cobranca_bradesco", "registro 2: detalhe (400 caracteres)",
                               "127-139  | Valor do título", "0000000123450", "1.234,50", "31/12/2026"})
    EXPECT_NE(table.out.find(expected), std::string::npos) << expected;

  RunResult json = RunTool("inspect --layout ex_gera_remessa_cobranca_bradesco --format json --record 2 " + golden, false);
  ASSERT_EQ(json.status, 0) << json.out;
  const nlohmann::json j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["layout"], "ex_gera_remessa_cobranca_bradesco");
  ASSERT_EQ(j["lidos"].size(), 1u);
  const nlohmann::json& record = j["lidos"][0];
  EXPECT_EQ(record["numero"], 2);
  EXPECT_EQ(record["tipo"], "detalhe");
  bool amount = false;
  for (const nlohmann::json& f : record["campos"])
    if (f["rotulo"] == "Valor do título") {
      amount = true;
      EXPECT_EQ(f["inicio"], 127);
      EXPECT_EQ(f["fim"], 139);
      EXPECT_EQ(f["valor"], "1.234,50");
    }
  EXPECT_TRUE(amount);
}

TEST_F(ToolTest, InspectFlagsWhatBreaksTheLayoutAndNeverCrashes) {
  std::string bytes = testing::ReadFixture("bradesco_400.rem");
  bytes.replace(402 + 126, 3, "1X3");                  // letters in the title's amount
  bytes.replace(bytes.find("\r\n", 402 * 2), 2, " \n");  // the third record: LF alone
  const struct {
    std::string bytes;
    int status;
    const char* flag;
  } cases[] = {
      {bytes, 2, "valor não numérico"},
      {bytes, 2, "quebra de linha sem CR (só LF)"},
      {"", 2, "arquivo vazio"},
      {std::string("\x00\xff\x1b[2J\r\n\r\n", 9), 2, "nenhum layout conhecido lê este arquivo"},
      {std::string(100000, '9'), 2, "nenhum layout conhecido"},
  };
  for (const auto& c : cases) {
    const fs::path file = dir_ / "arquivo.rem";
    std::ofstream(file, std::ios::binary) << c.bytes;
    RunResult r = RunTool("inspect " + file.string(), false);
    EXPECT_EQ(r.status, c.status) << c.flag;
    EXPECT_NE(r.out.find(c.flag), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "file bytes cannot steer the terminal";
  }
  RunResult missing = RunTool("inspect " + (dir_ / "nao_existe.rem").string());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("cobranca: cannot open"), std::string::npos) << missing.out;
  RunResult unknown = RunTool("inspect --importer ex_gera_remessa_cobranca_bradesco " + testing::FixturePath("bradesco_400.rem"));
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.out.find("is not an importer"), std::string::npos) << unknown.out;
}

}  // namespace
}  // namespace cobranca
