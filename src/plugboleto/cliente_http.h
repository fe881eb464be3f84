// The HTTP client of the online registration service: JSON requests that carry
// the three credential headers, over libcurl with TLS verification, time-outs and
// the proxies of the environment. Redirects are not followed, so the credentials
// never travel to another host.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plugboleto/configuracao.h"

namespace cobranca::plugboleto {

class ClienteHTTP {
 public:
  // Largest answer taken; a bigger one fails the request.
  static constexpr size_t kMaxResposta = 64u << 20;

  explicit ClienteHTTP(const ConfiguracaoPlugBoleto& config);
  ~ClienteHTTP();
  ClienteHTTP(const ClienteHTTP&) = delete;
  ClienteHTTP& operator=(const ClienteHTTP&) = delete;

  // `caminho` follows the base address and must already be URL-encoded. Each gives
  // the body of a 2xx answer. An unreachable or silent service throws
  // ErroConexaoHTTP, any other status ErroProtocoloHTTP.
  std::string Get(const std::string& caminho);
  std::string Post(const std::string& caminho, const std::string& corpo);

  const std::string& url_base() const { return url_base_; }

 private:
  struct Impl;
  std::string Executa(const std::string& caminho);

  std::unique_ptr<Impl> impl_;
  std::string url_base_;
};

// Percent-encoding of one part of a URL: everything but letters, digits and
// "-._~" becomes %XX, so a value can neither end the part nor climb a path.
std::string CodificaUrl(std::string_view parte);

}  // namespace cobranca::plugboleto
