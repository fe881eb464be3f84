#include "support/test_database.h"

#include <atomic>

#include "db/host_database.h"
#include "session/global_library.h"

namespace cobranca::testing {

TestDatabase::TestDatabase(bool with_demo_data) {
  static std::atomic<int> counter{0};
  uri_ = "file:cobranca_test_" + std::to_string(++counter) + "?mode=memory&cache=shared";
  owner_.OpenAsOwner(uri_, true);
  db::CreateHostDatabase(owner_);
  if (with_demo_data) db::LoadDemoData(owner_);
  db::SetUserPassword(owner_, kUser, kPassword);
  db::SetRolePassword(owner_, "KORAX_USER", kRolePassword);
}

void TestDatabase::OpenSession(db::Connection& conn, const std::string& default_company) {
  conn.params() = {uri_, kUser, kPassword, {{"DEFAULT COMPANY", default_company}}};
  conn.after_connect = [](db::Connection& c) {
    session::TGlobal_Library lib;  // only for its post-connect steps
    lib.settings.Set(session::kRolePasswordSetting, kRolePassword);
    lib.DBXConnectionAfterConnect(c);
  };
  conn.Open();
}

TestSession::TestSession(bool with_demo_data, const std::string& default_company) : db_(with_demo_data) {
  session::Global_Library = std::make_unique<session::TGlobal_Library>();
  session::Global_Library->settings.Set(session::kRolePasswordSetting, TestDatabase::kRolePassword);
  auto& c = session::Global_Library->DBXConnection;
  c.params() = {db_.uri(), TestDatabase::kUser, TestDatabase::kPassword, {{"DEFAULT COMPANY", default_company}}};
  c.Open();
}

TestSession::~TestSession() { session::Global_Library.reset(); }

db::Connection& TestSession::conn() { return session::Global_Library->DBXConnection; }

}  // namespace cobranca::testing
