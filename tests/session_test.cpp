// The session object's post-connect steps, its data services and the
// deployment settings files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "db/error.h"
#include "db/query.h"
#include "session/data_services.h"
#include "session/global_library.h"
#include "session/settings.h"
#include "support/error_message.h"
#include "support/temp_folder.h"
#include "support/test_database.h"
#include "text/datetime.h"

namespace cobranca {
namespace {

using testing::Message;
using session::ClausulaValue;
using testing::TestDatabase;
using testing::TestSession;

TEST(SessionConnect, DefaultCompanySelectsTheCompanyOrZero) {
  struct Case {
    const char* text;
    int64_t company;
  } cases[] = {{"1", 1}, {"5", 5}, {"", 0}, {"abc", 0}, {" 12 ", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestSession s(false, c.text);
    EXPECT_EQ(session::RetEmpresa(), c.company);
  }
}

TEST(SessionConnect, EveryStepRunsInOrderOnEveryConnect) {
  TestSession s;
  db::Connection& conn = s.conn();
  EXPECT_EQ(conn.session().role, "KORAX_USER");
  EXPECT_TRUE(conn.session().nls_set);
  conn.Close();
  conn.Open();
  EXPECT_EQ(conn.session().role, "KORAX_USER");
  EXPECT_EQ(session::RetEmpresa(), 1);
}

TEST(SessionConnect, AFailingStepEndsTheOpenWithoutLeakingTheSecret) {
  TestDatabase database;
  session::TGlobal_Library lib;
  auto& conn = lib.DBXConnection;
  conn.params() = {database.uri(), TestDatabase::kUser, TestDatabase::kPassword, {}};

  // no role password setting at all
  std::string missing = Message([&] { conn.Open(); });
  EXPECT_NE(missing.find("role_password"), std::string::npos) << missing;
  EXPECT_FALSE(conn.connected());

  lib.settings.Set(session::kRolePasswordSetting, "WRONGROLEPASSWORD12345");
  std::string wrong = Message([&] { conn.Open(); });
  EXPECT_NE(wrong.find("ORA-01979"), std::string::npos) << wrong;
  EXPECT_EQ(wrong.find("WRONGROLEPASSWORD"), std::string::npos) << wrong;
  EXPECT_FALSE(conn.connected());

  lib.settings.Set(session::kRolePasswordSetting, TestDatabase::kRolePassword);
  conn.params().password = "not the password";
  std::string login = Message([&] { conn.Open(); });
  EXPECT_NE(login.find("ORA-01017"), std::string::npos) << login;
  EXPECT_EQ(login.find("not the password"), std::string::npos) << login;

  conn.params().database = "/nonexistent/dir/host.db";
  EXPECT_NE(Message([&] { conn.Open(); }).find("cannot open database"), std::string::npos);
}

// A login that fails for another reason than the user or the password says so.
TEST(SessionConnect, LoginTellsALockedOrForeignDatabaseFromAWrongPassword) {
  namespace fs = std::filesystem;
  const testing::TempFolder temp("cobranca_login");
  const fs::path& dir = temp.path();
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  std::string damaged = (dir / "damaged.db").string();
  {
    db::Connection c;
    c.OpenAsOwner(damaged, true);
    c.ExecuteScript("CREATE TABLE KORAX.USUARIO_BANCO (USUARIO VARCHAR2(30));");
  }
  {
    std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(3900);  // the schema's text at the end of the first page
    f << std::string(196, '\xff');
  }
  std::string foreign = (dir / "foreign.db").string();
  {
    db::Connection c;
    c.OpenAsOwner(foreign, true);
    c.ExecuteScript("CREATE TABLE AGENDA (NOME VARCHAR2(30));");
  }
  TestDatabase locked;
  struct Case {
    std::string database;
    const char* expected;
  } cases[] = {
      {write("texto.db", std::string(2000, 'x')), "the file is not a database"},
      {damaged, "the database is damaged"},
      {foreign, "it is a database of another program"},
      {locked.uri(), "it is locked by another program"},
  };
  db::Transaction writing(locked.owner());
  db::Query(locked.owner(), "UPDATE KORAX.USUARIO_BANCO SET ITERACOES = ITERACOES").ExecSQL();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database);
    db::Connection conn;
    conn.params() = {c.database, TestDatabase::kUser, TestDatabase::kPassword, {}};
    std::string message = Message([&] { conn.Open(); });
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_EQ(message.find("ORA-01017"), std::string::npos) << message;
    EXPECT_FALSE(conn.connected());
  }
  writing.Rollback();
}

TEST(SessionServices, UserClockAndSequences) {
  TestSession s;
  EXPECT_EQ(session::RetUsuario(), "TESTE");
  EXPECT_NEAR(session::RetDataServidor(), text::Now(), 5.0 / 86400);
  double first = session::RetSequence("  KORAX_FIN.SQ_REMESSA ");
  EXPECT_EQ(session::RetSequence("KORAX_FIN.SQ_REMESSA"), first + 1);
  EXPECT_EQ(Message([] { session::RetSequence("  KORAX_FIN.SQ_NADA  "); }), "Sequence KORAX_FIN.SQ_NADA não existe!");
}

TEST(SessionServices, RetValorCampoReadsTheFirstRowOrNothing) {
  TestSession s;
  s.conn().ExecuteScript(
      "CREATE TABLE KORAX.TESTE_VALOR ( CHAVE NUMBER(4), ORDEM NUMBER(4), NOME VARCHAR2(20), VALOR NUMBER(15,2) );"
      "INSERT INTO KORAX.TESTE_VALOR VALUES (1, 1, 'primeiro', 1.5);"
      "INSERT INTO KORAX.TESTE_VALOR VALUES (1, 2, 'segundo', NULL);"
      "INSERT INTO KORAX.TESTE_VALOR VALUES (2, 3, 'outra chave', 7);");
  using db::Value;
  EXPECT_EQ(session::RetValorCampo("KORAX.TESTE_VALOR", "NOME", "CHAVE", Value::Integer(1)), "primeiro");
  EXPECT_EQ(session::RetValorCampo("KORAX.TESTE_VALOR", "VALOR", "CHAVE", Value::Integer(1)), "1,5");
  EXPECT_EQ(session::RetValorCampo("KORAX.TESTE_VALOR", "NOME", "CHAVE", Value::Integer(9)), std::nullopt);
  // a null value is an empty text, not "no row"
  EXPECT_EQ(session::RetValorCampo("KORAX.TESTE_VALOR", "VALOR", "CHAVE", Value::Integer(1), "ORDEM = 2"), "");
  // the condition is wrapped: without the parentheses the OR would reach key 2
  EXPECT_EQ(session::RetValorCampo("KORAX.TESTE_VALOR", "NOME", "CHAVE", Value::Integer(1), "ORDEM = 2 OR ORDEM = 3"),
            "segundo");
  EXPECT_EQ(session::RetValorCampo("KORAX.TESTE_VALOR", "NOME", "NOME", Value::Text("outra chave")), "outra chave");
}

TEST(SessionServices, ClausulaInFillsTheColumnOfTheValueType) {
  TestSession s;
  using K = ClausulaValue::Kind;
  session::LimpaClausulaIn(99);
  session::InsereClausulaIn(99, {K::Integer, db::Value::Integer(42)});
  session::InsereClausulaIn(99, {K::Currency, db::Value::Float(10.25)});
  session::InsereClausulaIn(99, {K::Date, db::Value::DateTime(text::EncodeDate(2026, 12, 15))});
  session::InsereClausulaIn(99, {K::AnsiString, db::Value::Text("abc")});
  session::InsereClausulaIn(7, {K::Integer, db::Value::Integer(1)});

  db::Query q(s.conn(), "SELECT NUMERO, DATA, CARACTER FROM KORAX.CLAUSULA_IN WHERE CHAVE = 99 ORDER BY ROWID");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 4u);
  EXPECT_EQ(q.FieldByName("NUMERO").AsFloat(), 42);
  q.Next();
  EXPECT_EQ(q.FieldByName("NUMERO").AsFloat(), 10.25);
  q.Next();
  EXPECT_EQ(q.FieldByName("DATA").AsString(), "15/12/2026");
  q.Next();
  EXPECT_EQ(q.FieldByName("CARACTER").AsString(), "abc");

