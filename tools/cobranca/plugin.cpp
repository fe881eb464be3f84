/*
 * Holds one dlopen handle to the plug-in for its whole lifetime and closes it in the destructor.
 * Each export wrapper looks its symbol up by name on every call, casts it to the expected
 * signature and calls it. It then asks the error export for a message and raises it as
 * std::runtime_error, so a failure inside the library surfaces as an exception here.
 */
#include "plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace cobranca::tool {

Plugin::Plugin(const std::string& path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW resolves all of the library's symbols at load time, so a missing dependency fails
  // here rather than at a later call.
  if (!handle_) throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
}

Plugin::~Plugin() {
  if (handle_) dlclose(handle_);
}

void* Plugin::Find(const std::string& export_name) const { return dlsym(handle_, export_name.c_str()); }

void Plugin::CheckLastError() {
  auto last = reinterpret_cast<const char* (*)()>(Find("cobranca_last_error"));
  if (!last) throw std::runtime_error("the library has no error export");
  // A null message means the last call succeeded.
  if (const char* msg = last()) throw std::runtime_error(msg);
}

void Plugin::DBSyncXE(const std::string& connection_text) {
  auto fn = reinterpret_cast<void (*)(void*, void*, const char*)>(Find("DBSyncXE"));
  if (!fn) throw std::runtime_error("the library has no DBSyncXE export");
  fn(nullptr, nullptr, connection_text.c_str());
  CheckLastError();
}

void Plugin::SetEmpresa(double company) {
  auto fn = reinterpret_cast<void (*)(double)>(Find("SetEmpresa"));
  if (!fn) throw std::runtime_error("the library has no SetEmpresa export");
  fn(company);
  CheckLastError();
}

void Plugin::LibExit() {
  auto fn = reinterpret_cast<void (*)()>(Find("LibExit"));
  if (!fn) throw std::runtime_error("the library has no LibExit export");
  fn();
  CheckLastError();
}

std::string DefaultPluginPath() {
  if (const char* env = std::getenv("COBRANCA_LIBRARY")) return env;
  char buf[4096];
  // readlink does not add a terminator, hence the room left in the buffer and the explicit length.
  // For /opt/app/cobranca the result is /opt/app/libcobranca.so.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // If the executable's path cannot be read, the bare name is returned and dlopen looks for it on
  // the library search path.
  if (n <= 0) return "libcobranca.so";
  std::string exe(buf, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1) + "libcobranca.so";
}

}  // namespace cobranca::tool
