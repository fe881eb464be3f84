// cobranca: the host stand-in. As the host it loads the plug-in and goes through its
// exports; as support tooling it creates databases and runs statements the way the
// library sees them.
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "db/host_database.h"
#include "db/password_hash.h"
#include "db/query.h"
#include "db/sql_tokens.h"
#include "field_reader_command.h"
#include "layouts_command.h"
#include "adiciona_command.h"
#include "lote_detalhe_command.h"
#include "lote_xml_command.h"
#include "lotes_command.h"
#include "output.h"
#include "plugin.h"
#include "remessa_command.h"
#include "retorno_command.h"
#include "remessa/homologacao_remessa.h"
#include "session/cipher.h"
#include "session/global_library.h"
#include "session/settings.h"
#include "text/encoding.h"

namespace fs = std::filesystem;
using namespace cobranca;

namespace {

// The user name that CreateDatabase gives a fresh password and writes as "user" into the settings
// file beside the database.
constexpr const char* kDemoUser = "KORAX";

struct Credentials {
  std::string user;
  std::string password;
};

// Options first, then the environment, then the settings file.
Credentials ResolveCredentials(const std::string& database, const std::string& user_option) {
  session::Settings settings;
  Credentials c;
  // An explicit --user wins, and otherwise the settings lookup for this database is used. The
  // password has no option and comes only from that lookup. An empty value counts as missing.
  c.user = user_option.empty() ? settings.Get("user", database).value_or("") : user_option;
  c.password = settings.Get("password", database).value_or("");
  if (c.user.empty()) throw std::runtime_error("no database user: give --user, COBRANCA_USER or a settings file");
  if (c.password.empty())
    throw std::runtime_error("no database password: set COBRANCA_PASSWORD or the settings file's 'password'");
  return c;
}

void RequireDatabaseFile(const std::string& path) {
  // A path starting with "file:" is passed on without the existence check. A plain path such as
  // data.db must already exist.
  if (path.rfind("file:", 0) != 0 && !fs::exists(path))
    throw std::runtime_error("database file not found: " + path);
}

void CreateDatabase(const std::string& path, bool demo, bool force) {
  // Without --force an existing file is left untouched. With it, the file is removed before
  // anything is created.
  if (fs::exists(path)) {
    if (!force) throw std::runtime_error("the database already exists: " + path + " (use --force to replace it)");
    fs::remove(path);
  }
  try {
    db::Connection owner;
    db::CreateDatabaseFile(owner, path);
    db::CreateHostDatabase(owner);
    if (demo) db::LoadDemoData(owner);
    const char* kUpperDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The role password is 29 characters of capitals and digits. The user password is 20
    // characters from an alphabet without 0, 1, I, O and l.
    std::string role_password = db::RandomText(29, kUpperDigits);
    std::string user_password = db::RandomText(20, "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    db::SetRolePassword(owner, "KORAX_USER", role_password);
    db::SetUserPassword(owner, kDemoUser, user_password);
    // The settings file holds the user, both passwords and a newly made cipher key. It is written
    // before the demo keys, which the comment below ties to this database's own cipher key.
    session::Settings::WriteFile(session::Settings::FileBeside(path), {{"user", kDemoUser},
                                                                       {"password", user_password},
                                                                       {session::kRolePasswordSetting, role_password},
                                                                       {session::kCipherKeySetting, session::NovaChaveCifra()}});
    // Approved demo keys are enciphered with this database's own cipher key.
    if (demo) remessa::GravaChavesHomologadasSemChave({path, kDemoUser, user_password, {{"DEFAULT COMPANY", "1"}}});
  } catch (...) {
    std::error_code ec;
    // Removal uses the error_code overload, so a failed removal cannot replace the exception being
    // rethrown. A half-built database file does not survive a failure.
    fs::remove(path, ec);
    throw;
  }
  std::cout << "created " << path << (demo ? " with demo data" : "") << "; settings in "
            << session::Settings::FileBeside(path) << "\n";
}

// Only spaces and comments.
bool IsEmptyStatement(const std::string& sql) {
  for (const db::Token& t : db::Tokenize(sql))
    if (t.kind != db::TokenKind::Space && t.kind != db::TokenKind::Comment) return false;
  return true;
}

void RunSql(const std::string& database, const std::string& user, const std::string& statement,
            const std::string& format, bool write) {
  // Each check that needs no connection (file, format, emptiness) runs before credentials are
  // resolved and the session opens.
  RequireDatabaseFile(database);
  tool::OutputFormat out_format = tool::ParseOutputFormat(format);
  if (IsEmptyStatement(statement)) throw std::runtime_error("the statement is empty: give the statement to run");
  Credentials cred = ResolveCredentials(database, user);
  session::TGlobal_Library lib;
  // The support session is always opened with company 1, whatever --company another verb would
  // take.
  lib.DBXConnection.params() = {database, cred.user, cred.password, {{"DEFAULT COMPANY", "1"}}};
  lib.DBXConnection.Open();
  db::Query q(lib.DBXConnection, statement);
  // decided on the prepared statement, before anything runs
  const db::StatementInfo info = q.Inspect();
  // A data-changing statement without --write is refused before anything executes, since Inspect
  // only prepares it.
  if (info.changes_data && !write) throw std::runtime_error("the statement may change data: add --write to run it");
  // Row-returning statements are printed in the chosen format. Anything else is executed and
  // reports only its affected-row count.
  if (info.returns_rows) {
    q.Open();
    tool::PrintRows(q, out_format, std::cout);
  } else {
    q.ExecSQL();
    std::cout << q.RowsAffected() << " row(s) affected\n";
  }
}

// The main job: connect as the host does, select the company, show what there is.
void RunMainJob(const std::string& database, const std::string& user, double company) {
  RequireDatabaseFile(database);
  Credentials cred = ResolveCredentials(database, user);
  tool::Plugin plugin(tool::DefaultPluginPath());
  // The company is truncated to an integer for the text, e.g. 2.0 gives "DEFAULT COMPANY=2", while
  // SetEmpresa receives the double itself.
  std::string text = "SERVER NAME=" + database + "\r\nUSER NAME=" + cred.user + "\r\nPASSWORD=" + cred.password +
                     "\r\nDEFAULT COMPANY=" + std::to_string(static_cast<long long>(company)) + "\r\n";
  // The connection text is converted to CP1252 before the plug-in reads it.
  plugin.DBSyncXE(text::Utf8ToCp1252(text));
  plugin.SetEmpresa(company);
  std::cout << "connected through the library as " << cred.user << ", company " << company << "\n\n";

  // A second session of this process, used only for reading. It is given the same company because
  // the queries below filter by the session's company function.
  session::TGlobal_Library view;
  view.DBXConnection.params() = {database, cred.user, cred.password,
                                 {{"DEFAULT COMPANY", std::to_string(static_cast<long long>(company))}}};
  view.DBXConnection.Open();
  // Each call opens its query, prints the title and a table, then a blank line.
  auto show = [&](const char* title, const char* sql) {
    db::Query q(view.DBXConnection, sql);
    q.Open();
    std::cout << title << "\n";
    tool::PrintRows(q, tool::OutputFormat::Table, std::cout);
    std::cout << "\n";
  };
  show("Company", "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CGC FROM KORAX_FIS.EMPRESA "
                  "WHERE CODIGO_EMPRESA = KORAX.PKG_KORAX.GET_EMPRESA");
  show("Banks", "SELECT CODIGO_BANCO, NOME FROM KORAX_FIN.BANCO ORDER BY CODIGO_BANCO");
  show("Bank accounts", "SELECT CC.SEQUENCIAL_CONTA_CORRENTE, AG.CODIGO_BANCO, AG.CODIGO_AGENCIA, CC.NUMERO_CONTA, "
                        "CC.NOME FROM KORAX_FIN.CONTA_CORRENTE CC "
                        "JOIN KORAX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA "
                        "WHERE CC.CODIGO_EMPRESA = KORAX.PKG_KORAX.GET_EMPRESA ORDER BY 1");
  show("Receivable titles", "SELECT COUNT(1) TITULOS, NVL(SUM(VALOR), 0) VALOR_TOTAL FROM KORAX_FIN.TITULO_RECEBER "
                            "WHERE CODIGO_EMPRESA = KORAX.PKG_KORAX.GET_EMPRESA");
  // LibExit is reached only after all four queries have printed.
  plugin.LibExit();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"cobranca: the collection library's host stand-in and support tool"};
  // Exactly one top-level verb per run, so the shared variables below hold the options of that
  // verb alone.
  app.require_subcommand(1);
  // database, user and format are shared by db, run and sql. Each verb binds its own --db to the
  // same variable.
  std::string database, user, format = "table", statement, settings_file;
  bool force = false, write = false;
  double company = 1;
  app.add_option("--settings", settings_file, "settings file with user, password and role_password");

  CLI::App* dbcmd = app.add_subcommand("db", "create a database");
  dbcmd->require_subcommand(1);
  CLI::App* init = dbcmd->add_subcommand("init", "create a database with the empty host schema");
  CLI::App* demo = dbcmd->add_subcommand("demo", "create a database with the host schema and the demo data");
  // init and demo take identical options and differ only in the demo flag passed to
  // CreateDatabase.
  for (CLI::App* c : {init, demo}) {
    c->add_option("--db", database, "database file")->required();
    c->add_flag("--force", force, "replace an existing file");
  }

  CLI::App* run = app.add_subcommand("run", "the main job: connect as the host and show the company's data");
  run->add_option("--db", database, "database file")->required();
  run->add_option("--user", user, "database user");
  run->add_option("--company", company, "company code to select");

  tool::LayoutsOptions layouts_options;
  CLI::App* layouts = tool::AddLayoutsCommand(app, layouts_options);

  CLI::App* sql = app.add_subcommand("sql", "run one statement through the library's session");
  sql->add_option("--db", database, "database file")->required();
  sql->add_option("--user", user, "database user");
  // CLI11 rejects any other format at parse time, before ParseOutputFormat is reached.
  sql->add_option("--format", format, "table, csv or json")->check(CLI::IsMember({"table", "csv", "json"}));
  sql->add_flag("--write", write, "allow a statement that changes data");
  sql->add_option("statement", statement, "the SQL statement")->required();

  tool::RemessaOptions remessa_options;
  CLI::App* remessa_cmd = tool::AddRemessaCommand(app, remessa_options);
  tool::RetornoOptions retorno_options;
  CLI::App* retorno_cmd = tool::AddRetornoCommand(app, retorno_options);
  tool::InspectOptions inspect_options;
  CLI::App* inspect_cmd = tool::AddInspectCommand(app, inspect_options);
  tool::LotesOptions lotes_options;
  const tool::LotesCommands lotes_cmds = tool::AddLotesCommands(app, lotes_options);
  tool::LoteDetalheOptions lote_detalhe_options;
  const tool::LoteDetalheCommands lote_detalhe_cmds = tool::AddLoteDetalheCommands(app, lote_detalhe_options);
  tool::AdicionaOptions adiciona_options;
  const tool::AdicionaCommands adiciona_cmds = tool::AddAdicionaCommands(app, adiciona_options);
  tool::LoteXmlOptions lote_xml_options;
  CLI::App* lote_xml_cmd = tool::AddLoteXmlCommand(app, lote_xml_options);

  // On a parse error or --help, CLI11_PARSE returns from main with CLI11's exit code before any
  // verb runs.
  CLI11_PARSE(app, argc, argv);
  try {
    // The variable is set before any verb runs, so code that reads COBRANCA_SETTINGS afterwards
    // sees the file given on the command line.
    if (!settings_file.empty()) ::setenv("COBRANCA_SETTINGS", settings_file.c_str(), 1);
    // The verbs above remessa fall through to return 0. From inspect on, each verb returns its own
    // status.
    if (*init) CreateDatabase(database, false, force);
    if (*demo) CreateDatabase(database, true, force);
    if (*run) RunMainJob(database, user, company);
    if (*layouts) tool::RunLayouts(layouts_options, std::cout);
    if (*sql) RunSql(database, user, statement, format, write);
    if (*remessa_cmd) {
      RequireDatabaseFile(remessa_options.database);
      Credentials c = ResolveCredentials(remessa_options.database, remessa_options.user);
      tool::RunRemessa(remessa_options, c.user, c.password);
    }
    // inspect needs neither a database check nor credentials.
    if (*inspect_cmd) return tool::RunInspect(inspect_options, std::cout);
    if (lotes_cmds.chosen()) {
      // The missing-file check runs before credentials, so a wrong path is reported before a
      // missing password.
      RequireDatabaseFile(lotes_options.database);
      Credentials c = ResolveCredentials(lotes_options.database, lotes_options.user);
      return tool::RunLotes(lotes_cmds, lotes_options, c.user, c.password);
    }
    if (lote_detalhe_cmds.Escolhido()) {
      RequireDatabaseFile(lote_detalhe_options.database);
      Credentials c = ResolveCredentials(lote_detalhe_options.database, lote_detalhe_options.user);
      return tool::RunLoteDetalhe(lote_detalhe_cmds, lote_detalhe_options, c.user, c.password);
    }
    if (adiciona_cmds.Escolhido()) {
      RequireDatabaseFile(adiciona_options.database);
      Credentials c = ResolveCredentials(adiciona_options.database, adiciona_options.user);
      return tool::RunAdiciona(adiciona_cmds, adiciona_options, c.user, c.password);
    }
    if (*lote_xml_cmd) {
      RequireDatabaseFile(lote_xml_options.database);
      Credentials c = ResolveCredentials(lote_xml_options.database, lote_xml_options.user);
      return tool::RunLoteXml(lote_xml_options, c.user, c.password);
    }
    if (*retorno_cmd) {
      RequireDatabaseFile(retorno_options.database);
      Credentials c = ResolveCredentials(retorno_options.database, retorno_options.user);
      return tool::RunRetorno(retorno_options, c.user, c.password);
    }
  } catch (const std::exception& e) {
    // Newlines are flattened so each error is one line on standard error, e.g. "a\nb" prints
    // "cobranca: a b", and the exit status is 1.
    std::string msg = e.what();
    std::replace(msg.begin(), msg.end(), '\n', ' ');
    std::cerr << "cobranca: " << msg << "\n";
    return 1;
  }
  return 0;
}
