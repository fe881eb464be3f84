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
  // The entries of the host's export table that reach this routine: one, or
  // more for a name the host's table lists under several ordinals (fibrav4).
  int entries = 1;
};

// One row per exported name, in the order of the export list.
const std::vector<LayoutExport>& LayoutExports();

// The entry of a layout export by exact, case-sensitive name; null when the name is
// not a layout of the library (so a configured name can only ever reach a layout).
const LayoutExport* FindLayoutExport(const std::string& name);

}  // namespace cobranca::library
