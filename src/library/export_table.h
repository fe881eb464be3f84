// The layout exports of the plug-in: every remittance generator and return
// importer, by the exact name the host and the bank configuration use.
#pragma once

#include <string>
#include <vector>

namespace cobranca::library {

enum class ExportKind { Generator, Importer };

struct LayoutExport {
  std::string name;
  ExportKind kind;
};

const std::vector<LayoutExport>& LayoutExports();

// The entry of a layout export by exact, case-sensitive name; null when the name is
// not a layout of the library (so a configured name can only ever reach a layout).
const LayoutExport* FindLayoutExport(const std::string& name);

}  // namespace cobranca::library
