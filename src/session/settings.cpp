/*
 * Resolves deployment settings without any cache: Get rereads the settings files on every call.
 * ReadFile refuses a file that its group or others may write. WriteFile never writes through an
 * existing path; it unlinks whatever is there and creates a fresh owner-only file. OpenFile ties
 * each descriptor's close to scope, so a throw between open and return cannot leak it.
 */
#include "session/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace cobranca::session {

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Closes a descriptor on every path.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }
  // Hands the descriptor back and stops the destructor from closing it, so WriteFile can check
  // close's result itself.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Reads until end of file or a read error. A read interrupted by a signal (EINTR) is retried; any
// other error ends the loop with what was read so far.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

}  // namespace

std::map<std::string, std::string> Settings::ReadFile(const std::string& path) {
  std::map<std::string, std::string> values;
  OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // Any open failure, not only a missing file, gives an empty map.
  if (file.fd() < 0) return values;
  // Whoever may write the file may point the library at another service.
  struct stat st {};
  // If fstat itself fails, the permission check is skipped and the file is read.
  if (::fstat(file.fd(), &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)))
    throw std::runtime_error("O arquivo de configurações " + path +
                             " pode ser alterado por outros usuários (permissão de escrita para o grupo ou para "
                             "todos) e por isso não é usado. Retire essa permissão (chmod go-w " + path + ").");
  std::istringstream in(ReadAll(file.fd()));
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    // Lines are trimmed before the '#' test, so an indented comment is still a comment. A line
    // without '=' is ignored.
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Splits at the first '=', so a value may hold '=', and a repeated name keeps its last value.
    // Example: " a = b=c " gives a → "b=c".
    values[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  return values;
}

void Settings::WriteFile(const std::string& path, const std::map<std::string, std::string>& values) {
  // A link placed at the path would send the secrets to its target: refused. A
  // file already there is replaced by a new one, never written through.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode))
      throw std::runtime_error("O arquivo de configurações " + path +
                               " é um link simbólico; por segurança ele não é seguido. Remova o link e repita.");
    // Unlinking first lets the O_EXCL open below create a new file with mode 0600 instead of
    // keeping the old file's mode.
    if (::unlink(path.c_str()) != 0) throw std::runtime_error("cannot replace the settings file " + path);
  }
  // O_CREAT with O_EXCL fails if anything, a link included, appears at the path between the unlink
  // and this open.
  OpenFile file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.fd() < 0) throw std::runtime_error("cannot create the settings file " + path);
  std::string text = "# deployment settings of the collection library; keep this file private\n";
  for (const auto& [k, v] : values) text += k + " = " + v + "\n";
  // The whole text goes in one write call, and a short write is reported as a failure rather than
  // retried.
  ssize_t written = ::write(file.fd(), text.data(), text.size());
  if (written != static_cast<ssize_t>(text.size()) || ::close(file.Release()) != 0)
    throw std::runtime_error("cannot write the settings file " + path);
}

std::string Settings::FileBeside(const std::string& database) {
  std::string path = database;
  // Example: "file:/data/c.db?mode=ro" gives "/data/c.db.conf", and a plain path just gains
  // ".conf".
  if (path.rfind("file:", 0) == 0) {  // an SQLite URI: its path part
    path = path.substr(5);
    path = path.substr(0, path.find('?'));
  }
  return path + ".conf";
}

std::optional<std::string> Settings::Get(const std::string& name, const std::string& database) const {
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  std::string env = "COBRANCA_";
  // Example: the name role_password is read from COBRANCA_ROLE_PASSWORD.
  for (char c : name) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A variable that is set but empty still wins over both files.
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
