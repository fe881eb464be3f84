// A numeric edit with a fixed number of decimals: while focused it holds the
// value as plain text ("1234,50"); left, it shows it with thousands separators.
// Keys are filtered so the text stays a number, "-" toggles the sign, and the
// range is checked when the edit is left.
#pragma once

#include <functional>
#include <string>

#include "framework/edit.h"

namespace cobranca::framework {

class TNumEdit : public TCustomEdit {
 public:
  explicit TNumEdit(TComponent* owner = nullptr, std::string component_name = {});

  int Decimals = 2;
  TAlignment Alignment = TAlignment::RightJustify;
  bool ShowSeparator = true;
  double MinValue = 0;  // both 0: no range
  double MaxValue = 0;
  std::function<void()> OnOutOfRange;

  // The digits of the text and its first decimal separator; negative when the
  // text starts with "-"; 0 for an empty text.
  double Value() const;
  void SetValue(double v);
  // What the edit shows when it does not have the focus.
  std::string DisplayText() const;
  // The colour of the painted text.
  TColor TextColor() const { return EnabledInChain() ? font.color : clGrayText; }

  void KeyPress(char32_t& key) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  char Separator() const;
  std::string PlainText(double v) const;
};

}  // namespace cobranca::framework
