#include "library/export_table.h"

#include <stdexcept>

namespace cobranca::library {

namespace {

LayoutExport& Row(std::vector<LayoutExport>& table, const std::string& name) {
  for (LayoutExport& e : table)
    if (e.name == name) return e;
  throw std::logic_error("export list: another entry of '" + name + "' before the name itself");
}

}  // namespace

const std::vector<LayoutExport>& LayoutExports() {
  static const std::vector<LayoutExport> table = [] {
    std::vector<LayoutExport> rows;
#define COBRANCA_GERADOR(name) rows.push_back({#name, ExportKind::Generator});
#define COBRANCA_IMPORTADOR(name) rows.push_back({#name, ExportKind::Importer});
#define COBRANCA_OUTRA_ENTRADA(name) ++Row(rows, #name).entries;
#include "library/exports.inc"
#undef COBRANCA_GERADOR
#undef COBRANCA_IMPORTADOR
    return rows;
  }();
  return table;
}

const LayoutExport* FindLayoutExport(const std::string& name) {
  for (const LayoutExport& e : LayoutExports())
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace cobranca::library
