#include "library/export_table.h"

namespace cobranca::library {

const std::vector<LayoutExport>& LayoutExports() {
  static const std::vector<LayoutExport> table = {
      // generators and importers are added here as their layouts are written
  };
  return table;
}

const LayoutExport* FindLayoutExport(const std::string& name) {
  for (const LayoutExport& e : LayoutExports())
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace cobranca::library
