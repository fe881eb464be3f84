#include "plugboleto/arquivos.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "plugboleto/erro.h"

namespace cobranca::plugboleto {

namespace fs = std::filesystem;

std::string NomeArquivoSimples(std::string_view proposto, const std::string& reserva) {
  size_t corte = proposto.find_last_of("/\\");
  std::string_view ultimo = corte == std::string_view::npos ? proposto : proposto.substr(corte + 1);
  if (ultimo.size() >= 2 && ultimo[1] == ':') ultimo.remove_prefix(2);  // "C:nome"
  std::string nome;
  for (unsigned char c : ultimo)
    if (c >= 0x20 && c != 0x7f) nome += static_cast<char>(c);
  size_t b = nome.find_first_not_of(' ');
  size_t e = nome.find_last_not_of(' ');
  nome = b == std::string::npos ? "" : nome.substr(b, e - b + 1);
  if (nome.empty() || nome == "." || nome == "..") return reserva;
  return nome;
}

std::string PastaDoPrograma() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return ".";
  return exe.parent_path().string();
}

std::string PastaDoCaminho(const std::string& caminho) {
  size_t corte = caminho.find_last_of('/');
  if (corte == std::string::npos) return "";
  if (corte == 0) return "/";
  return caminho.substr(0, corte);
}

void GravaLinhaUnica(const std::string& caminho, std::string_view bytes) {
  auto falha = [&](int erro) {
    return ErroPlugBoleto("Não foi possível gravar o arquivo " + caminho + ": " + std::strerror(erro));
  };
  std::string temporario = caminho + ".tmp" + std::to_string(::getpid());
  {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(temporario.c_str(), "wb"), &std::fclose);
    if (!f) throw falha(errno);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size() &&
              std::fwrite("\r\n", 1, 2, f.get()) == 2 && std::fflush(f.get()) == 0;
    int erro = errno;
    if (!ok || std::fclose(f.release()) != 0) {
      std::remove(temporario.c_str());
      throw falha(ok ? errno : erro);
    }
  }
  std::error_code ec;
  fs::rename(temporario, caminho, ec);
  if (ec) {
    std::remove(temporario.c_str());
    throw ErroPlugBoleto("Não foi possível gravar o arquivo " + caminho + ": " + ec.message());
  }
}

}  // namespace cobranca::plugboleto
