// The plug-in as the host loads it, on the demo database, for the suites that
// walk the member tables: exports found by their exact name with dlsym, errors
// through cobranca_last_error(), and the messages the plug-in shows read where
// its console port writes them (standard error).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/test_database.h"
#include "text/encoding.h"

namespace cobranca::testing {

// The rows of a tab-separated fixture; lines starting with "#" are comments.
inline std::vector<std::vector<std::string>> ReadTable(const std::string& fixture) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(ReadFixture(fixture));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::istringstream cells_in(line);
    for (std::string cell; std::getline(cells_in, cell, '\t');) cells.push_back(cell);
    rows.push_back(std::move(cells));
  }
  return rows;
}

// What `call` wrote to standard error: the plug-in shares the C++ runtime, so
// its console port writes to this process's std::cerr.
inline std::string Shown(const std::function<void()>& call) {
  std::ostringstream captured;
  std::streambuf* previous = std::cerr.rdbuf(captured.rdbuf());
  try {
    call();
  } catch (...) {
    std::cerr.rdbuf(previous);
    throw;
  }
  std::cerr.rdbuf(previous);
  return captured.str();
}

// A message's text as the console port writes it: each line ended by LF.
inline std::string Lines(const std::string& text) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i] == '\r' ? '\n' : text[i];
  }
  return lines + "\n";
}

// A message box as the console port writes it.
inline std::string Box(const std::string& kind, const std::string& title, const std::string& text) {
  return "[" + kind + "] " + title + ": " + Lines(text);
}

class MemberPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("COBRANCA_ROLE_PASSWORD", TestDatabase::kRolePassword, 1);
    handle_ = dlopen(COBRANCA_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    last_error_ = Export<const char* (*)()>("cobranca_last_error");
    ASSERT_NE(last_error_, nullptr);
    const std::string text = "SERVER NAME=" + database_.uri() + "\r\nUSER NAME=" + TestDatabase::kUser +
                             "\r\nPASSWORD=" + TestDatabase::kPassword + "\r\nDEFAULT COMPANY=1\r\n";
    Export<void (*)(void*, void*, const char*)>("DBSyncXE")(nullptr, nullptr, text::Utf8ToCp1252(text).c_str());
    ASSERT_EQ(LastError(), "");
    database_.OpenSession(conn_);
  }
  // No LibExit: the plug-in stays mapped for the life of the process and a
  // released library takes no second DBSyncXE; the next suite's DBSyncXE
  // moves the session to its own database.
  void TearDown() override {
    if (handle_) dlclose(handle_);
    ::unsetenv("COBRANCA_ROLE_PASSWORD");
  }

  // The export of that exact name, as the host finds it; null when there is none.
  template <typename Function>
  Function Export(const std::string& name) const {
    return reinterpret_cast<Function>(dlsym(handle_, name.c_str()));
  }
  // The error of the plug-in's last call; "" after one that succeeded.
  std::string LastError() const {
    const char* e = last_error_();
    return e ? e : "";
  }

  TestDatabase database_{true};
  db::Connection conn_;  // the test's own session on the same database
  void* handle_ = nullptr;
  const char* (*last_error_)() = nullptr;
};

}  // namespace cobranca::testing
