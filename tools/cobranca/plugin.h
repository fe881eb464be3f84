// The host's side of the plug-in: load it, call its exports by name, unload it.
#pragma once

#include <string>

namespace cobranca::tool {

class Plugin {
 public:
  explicit Plugin(const std::string& path);  // throws when the library cannot be loaded
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  void* Find(const std::string& export_name) const;  // null when absent

  // The exports of the session; each throws with the library's message on failure.
  void DBSyncXE(const std::string& connection_text);
  void SetEmpresa(double company);
  void LibExit();

 private:
  void CheckLastError();
  void* handle_;
};

// Where the plug-in is: $COBRANCA_LIBRARY, else libcobranca.so beside this program.
std::string DefaultPluginPath();

}  // namespace cobranca::tool
