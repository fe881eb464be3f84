#include "plugboleto/configuracao.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <strings.h>

#include <cctype>
#include <memory>
#include <charconv>
#include <optional>
#include <string_view>

#include "plugboleto/arquivos.h"
#include "plugboleto/erro.h"
#include "session/global_library.h"
#include "text/inscricao.h"

namespace cobranca::plugboleto {

namespace {

std::optional<std::string> Le(const char* name) {
  if (!session::Global_Library) throw ErroPlugBoleto("A sessão da biblioteca não está aberta.");
  auto value = session::Global_Library->settings.Get(name, session::Global_Library->DBXConnection.params().database);
  if (!value) return std::nullopt;
  std::string_view t = *value;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  std::string v(t);
  // The values travel in request headers: a line break would start a header of its own.
  for (unsigned char c : v)
    if (c < 0x20 || c == 0x7f)
      throw ErroPlugBoleto(std::string("A configuração '") + name + "' do PlugBoleto contém caracteres inválidos.");
  return v;
}

std::string Obrigatoria(const char* name) {
  auto v = Le(name);
  if (!v || v->empty())
    throw ErroPlugBoleto(std::string("A configuração '") + name + "' do PlugBoleto não foi informada.");
  return *v;
}

long Milissegundos(const char* name, long padrao, long minimo) {
  auto v = Le(name);
  if (!v || v->empty()) return padrao;
  long ms = 0;
  auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), ms);
  if (ec != std::errc() || end != v->data() + v->size() || ms < minimo)
    throw ErroPlugBoleto(std::string("A configuração '") + name + "' do PlugBoleto deve ser um número de milissegundos de " +
                         std::to_string(minimo) + " em diante.");
  return ms;
}

// Whether the address's host is this machine (localhost, 127.0.0.0/8, ::1), read
// by the same parser the HTTP client connects with.
bool HostLocal(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  char* parte = nullptr;
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      curl_url_get(u.get(), CURLUPART_HOST, &parte, 0) != CURLUE_OK)
    return false;
  std::string host(parte);
  curl_free(parte);
  if (strcasecmp(host.c_str(), "localhost") == 0) return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (host.size() > 2 && host.front() == '[' && host.back() == ']' &&
      inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6) == 1)
    return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

}  // namespace

ConfiguracaoPlugBoleto LeConfiguracaoPlugBoleto() {
  ConfiguracaoPlugBoleto c;
  if (auto url = Le(kSettingUrl); url && !url->empty()) c.url = *url;
  while (!c.url.empty() && c.url.back() == '/') c.url.pop_back();
  // The token travels in a header: in clear only to this machine.
  bool http_local = c.url.rfind("http://", 0) == 0 && HostLocal(c.url);
  if (c.url.rfind("https://", 0) != 0 && !http_local)
    throw ErroPlugBoleto(std::string("A configuração '") + kSettingUrl +
                         "' do PlugBoleto deve começar por https:// (http:// só é aceito para este computador: "
                         "localhost, 127.0.0.0/8 ou ::1).");
  // The CNPJs as the service reads them: no punctuation, an alphanumeric one's letters in upper case.
  c.cnpj_sh = text::NormalizaInscricao(Obrigatoria(kSettingCnpjSh));
  c.token = Obrigatoria(kSettingToken);
  c.cnpj_cedente = text::NormalizaInscricao(Obrigatoria(kSettingCnpjCedente));
  // A time-out of 0 would mean "wait for ever" to the HTTP library: refused.
  c.timeout_ms = Milissegundos(kSettingTimeoutMs, c.timeout_ms, 1);
  c.connect_timeout_ms = Milissegundos(kSettingConnectTimeoutMs, c.connect_timeout_ms, 1);
  c.espera_baixa_ms = Milissegundos(kSettingEsperaBaixaMs, c.espera_baixa_ms, 0);
  c.espera_alteracao_ms = Milissegundos(kSettingEsperaAlteracaoMs, c.espera_alteracao_ms, 0);
  return c;
}

std::string LePastaHost() {
  auto pasta = Le(kSettingPastaHost);
  if (pasta && !pasta->empty()) return *pasta;
  return PastaDoPrograma();
}

}  // namespace cobranca::plugboleto
