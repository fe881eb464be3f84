/*
 * Fetches documents over HTTP with libcurl, from one base URL and with one fixed Cookie header.
 * The constructor sets up a single easy handle with the header list, an error buffer, a
 * size-capped write callback, timeouts, no proxy and no redirects. Each Get reuses that handle,
 * resets the shared body and error buffer, and performs the request. It turns a size overflow, a
 * timeout, a transport error or a non-2xx status into ErroEdoc. All calls on one object share the
 * handle and the buffers.
 */
#include "remessa/cliente_edoc.h"

#include <curl/curl.h>

#include <mutex>

namespace cobranca::remessa {

namespace {

struct Resposta {
  std::string corpo;
  size_t limite = 0;
  bool excedeu = false;
};

// For example, with a 10-byte limit, chunks of 6 and then 5 bytes make the second one exceed it,
// so the body keeps 6 bytes and excedeu is set.
size_t Recebe(char* dados, size_t tamanho, size_t quantos, void* destino) {
  auto* r = static_cast<Resposta*>(destino);
  const size_t n = tamanho * quantos;
  if (r->corpo.size() + n > r->limite) {
    r->excedeu = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  r->corpo.append(dados, n);
  return n;
}

}  // namespace

struct ClienteEdoc::Impl {
  struct FechaCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
  };
  struct FechaLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
  };
  std::unique_ptr<CURL, FechaCurl> curl;
  std::unique_ptr<curl_slist, FechaLista> cabecalhos;
  std::string url_base;
  Resposta resposta;
  char erro[CURL_ERROR_SIZE] = {};
};

ClienteEdoc::ClienteEdoc(std::string url_base, const std::string& cookie, size_t max_resposta)
    : impl_(std::make_unique<Impl>()) {
  // curl_global_init runs once per process, before the first easy handle is created.
  static std::once_flag iniciado;
  std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  impl_->url_base = std::move(url_base);
  impl_->resposta.limite = max_resposta;
  impl_->curl.reset(curl_easy_init());
  // The header list is built only when the handle exists. A null from either step gives the same
  // error, and the unique_ptrs free whatever was made.
  curl_slist* cabecalho = impl_->curl ? curl_slist_append(nullptr, ("Cookie: " + cookie).c_str()) : nullptr;
  if (!cabecalho) throw ErroEdoc("Não foi possível criar o cliente HTTP do gerenciador de documentos.");
  impl_->cabecalhos.reset(cabecalho);

  CURL* c = impl_->curl.get();
  // The header list and the error buffer live in Impl, so they stay valid for as long as the
  // handle does.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, impl_->cabecalhos.get());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, impl_->erro);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Recebe);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &impl_->resposta);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed, and only http and https URLs are accepted.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, kTimeoutMs);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  // straight to the manager, as the home platform's client goes: a proxy of the
  // environment would see the cookie
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c, CURLOPT_USERAGENT, "cobranca");
}

ClienteEdoc::~ClienteEdoc() = default;

std::string ClienteEdoc::Get(const std::string& caminho) {
  CURL* c = impl_->curl.get();
  const std::string url = impl_->url_base + caminho;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  impl_->resposta.corpo.clear();
  // The handle and buffers carry over from the previous call, so each Get starts from an empty
  // body and empty error text.
  impl_->resposta.excedeu = false;
  impl_->erro[0] = '\0';

  // Messages name the path only: the headers hold the password.
  const CURLcode rc = curl_easy_perform(c);
  // Checked before rc: the callback's return of 0 makes libcurl report a write error, which would
  // otherwise hide the size overflow.
  if (impl_->resposta.excedeu)
    throw ErroEdoc("A resposta do gerenciador de documentos em " + caminho + " excede o tamanho aceito (" +
                   std::to_string(impl_->resposta.limite) + " bytes).");
  if (rc == CURLE_OPERATION_TIMEDOUT)
    throw ErroEdoc("O gerenciador de documentos não respondeu dentro do tempo limite em " + caminho + ".");
  if (rc != CURLE_OK)
    throw ErroEdoc("Não foi possível comunicar com o gerenciador de documentos em " + caminho + ": " +
                   (impl_->erro[0] ? impl_->erro : curl_easy_strerror(rc)));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // Only a 2xx status is accepted; a 404 or a 500, for example, throws with that status.
  if (status < 200 || status > 299)
    throw ErroEdoc("O gerenciador de documentos respondeu com o status HTTP " + std::to_string(status) + " em " +
                   caminho + ".");
  // The body is moved out; the next Get clears whatever is left of it.
  return std::move(impl_->resposta.corpo);
}

}  // namespace cobranca::remessa
