// The HTTP client of the electronic-invoice document manager: a GET for one
// invoice's XML, sent with the company's cookie, over libcurl with time-outs and
// a cap on the answer. Redirects are not followed, so the cookie, which carries
// the manager's password, never travels to another host; no message names it.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace cobranca::remessa {

// The manager could not be reached, did not answer in time, answered with an
// error status or with more than the cap.
class ErroEdoc : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ClienteEdoc {
 public:
  // An NF-e document is at most a few hundred kilobytes.
  static constexpr size_t kMaxResposta = 16u << 20;
  static constexpr long kTimeoutMs = 60000;  // a whole request
  static constexpr long kConnectTimeoutMs = 15000;

  // `url_base` is "http://host:port"; `cookie` the value of the Cookie header.
  ClienteEdoc(std::string url_base, const std::string& cookie, size_t max_resposta = kMaxResposta);
  ~ClienteEdoc();
  ClienteEdoc(const ClienteEdoc&) = delete;
  ClienteEdoc& operator=(const ClienteEdoc&) = delete;

  // The body of a 2xx answer to a GET of base + `caminho` (already URL-safe).
  std::string Get(const std::string& caminho);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cobranca::remessa
