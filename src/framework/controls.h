// The few control properties the non-visual code reads. The screens' full control
// model grows from these.
#pragma once

#include <string>
#include <vector>

namespace cobranca::framework {

struct TRadioGroup {
  std::string caption;
  std::vector<std::string> items;
  int item_index = -1;
};

}  // namespace cobranca::framework
