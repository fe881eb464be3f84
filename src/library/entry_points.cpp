#include "library/entry_points.h"

#include <dlfcn.h>

#include <stdexcept>

#include "db/query.h"
#include "framework/pesquisa_global7.h"
#include "library/gera_arquivo_remessa.h"
#include "plugboleto/configuracao.h"
#include "plugboleto/remessa_plugboleto.h"
#include "session/global_library.h"
#include "text/encoding.h"
#include "text/format_settings.h"

namespace cobranca::library {

namespace {

LibraryState g_state = LibraryState::Unloaded;
int g_control_pack = 0;
const void* g_anchor = nullptr;

}  // namespace

LibraryState State() { return g_state; }
int ControlPackReferences() { return g_control_pack; }

void LoadLibrary() {
  ++g_control_pack;
  session::Global_Library = std::make_unique<session::TGlobal_Library>();
  framework::CreatePesquisaGlobal7();
  remessa::InstalaDriverGeracao(GeraArquivoRemessa, plugboleto::LePastaHost);
  remessa::InstalaAssistentePlugBoleto(plugboleto::AbreAssistentePlugBoleto);
  text::DefaultFormatSettings().short_date_format = "dd/mm/yyyy";
  g_state = LibraryState::Loaded;
}

std::map<std::string, std::string, db::CaseInsensitiveLess> ParseConnectionText(std::string_view text) {
  std::map<std::string, std::string, db::CaseInsensitiveLess> values;
  size_t i = 0;
  while (i <= text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(i, end - i);
    size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      std::string name(line.substr(0, eq));
      if (!values.count(name)) values[name] = std::string(line.substr(eq + 1));
    }
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    i = end + 1;
  }
  return values;
}

void DBSyncXE(std::string_view ansi_text) {
  if (g_state == LibraryState::Released || !session::Global_Library)
    throw std::runtime_error("DBSyncXE: the library was released by LibExit");
  auto values = ParseConnectionText(text::Cp1252ToUtf8(ansi_text));
  auto get = [&](const char* name) {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  };
  db::Connection& conn = session::Global_Library->DBXConnection;
  conn.Close();
  conn.params().database = get("SERVER NAME");
  conn.params().user_name = get("USER NAME");
  conn.params().password = get("PASSWORD");
  conn.params().extra["DEFAULT COMPANY"] = get("DEFAULT COMPANY");
  g_state = LibraryState::Loaded;
  conn.Open();
  g_state = LibraryState::Connected;
}

void SetEmpresa(double company) {
  db::Query q(session::Session(), "BEGIN KORAX.PKG_KORAX.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa").SetFloat(company);
  q.ExecSQL();
}

void LibExit() {
  framework::FreePesquisaGlobal7();
  std::unique_ptr<session::TGlobal_Library> session = std::move(session::Global_Library);
  session.reset();
  if (g_state != LibraryState::Released && g_control_pack > 0) --g_control_pack;
  g_state = LibraryState::Released;
}

void SetExportAnchor(const void* anchor) { g_anchor = anchor; }

void* FindOwnExport(const std::string& name) {
  if (!g_anchor) return nullptr;
  Dl_info info{};
  if (!dladdr(g_anchor, &info) || !info.dli_fname) return nullptr;
  void* self = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (!self) return nullptr;
  void* sym = dlsym(self, name.c_str());
  dlclose(self);
  return sym;
}

}  // namespace cobranca::library
