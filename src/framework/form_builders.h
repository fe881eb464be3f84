// Small builders the base forms share: the white tool bar across the top, a
// flat caption button on it, a menu item with its short-cut.
#pragma once

#include <functional>
#include <string>

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/menu.h"

namespace cobranca::framework {

// The white tool bar across the top of the base forms: a 37-pixel panel holding
// a 5-pixel strip, the 30-pixel tool bar (buttons 26 x 70) and a bottom line.
// A form takes it as a base, so its panels and bar are members of the form itself.
struct TopToolBar {
  explicit TopToolBar(TForm* form);

  TPanel Panel_ToolBar;
  TPanel Panel_TopToolBar;
  TToolBar ToolBar1;
  TToolButton Template_Separator1;
  TPanel Panel_Separator_1;
  TBevel Bevel_Panel;
};

// A flat tool-bar button with an accelerated caption ("&Novo") and a hint.
void SetUpButton(TSpeedButton& button, TToolBar& bar, const std::string& caption, const std::string& hint,
                 bool show_hint, std::function<void()> on_click = nullptr);
void SetUpDivider(TToolButton& divider, TToolBar& bar);

// A menu item added to `menu`; the short-cut is written as menus show it.
void SetUpItem(TMenuItem& item, TPopupMenu& menu, const std::string& caption, const std::string& shortcut,
               std::function<void()> on_click = nullptr);
void SetUpSeparator(TMenuItem& item, TPopupMenu& menu);

}  // namespace cobranca::framework
