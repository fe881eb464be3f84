// The C boundary of the plug-in. Every export forwards to its routine and keeps
// any error from crossing into the host: the host asks cobranca_last_error()
// after a call, which gives the message of that call's failure or null.
#include <string>

#include "library/entry_points.h"

#define COBRANCA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

thread_local std::string g_last_error;
thread_local bool g_failed = false;

template <typename Fn>
void Guard(const char* export_name, Fn&& fn) noexcept {
  g_failed = false;
  g_last_error.clear();
  try {
    fn();
  } catch (const std::exception& e) {
    g_failed = true;
    g_last_error = std::string(export_name) + ": " + e.what();
  } catch (...) {
    g_failed = true;
    g_last_error = std::string(export_name) + ": unknown error";
  }
}

}  // namespace

COBRANCA_EXPORT const char* cobranca_last_error() { return g_failed ? g_last_error.c_str() : nullptr; }

// The first two arguments are the host's and never read.
COBRANCA_EXPORT void DBSyncXE(void* /*reserved1*/, void* /*reserved2*/, const char* parameters) {
  Guard("DBSyncXE", [&] { cobranca::library::DBSyncXE(parameters ? parameters : ""); });
}

COBRANCA_EXPORT void SetEmpresa(double company) {
  Guard("SetEmpresa", [&] { cobranca::library::SetEmpresa(company); });
}

COBRANCA_EXPORT void LibExit() {
  Guard("LibExit", [] { cobranca::library::LibExit(); });
}

__attribute__((constructor)) static void OnLoad() {
  Guard("load", [] {
    cobranca::library::SetExportAnchor(reinterpret_cast<const void*>(&cobranca_last_error));
    cobranca::library::LoadLibrary();
  });
}
