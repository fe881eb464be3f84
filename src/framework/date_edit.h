// A date edit: text typed as dd/mm/yyyy, read back as a day number, or empty.
#pragma once

#include <optional>
#include <string>

#include "framework/edit.h"

namespace cobranca::framework {

class TcxDateEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;

  // The date typed, or nullopt when the text is empty or not a date.
  std::optional<double> Date() const;
  void SetDate(double day_number);
  void Clear() { SetText(""); }
};

}  // namespace cobranca::framework
