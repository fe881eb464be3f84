/*
 * Writes one batch's remittance file through the plug-in. The plug-in is loaded and connected with
 * the same CRLF connection text and company call the host uses. A Contexto then has the library
 * open a generation context for the batch, the layout index and the output file. The layout is
 * taken from --layout or from the context's configuration, and it is called only if the export
 * table lists it as a generator. The context is closed before LibExit, and a run that counted no
 * records is reported as an error.
 */
#include "remessa_command.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "library/export_table.h"
#include "plugin.h"
#include "text/encoding.h"

namespace cobranca::tool {

namespace {

// The plug-in's error of its last call, raised here.
void CheckLastError(const Plugin& plugin) {
  auto last = reinterpret_cast<const char* (*)()>(plugin.Find("cobranca_last_error"));
  if (!last) throw std::runtime_error("the library has no error export");
  if (const char* msg = last()) throw std::runtime_error(msg);
}

// A generation context opened inside the plug-in, closed on every path.
class Contexto {
 public:
  Contexto(const Plugin& plugin, double batch, int index, const std::string& file) : plugin_(plugin) {
    // The opener's result is checked through the error export rather than by testing the pointer
    // itself.
    auto abrir = reinterpret_cast<void* (*)(double, int, const char*)>(plugin.Find("cobranca_remessa_contexto_abrir"));
    if (!abrir) throw std::runtime_error("the library has no cobranca_remessa_contexto_abrir export");
    pointer_ = abrir(batch, index, file.c_str());
    CheckLastError(plugin);
  }
  ~Contexto() {
    auto fechar = reinterpret_cast<void (*)(void*)>(plugin_.Find("cobranca_remessa_contexto_fechar"));
    // A missing close export or a null context pointer leaves nothing to close.
    if (fechar && pointer_) fechar(pointer_);
  }
  Contexto(const Contexto&) = delete;
  Contexto& operator=(const Contexto&) = delete;

  void* pointer() const { return pointer_; }
  // The records the layout wrote, counted as it wrote them.
  long Records() const {
    auto registros = reinterpret_cast<long (*)(void*)>(plugin_.Find("cobranca_remessa_contexto_registros"));
    // Without the count export the count is 0, which RunRemessa then reports as writing no record.
    return registros ? registros(pointer_) : 0;
  }
  std::string ConfiguredLayout() const {
    auto layout = reinterpret_cast<const char* (*)(void*)>(plugin_.Find("cobranca_remessa_contexto_layout"));
    const char* name = layout ? layout(pointer_) : nullptr;
    return name ? name : "";
  }

 private:
  const Plugin& plugin_;
  void* pointer_ = nullptr;
};


}  // namespace

CLI::App* AddRemessaCommand(CLI::App& app, RemessaOptions& o) {
  CLI::App* cmd = app.add_subcommand("remessa", "write a batch's remittance file through the library's layout export");
  cmd->add_option("--db", o.database, "database file")->required();
  // CLI11 writes the parsed values into o, so o must outlive the parse and RunRemessa.
  cmd->add_option("--batch", o.batch, "the batch (SEQUENCIAL_REMESSA)")->required();
  cmd->add_option("--out", o.output, "the file to write, - for standard output (an existing file is replaced "
                                     "only when the new one is whole)")->required();
  cmd->add_option("--layout", o.layout, "the layout export; default: the bank configuration's");
  cmd->add_option("--index", o.index, "layout index 0 CNAB240, 1 CNAB 400, 2 CNAB 444, 3 CNAB240 Autbank; "
                                      "default: the account's");
  cmd->add_option("--user", o.user, "database user");
  cmd->add_option("--company", o.company, "company code to select");
  return cmd;
}

void RunRemessa(const RemessaOptions& o, const std::string& user, const std::string& password) {
  Plugin plugin(DefaultPluginPath());
  plugin.DBSyncXE(text::Utf8ToCp1252("SERVER NAME=" + o.database + "\r\nUSER NAME=" + user + "\r\nPASSWORD=" +
                                     password + "\r\nDEFAULT COMPANY=" +
                                     std::to_string(static_cast<long long>(o.company)) + "\r\n"));
  plugin.SetEmpresa(o.company);
  std::string name;
  long records = 0;
  {
    // "-" is mapped to /dev/stdout because the library is given a file path rather than a stream.
    Contexto contexto(plugin, o.batch, o.index, o.output == "-" ? "/dev/stdout" : o.output);
    // An explicit --layout takes the place of the one configured for the context.
    name = o.layout.empty() ? contexto.ConfiguredLayout() : o.layout;
    // Only a layout generator of the library, found by its exact name, is called.
    const library::LayoutExport* entry = library::FindLayoutExport(name);
    void* generator = entry && entry->kind == library::ExportKind::Generator ? plugin.Find(name) : nullptr;
    if (!generator) throw std::runtime_error("Não foi possível gerar o arquivo de remessa!");
    // The generator receives the opaque context pointer and writes the records itself. Its errors
    // surface only through the error export checked next.
    reinterpret_cast<void (*)(void*)>(generator)(contexto.pointer());
    CheckLastError(plugin);
    records = contexto.Records();
  }
  // LibExit comes after the scope closes, so the context is already closed when the library
  // session ends.
  plugin.LibExit();
  if (records <= 0) throw std::runtime_error(name + " wrote no record to " + o.output);
  // standard output may be the file itself
  std::cerr << "wrote " << o.output << ": " << records << " records (" << name << ")\n";
}

}  // namespace cobranca::tool
