/*
 * Refuses an output path that is the open SQLite database, one of its companion files, the
 * settings file beside it, or the file named by COBRANCA_SETTINGS. A match throws an error whose
 * message is meant for the user.
 */
#include "remessa/output_file.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "db/connection.h"
#include "session/settings.h"

namespace cobranca::remessa {

void RecusaArquivoProtegido(const std::string& path, db::Connection& conn) {
  std::vector<std::string> protegidos;
  // An in-memory or temporary database has no file name, and then only the environment's settings
  // file is guarded.
  if (const char* db = conn.handle() ? sqlite3_db_filename(conn.handle(), "main") : nullptr; db && *db) {
    const std::string banco = db;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) protegidos.push_back(banco + suffix);
    protegidos.push_back(session::Settings::FileBeside(banco));
  }
  if (const char* file = std::getenv("COBRANCA_SETTINGS")) protegidos.emplace_back(file);

  struct stat saida {};
  // An existing target is matched by device and inode, which also catches hard links and other
  // spellings; a file not yet created can only be compared by its resolved path.
  const bool existe = ::stat(path.c_str(), &saida) == 0;
  auto canonical = [](const std::string& p) {
    std::error_code ec;
    std::string c = std::filesystem::weakly_canonical(p, ec).string();
    // When resolution fails, the path is compared as written.
    return ec ? p : c;
  };
  const std::string nome = canonical(path);
  for (const std::string& p : protegidos) {
    struct stat st {};
    const bool mesmo = existe ? ::stat(p.c_str(), &st) == 0 && st.st_dev == saida.st_dev && st.st_ino == saida.st_ino
                              : canonical(p) == nome;
    if (mesmo)
      throw std::runtime_error("O arquivo \"" + path +
                               "\" é o banco de dados em uso ou um arquivo de configuração e não pode ser "
                               "substituído pela remessa. Escolha outro nome de arquivo.");
  }
}

}  // namespace cobranca::remessa
