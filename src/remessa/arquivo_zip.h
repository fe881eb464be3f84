// A ZIP archive written whole: it starts as the empty archive, entries are
// gathered in memory and libzip writes them all when the archive is closed.
// libzip writes no file at all for an archive without entries, so the empty
// archive is the 22-byte end-of-central-directory record alone, which every
// ZIP reader opens as an archive with no entries.
#pragma once

#include <string>
#include <vector>

namespace cobranca::remessa {

// Signature 50 4B 05 06 and eighteen zero bytes.
extern const std::string kZipVazio;

class ArquivoZip {
 public:
  // Replaces any file at `caminho` with the empty archive.
  explicit ArquivoZip(std::string caminho);

  // An entry at the archive's root; a later entry of the same name replaces it.
  void Adiciona(const std::string& nome, std::string conteudo);
  // Writes the entries added so far; without any the file stays the empty archive.
  void Fecha();

  const std::string& caminho() const { return caminho_; }

 private:
  struct Entrada {
    std::string nome;
    std::string conteudo;
  };
  std::string caminho_;
  std::vector<Entrada> entradas_;
};

}  // namespace cobranca::remessa
