#include "layouts/catalog.h"
#include "library/field_reader.h"
#include "retorno/importadores.h"

namespace cobranca::library {

namespace {

void AddLayout(const LayoutExport& e, std::vector<PositionTables>& out) {
  const layouts::Layout* layout = layouts::FindLayout(e.name);
  if (!layout) return;
  out.push_back({e.name, e.kind, layout->Describe()});
  // A bank's own form of a shared layout reads as a layout of its own, so
  // that a file is recognised as the bank's.
  for (const layouts::Layout::Alternative& a : layout->Alternatives())
    out.push_back({e.name + " (" + a.label + ")", e.kind, a.layout->Describe()});
}

}  // namespace

const std::vector<PositionTables>& AllPositionTables() {
  static const std::vector<PositionTables> all = [] {
    std::vector<PositionTables> v;
    for (const LayoutExport& e : LayoutExports()) {
      if (e.kind == ExportKind::Generator) AddLayout(e, v);
      else v.push_back({e.name, e.kind, retorno::DescreveImportador(e.name)});
    }
    return v;
  }();
  return all;
}

}  // namespace cobranca::library
