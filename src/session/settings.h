// Deployment settings: the few values the library keeps outside the database
// (the role password and, later, service addresses and credentials).
//
// A value is looked up, first match wins, in: values set in the process (tests,
// the host stand-in), the environment variable COBRANCA_<NAME upper case>, the file
// named by COBRANCA_SETTINGS, and the file "<database>.conf" beside the database.
// Files hold "name = value" lines; "#" starts a comment line.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace cobranca::session {

class Settings {
 public:
  void Set(const std::string& name, const std::string& value) { overrides_[name] = value; }
  void Clear() { overrides_.clear(); }

  std::optional<std::string> Get(const std::string& name, const std::string& database) const;

  // Reads one settings file; a missing file gives an empty map. A file that its
  // group or others may write is refused (throws), whatever it holds.
  static std::map<std::string, std::string> ReadFile(const std::string& path);
  // Writes a settings file readable by its owner only: a new file of mode 0600
  // in place of any file there. A symbolic link at the path is refused.
  static void WriteFile(const std::string& path, const std::map<std::string, std::string>& values);
  // Where the settings file of a database file lives.
  static std::string FileBeside(const std::string& database);

 private:
  std::map<std::string, std::string> overrides_;
};

}  // namespace cobranca::session
