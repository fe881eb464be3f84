/*
 * Sets up the parameter dialog as a fixed-size, centered form whose OK and Cancel buttons have no
 * hints. Key preview is on, so the form's key-press handler sees Enter before the focused control
 * and can move the focus on.
 */
#include "framework/filter_form.h"

#include "framework/enter_key.h"
#include "framework/form_builders.h"

namespace cobranca::framework {

TFilter::TFilter(TComponent* owner, std::string component_name)
    : TForm(owner, std::move(component_name)), TopToolBar(this) {
  caption = "Filter";
  border_style = TBorderStyle::Single;
  position = TPosition::ScreenCenter;
  key_preview = true;
  SetUpButton(B_OK, ToolBar1, "&OK", "", false, [this] { B_OKClick(); });
  SetUpButton(B_Cancela, ToolBar1, "&Cancela", "", false, [this] { B_CancelaClick(); });
  OnKeyPress = [this](char32_t& key) { FormKeyPress(key); };
}

void TFilter::FormKeyPress(char32_t& key) { EnterMovesOn(*this, key, true); }

}  // namespace cobranca::framework
