#include "library/export_table.h"

namespace cobranca::library {

const std::vector<LayoutExport>& LayoutExports() {
  static const std::vector<LayoutExport> table = {
#define COBRANCA_GERADOR(name) {#name, ExportKind::Generator},
#define COBRANCA_IMPORTADOR(name) {#name, ExportKind::Importer},
#include "library/exports.inc"
#undef COBRANCA_GERADOR
#undef COBRANCA_IMPORTADOR
  };
  return table;
}

const LayoutExport* FindLayoutExport(const std::string& name) {
  for (const LayoutExport& e : LayoutExports())
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace cobranca::library
