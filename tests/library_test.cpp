// The exports' routines and lifecycle, in-process and through the loaded plug-in.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "layouts/catalog.h"
#include "library/entry_points.h"
#include "library/export_table.h"
#include "retorno/importadores.h"
#include "session/data_services.h"
#include "session/global_library.h"
#include "support/test_database.h"
#include "text/encoding.h"

namespace cobranca {
namespace {

using testing::TestDatabase;

TEST(LibraryConnectionText, ParsesLinesNamesAndValuesAsTheHostWritesThem) {
  auto v = library::ParseConnectionText(
      "server name=host.db\r\nUSER NAME=korax\nPASSWORD=a=b==c\rDEFAULT COMPANY=5\r\n\r\nJUNK\nOTHER=1");
  EXPECT_EQ(v["SERVER NAME"], "host.db");
  EXPECT_EQ(v["user name"], "korax");
  EXPECT_EQ(v["Password"], "a=b==c");
  EXPECT_EQ(v["DEFAULT COMPANY"], "5");
  EXPECT_EQ(v.count("JUNK"), 0u);
  EXPECT_TRUE(library::ParseConnectionText("").empty());
}

// The library's lifecycle on a test database, in this process.
class LibraryLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    library::LoadLibrary();
    session::Global_Library->settings.Set(session::kRolePasswordSetting, TestDatabase::kRolePassword);
  }
  void TearDown() override { library::LibExit(); }

  std::string Text(const std::string& company) {
    return "SERVER NAME=" + database_.uri() + "\r\nUSER NAME=" + TestDatabase::kUser + "\r\nPASSWORD=" +
           TestDatabase::kPassword + "\r\nDEFAULT COMPANY=" + company;
  }

  TestDatabase database_;
};

TEST_F(LibraryLifecycle, AReconnectSelectsTheDefaultCompanyAgain) {
  library::DBSyncXE(text::Utf8ToCp1252(Text("1")));
  EXPECT_EQ(library::State(), library::LibraryState::Connected);
  EXPECT_EQ(session::RetEmpresa(), 1);
  library::SetEmpresa(5);
  EXPECT_EQ(session::RetEmpresa(), 5);
  EXPECT_EQ(session::Global_Library->DBXConnection.params().extra["DEFAULT COMPANY"], "1");
  library::DBSyncXE(text::Utf8ToCp1252(Text("1")));
  EXPECT_EQ(session::RetEmpresa(), 1);
}

TEST_F(LibraryLifecycle, AFailedConnectKeepsTheNewParametersAndStaysClosed) {
  std::string text = Text("1");
  text.replace(text.find(TestDatabase::kPassword), std::string(TestDatabase::kPassword).size(), "errada");
  EXPECT_THROW(library::DBSyncXE(text), std::exception);
  EXPECT_EQ(library::State(), library::LibraryState::Loaded);
  EXPECT_FALSE(session::Global_Library->DBXConnection.connected());
  EXPECT_EQ(session::Global_Library->DBXConnection.params().password, "errada");
  EXPECT_THROW(library::SetEmpresa(1), std::exception);
}

TEST_F(LibraryLifecycle, LibExitReleasesOnceAndASecondCallFreesNothing) {
  library::DBSyncXE(Text("1"));
  library::LibExit();
  EXPECT_EQ(session::Global_Library, nullptr);
  EXPECT_EQ(library::State(), library::LibraryState::Released);
  EXPECT_EQ(library::ControlPackReferences(), 0);
  library::LibExit();
  EXPECT_EQ(library::ControlPackReferences(), 0);
  EXPECT_THROW(library::DBSyncXE(Text("1")), std::exception);
  EXPECT_THROW(library::SetEmpresa(1), std::exception);
}

// The plug-in as the host sees it: dlopen, exports by name, errors by cobranca_last_error.
class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("COBRANCA_ROLE_PASSWORD", TestDatabase::kRolePassword, 1);
    handle_ = dlopen(COBRANCA_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    sync_ = reinterpret_cast<void (*)(void*, void*, const char*)>(dlsym(handle_, "DBSyncXE"));
    set_company_ = reinterpret_cast<void (*)(double)>(dlsym(handle_, "SetEmpresa"));
    exit_ = reinterpret_cast<void (*)()>(dlsym(handle_, "LibExit"));
    last_error_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, "cobranca_last_error"));
    ASSERT_TRUE(sync_ && set_company_ && exit_ && last_error_);
  }
  void TearDown() override {
    ::unsetenv("COBRANCA_ROLE_PASSWORD");
    if (handle_) dlclose(handle_);
  }

  void* handle_ = nullptr;
  void (*sync_)(void*, void*, const char*) = nullptr;
  void (*set_company_)(double) = nullptr;
  void (*exit_)() = nullptr;
  const char* (*last_error_)() = nullptr;
  TestDatabase database_;
};