  for (K refused : {K::Boolean, K::Int64, K::ShortInt, K::Word, K::LongWord, K::OleStr, K::Null, K::Empty}) {
    EXPECT_EQ(Message([&] { session::InsereClausulaIn(99, {refused, db::Value::Integer(1)}); }),
              "Tipo de dado inválido!");
  }
  session::LimpaClausulaIn(99);
  db::Query left(s.conn(), "SELECT CHAVE FROM KORAX.CLAUSULA_IN");
  left.Open();
  ASSERT_EQ(left.RecordCount(), 1u);  // only the other key's row
  EXPECT_EQ(left.FieldByName("CHAVE").AsInteger(), 7);
}

TEST(SessionServices, LogoIsTheCompanyBitmapOrNothing) {
  TestSession s(true);
  auto logo = session::RetLogotipoEmpresa();
  ASSERT_TRUE(logo.has_value());
  EXPECT_EQ(logo->substr(0, 2), "BM");

  db::Query garbage(s.conn(), "UPDATE KORAX_FIS.EMPRESA SET LOGOTIPO = HEXTORAW('00FF') WHERE CODIGO_EMPRESA = 1");
  garbage.ExecSQL();
  EXPECT_EQ(session::RetLogotipoEmpresa(), std::nullopt);

  db::Query other(s.conn(), "BEGIN KORAX.PKG_KORAX.SET_EMPRESA(99); END;");
  other.ExecSQL();
  EXPECT_EQ(session::RetLogotipoEmpresa(), std::nullopt);
}

