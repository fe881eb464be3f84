#include "library/inspect.h"

namespace cobranca::library {

const std::vector<PositionTables>& AllPositionTables() {
  static const std::vector<PositionTables> all = [] {
    std::vector<PositionTables> v;
    for (const LayoutExport& e : LayoutExports()) v.push_back({e.name, e.kind, {}});
    return v;
  }();
  return all;
}

}  // namespace cobranca::library
