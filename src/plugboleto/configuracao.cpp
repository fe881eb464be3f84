#include "plugboleto/configuracao.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "plugboleto/arquivos.h"
#include "plugboleto/erro.h"
#include "session/global_library.h"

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

}  // namespace

ConfiguracaoPlugBoleto LeConfiguracaoPlugBoleto() {
  ConfiguracaoPlugBoleto c;
  if (auto url = Le(kSettingUrl); url && !url->empty()) c.url = *url;
  while (!c.url.empty() && c.url.back() == '/') c.url.pop_back();
  if (c.url.rfind("https://", 0) != 0 && c.url.rfind("http://", 0) != 0)
    throw ErroPlugBoleto(std::string("A configuração '") + kSettingUrl +
                         "' do PlugBoleto deve começar por https:// ou http://.");
  c.cnpj_sh = Obrigatoria(kSettingCnpjSh);
  c.token = Obrigatoria(kSettingToken);
  c.cnpj_cedente = Obrigatoria(kSettingCnpjCedente);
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
