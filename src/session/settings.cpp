#include "session/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace cobranca::session {

static std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::map<std::string, std::string> Settings::ReadFile(const std::string& path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    values[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  return values;
}

void Settings::WriteFile(const std::string& path, const std::map<std::string, std::string>& values) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write the settings file " + path);
  ::fchmod(fd, 0600);  // an existing file keeps its mode on open: tighten it
  std::string text = "# deployment settings of the collection library; keep this file private\n";
  for (const auto& [k, v] : values) text += k + " = " + v + "\n";
  ssize_t written = ::write(fd, text.data(), text.size());
  ::close(fd);
  if (written != static_cast<ssize_t>(text.size())) throw std::runtime_error("cannot write the settings file " + path);
}

std::string Settings::FileBeside(const std::string& database) {
  std::string path = database;
  if (path.rfind("file:", 0) == 0) {  // an SQLite URI: its path part
    path = path.substr(5);
    path = path.substr(0, path.find('?'));
  }
  return path + ".conf";
}

std::optional<std::string> Settings::Get(const std::string& name, const std::string& database) const {
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  std::string env = "COBRANCA_";
  for (char c : name) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const char* v = std::getenv(env.c_str())) return std::string(v);
  if (const char* file = std::getenv("COBRANCA_SETTINGS")) {
    auto values = ReadFile(file);
    if (auto it = values.find(name); it != values.end()) return it->second;
  }
  if (!database.empty()) {
    auto values = ReadFile(FileBeside(database));
    if (auto it = values.find(name); it != values.end()) return it->second;
  }
  return std::nullopt;
}

}  // namespace cobranca::session
