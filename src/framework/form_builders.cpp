/*
 * Builds the white tool bar shared by the base forms, and sets up tool-bar buttons, dividers and
 * pop-up menu items. The TopToolBar constructor parents each member and sets its look; each SetUp
 * function parents or adds the item it is given and copies the settings into it.
 */
#include "framework/form_builders.h"

namespace cobranca::framework {

TopToolBar::TopToolBar(TForm* form)
    : Panel_ToolBar(form, "Panel_ToolBar"),
      Panel_TopToolBar(form, "Panel_TopToolBar"),
      ToolBar1(form, "ToolBar1"),
      Template_Separator1(form, "Template_Separator1"),
      Panel_Separator_1(form, "Panel_Separator_1"),
      Bevel_Panel(form, "Bevel_Panel") {
  // Parent chain: the outer panel sits on the form, the strip, bar and bottom line on the panel,
  // and the separators on the bar. Top-aligned children stack in the order they are parented.
  Panel_ToolBar.SetParent(form);
  Panel_ToolBar.align = TAlign::Top;
  Panel_ToolBar.color = clWhite;
  Panel_ToolBar.bevel_outer = TBevelCut::None;
  Panel_ToolBar.height = 37;
  Panel_TopToolBar.SetParent(&Panel_ToolBar);
  Panel_TopToolBar.align = TAlign::Top;
  Panel_TopToolBar.color = clWhite;
  Panel_TopToolBar.bevel_outer = TBevelCut::None;
  Panel_TopToolBar.height = 5;
  ToolBar1.SetParent(&Panel_ToolBar);
  ToolBar1.align = TAlign::Top;
  ToolBar1.color = clWhite;
  ToolBar1.height = 30;
  ToolBar1.button_height = 26;
  ToolBar1.button_width = 70;
  Template_Separator1.SetParent(&ToolBar1);
  Template_Separator1.style = TToolButtonStyle::Separator;
  Panel_Separator_1.SetParent(&ToolBar1);
  Panel_Separator_1.width = 1;
  Panel_Separator_1.bevel_outer = TBevelCut::None;
  Bevel_Panel.SetParent(&Panel_ToolBar);
  Bevel_Panel.align = TAlign::Bottom;
  Bevel_Panel.shape = TBevelShape::BottomLine;
  Bevel_Panel.height = 3;
}

void SetUpButton(TSpeedButton& button, TToolBar& bar, const std::string& caption, const std::string& hint,
                 bool show_hint, std::function<void()> on_click) {
  button.SetParent(&bar);
  button.flat = true;
  button.caption = caption;
  button.hint = hint;
  button.show_hint = show_hint;
  // The size is copied from the bar at the time of the call, so the bar's button size must be set
  // first; later changes to the bar do not resize the button.
  button.width = bar.button_width;
  button.height = bar.button_height;
  // An empty handler leaves any OnClick already on the button in place.
  if (on_click) button.OnClick = std::move(on_click);
}

void SetUpDivider(TToolButton& divider, TToolBar& bar) {
  divider.SetParent(&bar);
  divider.style = TToolButtonStyle::Divider;
}

void SetUpItem(TMenuItem& item, TPopupMenu& menu, const std::string& caption, const std::string& shortcut,
               std::function<void()> on_click) {
  item.caption = caption;
  // TextToShortCut throws std::invalid_argument for an unknown text, and an empty text gives no
  // short-cut.
  item.shortcut = TextToShortCut(shortcut);
  if (on_click) item.OnClick = std::move(on_click);
  menu.Add(item);
}

void SetUpSeparator(TMenuItem& item, TPopupMenu& menu) {
  // A single dash is the caption that makes the item a separator.
  item.caption.assign(1, '-');
  menu.Add(item);
}

}  // namespace cobranca::framework