TEST_F(PluginTest, ExportsReportFailuresWithoutCrashingTheHost) {
  std::string bad = "SERVER NAME=" + database_.uri() + "\nUSER NAME=TESTE\nPASSWORD=Segredo=Errado";
  sync_(nullptr, nullptr, bad.c_str());
  ASSERT_NE(last_error_(), nullptr);
  std::string msg = last_error_();
  EXPECT_NE(msg.find("DBSyncXE"), std::string::npos) << msg;
  EXPECT_EQ(msg.find("Segredo"), std::string::npos) << msg;

  sync_(nullptr, nullptr, nullptr);  // no text at all
  ASSERT_NE(last_error_(), nullptr);
  EXPECT_NE(std::string(last_error_()).find("SERVER NAME"), std::string::npos) << last_error_();
  sync_(nullptr, nullptr, "garbage without equals signs\r\n\r\n");
  EXPECT_NE(last_error_(), nullptr);

  std::string good = "server name=" + database_.uri() + "\nUSER NAME=TESTE\nPASSWORD=" +
                     text::Utf8ToCp1252(TestDatabase::kPassword) + "\nDEFAULT COMPANY=1";
  sync_(nullptr, nullptr, good.c_str());
  EXPECT_EQ(last_error_(), nullptr) << last_error_();
  set_company_(5);
  EXPECT_EQ(last_error_(), nullptr);
  exit_();
  exit_();
  EXPECT_EQ(last_error_(), nullptr);
  set_company_(5);  // after LibExit: an error, not a crash
  EXPECT_NE(last_error_(), nullptr);

  // the return exports report through the same call
  auto resultado = reinterpret_cast<const char* (*)(void*)>(dlsym(handle_, "cobranca_retorno_contexto_resultado"));
  ASSERT_NE(resultado, nullptr);
  int not_a_screen = 0;
  EXPECT_EQ(resultado(&not_a_screen), nullptr);
  ASSERT_NE(last_error_(), nullptr);
  EXPECT_NE(std::string(last_error_()).find("cobranca_retorno_contexto_resultado"), std::string::npos);
  set_company_(5);
  EXPECT_EQ(std::string(last_error_()).find("cobranca_retorno"), std::string::npos) << "a later call's own state";
}

TEST_F(PluginTest, OwnExportsAreFoundByExactName) {
  library::SetExportAnchor(dlsym(handle_, "DBSyncXE"));
  EXPECT_EQ(library::FindOwnExport("SetEmpresa"), dlsym(handle_, "SetEmpresa"));
  EXPECT_EQ(library::FindOwnExport("setempresa"), nullptr);
  EXPECT_EQ(library::FindOwnExport("ex_gera_remessa_cobranca_inexistente"), nullptr);
  library::SetExportAnchor(nullptr);
}

// The export list against the plug-in and the families' tables, both ways: a
// listed name is exported and reaches exactly one layout or importer, and a
// layout or importer that no line lists is reported.
TEST_F(PluginTest, TheExportListAndTheFamiliesAgreeBothWays) {
  const std::vector<std::string> importadores = retorno::ExportacoesDeImportadores();
  auto count = [](const auto& all, const std::string& name, auto name_of) {
    return std::count_if(all.begin(), all.end(), [&](const auto& x) { return name_of(x) == name; });
  };
  for (const library::LayoutExport& e : library::LayoutExports()) {
    EXPECT_NE(dlsym(handle_, e.name.c_str()), nullptr) << e.name << " is listed but not exported";
    const long layouts = count(layouts::Layouts(), e.name, [](const layouts::Layout* l) { return l->name(); });
    const long importers = count(importadores, e.name, [](const std::string& n) { return n; });
    if (e.kind == library::ExportKind::Generator)
      EXPECT_TRUE(layouts == 1 && importers == 0) << e.name << ": " << layouts << " layouts, " << importers << " importers";
    else
      EXPECT_TRUE(layouts == 0 && importers == 1) << e.name << ": " << layouts << " layouts, " << importers << " importers";
    EXPECT_EQ(count(library::LayoutExports(), e.name, [](const library::LayoutExport& x) { return x.name; }), 1)
        << e.name << " is listed twice";
  }
  for (const layouts::Layout* l : layouts::Layouts())
    EXPECT_NE(library::FindLayoutExport(l->name()), nullptr) << "layout " << l->name() << " is in no line of the export list";
  for (const std::string& nome : importadores)
    EXPECT_NE(library::FindLayoutExport(nome), nullptr) << "importer " << nome << " is in no line of the export list";
}

}  // namespace
}  // namespace cobranca
