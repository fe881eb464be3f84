/*
 * Builds a window with a close button and a popup menu. Its find and clear-filter items are shown
 * only when creating the form hooks a filter panel.
 */
#include "framework/single_form7.h"

#include "framework/form_builders.h"

namespace cobranca::framework {

TCF_Single_Form7::TCF_Single_Form7(TComponent* owner, std::string component_name)
    : TCF_Global_Form7(owner, std::move(component_name)) {
  caption = "<coloque um título aqui>";
  SetUpButton(B_Sair, ToolBar1, "&Sair", "Fechar a janela", true, [this] { B_SairClick(); });
  popup_menu = &Main_PopupMenu;
  SetUpItem(Localizar, Main_PopupMenu, "Localizar", "F9");
  SetUpItem(LimparFiltro, Main_PopupMenu, "Limpar Filtro", "F10");
  SetUpSeparator(N1, Main_PopupMenu);
  // The menu's close item goes through B_Sair.Click rather than closing the window directly.
  SetUpItem(Sair1, Main_PopupMenu, "&Sair", "Ctrl+F4", [this] { Sair1Click(); });
  OnCreate = [this] { FormCreate(); };
}

void TCF_Single_Form7::FormCreate() {
  bool has_filter = LocalizaFiltro();
  Localizar.visible = has_filter;
  LimparFiltro.visible = has_filter;
}

void TCF_Single_Form7::B_SairClick() { Close(); }

}  // namespace cobranca::framework