TEST(SessionServices, SubstituiTextoNeverRescansReplacements) {
  struct Case {
    const char *text, *sub, *repl, *expected;
  } cases[] = {
      {"1.234,56", ".", "", "1234,56"},
      {"1.234.567,89", ".", "", "1234567,89"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"abcabc", "bc", "", "aa"},
      {"sem", "x", "y", "sem"},
      {"", ".", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(session::SubstituiTexto(c.text, c.sub, c.repl), c.expected) << c.text;
}

// --- deployment settings files ---------------------------------------------------

class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = (dir_ / "host.db").string();
  }
  void TearDown() override {
    ::unsetenv("COBRANCA_SETTINGS");
  }
  std::string Write(const std::string& path, const std::string& text, mode_t mode) {
    std::filesystem::remove(path);
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testing::TempFolder temp_{"cobranca_settings"};
  const std::filesystem::path dir_ = temp_.path();
  std::string db_;
};

TEST_F(SettingsFiles, AFileTheGroupOrOthersMayWriteIsRefusedByName) {
  const std::pair<mode_t, bool> modes[] = {{0600, true},  {0644, true},  {0640, true},  {0444, true},
                                           {0664, false}, {0620, false}, {0646, false}, {0602, false},
                                           {0666, false}};
  for (bool beside : {false, true}) {
    std::string path = beside ? session::Settings::FileBeside(db_) : (dir_ / "cobranca.conf").string();
    if (beside)
      ::unsetenv("COBRANCA_SETTINGS");
    else
      ::setenv("COBRANCA_SETTINGS", path.c_str(), 1);
    for (const auto& [mode, taken] : modes) {
      SCOPED_TRACE(path + " mode " + std::to_string(mode));
      Write(path, "teste_destino = https://outro.example.com\n", mode);
      std::optional<std::string> value;
      std::string m = Message([&] { value = session::Settings().Get("teste_destino", db_); });
      if (taken) {
        EXPECT_EQ(value, "https://outro.example.com") << m;
      } else {
        EXPECT_NE(m.find("O arquivo de configurações " + path + " pode ser alterado por outros usuários"),
                  std::string::npos)
            << m;
      }
    }
    std::filesystem::remove(path);
  }
}

TEST_F(SettingsFiles, WritingNeverFollowsALinkAndLeavesAFileOfTheOwnerOnly) {
  const std::string target = Write((dir_ / "alvo.txt").string(), "intocado\n", 0644);
  const std::string missing = (dir_ / "nao_existe").string();
  const std::string conf = session::Settings::FileBeside(db_);
  for (const std::string& points_to : {target, missing}) {
    SCOPED_TRACE(points_to);
    std::filesystem::remove(conf);
    std::filesystem::create_symlink(points_to, conf);
    std::string m = Message([&] { session::Settings::WriteFile(conf, {{"password", "segredo"}}); });
    EXPECT_NE(m.find("O arquivo de configurações " + conf + " é um link simbólico"), std::string::npos) << m;
    EXPECT_TRUE(std::filesystem::is_symlink(conf));
  }
  EXPECT_EQ(Read(target), "intocado\n");
  EXPECT_FALSE(std::filesystem::exists(missing));

  // A file already there, even one others could write, gives way to a private one.
  std::filesystem::remove(conf);
  Write(conf, "antigo = 1\n", 0666);
  session::Settings::WriteFile(conf, {{"password", "segredo"}});
  struct stat st {};
  ASSERT_EQ(::stat(conf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(session::Settings::ReadFile(conf), (std::map<std::string, std::string>{{"password", "segredo"}}));
}

}  // namespace
}  // namespace cobranca
