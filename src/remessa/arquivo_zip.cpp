/*
 * Writes a ZIP archive with libzip in one pass. The constructor puts the empty archive at the
 * path, Adiciona keeps entries in memory, and Fecha reopens the file with truncation and writes
 * every entry. Any libzip error in Fecha throws with the path and libzip's message.
 */
#include "remessa/arquivo_zip.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

#include "framework/output_file.h"

namespace cobranca::remessa {

const std::string kZipVazio = std::string("PK\x05\x06", 4) + std::string(18, '\0');

namespace {

[[noreturn]] void Falha(const std::string& caminho, zip_error_t* erro) {
  throw std::runtime_error("Não foi possível gravar o arquivo " + caminho + ": " + zip_error_strerror(erro));
}

}  // namespace

ArquivoZip::ArquivoZip(std::string caminho) : caminho_(std::move(caminho)) {
  framework::OutputFile arquivo(caminho_);
  arquivo.Write(kZipVazio);
  arquivo.Commit();
}

void ArquivoZip::Adiciona(const std::string& nome, std::string conteudo) {
  // A linear search by name: a repeated name replaces the content but keeps its original position.
  for (Entrada& e : entradas_)
    if (e.nome == nome) {
      e.conteudo = std::move(conteudo);
      return;
    }
  entradas_.push_back({nome, std::move(conteudo)});
}

void ArquivoZip::Fecha() {
  // Without entries nothing is opened, which leaves the empty archive the constructor wrote.
  if (entradas_.empty()) return;
  int codigo = 0;
  zip_t* bruto = zip_open(caminho_.c_str(), ZIP_TRUNCATE, &codigo);
  if (!bruto) {
    zip_error_t erro;
    zip_error_init_with_code(&erro, codigo);
    std::unique_ptr<zip_error_t, void (*)(zip_error_t*)> libera(&erro, zip_error_fini);
    Falha(caminho_, &erro);
  }
  // If a later step throws, zip_discard frees the archive without writing it.
  std::unique_ptr<zip_t, void (*)(zip_t*)> zip(bruto, zip_discard);  // until written
  for (const Entrada& e : entradas_) {
    // the buffers stay with this object until zip_close has read them
    zip_source_t* fonte = zip_source_buffer(zip.get(), e.conteudo.data(), e.conteudo.size(), 0);
    if (!fonte) Falha(caminho_, zip_get_error(zip.get()));
    if (zip_file_add(zip.get(), e.nome.c_str(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      // A source that zip_file_add rejected still belongs to the caller, so it is freed here.
      zip_source_free(fonte);
      Falha(caminho_, zip_get_error(zip.get()));
    }
  }
  if (zip_close(zip.get()) < 0) Falha(caminho_, zip_get_error(zip.get()));
  zip.release();  // zip_close freed it
}

}  // namespace cobranca::remessa
