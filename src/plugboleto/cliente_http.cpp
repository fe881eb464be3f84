#include "plugboleto/cliente_http.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

#include "plugboleto/erro.h"

namespace cobranca::plugboleto {

namespace {

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void InicializaCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Acumula(char* data, size_t size, size_t count, void* userdata) {
  auto* corpo = static_cast<std::string*>(userdata);
  size_t n = size * count;
  if (corpo->size() + n > ClienteHTTP::kMaxResposta) return 0;  // ends the transfer with a write error
  corpo->append(data, n);
  return n;
}

// The loopback addresses are never proxied; the environment's own exceptions still hold.
std::string SemProxy() {
  std::string lista = "localhost,127.0.0.1,::1";
  for (const char* var : {"no_proxy", "NO_PROXY"})
    if (const char* v = std::getenv(var); v && *v) {
      lista += ",";
      lista += v;
      break;
    }
  return lista;
}

}  // namespace

struct ClienteHTTP::Impl {
  std::unique_ptr<CURL, CurlDeleter> curl;
  std::unique_ptr<curl_slist, SlistDeleter> cabecalhos;
  std::string sem_proxy;
  char erro[CURL_ERROR_SIZE] = {};
  std::string resposta;
  long timeout_ms = 0;
};

ClienteHTTP::ClienteHTTP(const ConfiguracaoPlugBoleto& config) : impl_(std::make_unique<Impl>()), url_base_(config.url) {
  InicializaCurl();
  impl_->curl.reset(curl_easy_init());
  if (!impl_->curl) throw ErroConexaoHTTP("Não foi possível criar o cliente HTTP do PlugBoleto.");
  impl_->timeout_ms = config.timeout_ms;

  curl_slist* lista = nullptr;
  auto adiciona = [&](const std::string& linha) {
    curl_slist* nova = curl_slist_append(lista, linha.c_str());
    if (!nova) {
      curl_slist_free_all(lista);
      throw ErroConexaoHTTP("Não foi possível criar o cliente HTTP do PlugBoleto.");
    }
    lista = nova;
  };
  adiciona("Content-Type: application/json");
  adiciona("Accept: application/json");
  adiciona("Expect:");  // no 100-continue round trip before a large body
  adiciona("cnpj-sh: " + config.cnpj_sh);
  adiciona("token-sh: " + config.token);
  adiciona("cnpj-cedente: " + config.cnpj_cedente);
  impl_->cabecalhos.reset(lista);
  impl_->sem_proxy = SemProxy();

  CURL* c = impl_->curl.get();
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, impl_->cabecalhos.get());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, impl_->erro);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Acumula);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &impl_->resposta);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_NOPROXY, impl_->sem_proxy.c_str());
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, config.timeout_ms);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, config.connect_timeout_ms);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "cobranca");
}

ClienteHTTP::~ClienteHTTP() = default;

std::string ClienteHTTP::Get(const std::string& caminho) {
  curl_easy_setopt(impl_->curl.get(), CURLOPT_HTTPGET, 1L);
  return Executa(caminho);
}

std::string ClienteHTTP::Post(const std::string& caminho, const std::string& corpo) {
  CURL* c = impl_->curl.get();
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo.size()));
  curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, corpo.data());
  return Executa(caminho);
}

std::string ClienteHTTP::Executa(const std::string& caminho) {
  CURL* c = impl_->curl.get();
  std::string url = url_base_ + caminho;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  impl_->resposta.clear();
  impl_->erro[0] = '\0';

  // Messages name the path, never the base address's credentials or the headers.
  CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    std::string detalhe = impl_->erro[0] ? impl_->erro : curl_easy_strerror(rc);
    switch (rc) {
      case CURLE_OPERATION_TIMEDOUT:
        throw ErroConexaoHTTP("O PlugBoleto não respondeu dentro do tempo limite (" +
                              std::to_string(impl_->timeout_ms) + " ms) em " + caminho + ".");
      case CURLE_WRITE_ERROR:
        throw ErroConexaoHTTP("A resposta do PlugBoleto em " + caminho + " excede o tamanho aceito.");
      default:
        throw ErroConexaoHTTP("Não foi possível comunicar com o PlugBoleto em " + caminho + ": " + detalhe);
    }
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299)
    throw ErroProtocoloHTTP(status, "O PlugBoleto respondeu com o status HTTP " + std::to_string(status) + " em " +
                                        caminho + ".");
  return std::move(impl_->resposta);
}

std::string CodificaUrl(std::string_view parte) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : parte) {
    bool livre = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
                 ch == '.' || ch == '_' || ch == '~';
    if (livre) {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += hex[ch >> 4];
      out += hex[ch & 15];
    }
  }
  return out;
}

}  // namespace cobranca::plugboleto
