/*
 * Builds the detail screen's tool bar and pop-up menus. New and Exit call their handlers, and the
 * New and Save menu items click the matching buttons. The Save button and the child-grid items get
 * captions, hints and short-cuts here but no handler.
 */
#include "framework/detail_grid7.h"

#include "framework/form_builders.h"

namespace cobranca::framework {

TCF_DetailGrid7::TCF_DetailGrid7(TComponent* owner, std::string component_name)
    : TCF_Global_Form7(owner, std::move(component_name)) {
  border_icons = biSystemMenu | biMinimize;
  SetUpButton(B_Novo, ToolBar1, "&Novo", "Gravar e inserir um registro", true, [this] { B_NovoClick(); });
  SetUpButton(B_Grava, ToolBar1, "&Grava", "Gravar e fechar a tela", true);
  SetUpDivider(Template_Separator2, ToolBar1);
  SetUpButton(B_Sair, ToolBar1, "&Sair", "Fechar a janela", true, [this] { B_SairClick(); });

  // Only the detail menu becomes the form's pop-up; the child-grid menu is built but not attached
  // here.
  popup_menu = &Detail_PopupMenu;
  SetUpItem(Novo1, Detail_PopupMenu, "&Novo", "Ins", [this] { B_Novo2Click(); });
  SetUpItem(Grava1, Detail_PopupMenu, "&Grava", "Ctrl+S", [this] { B_Grava2Click(); });
  SetUpSeparator(N1, Detail_PopupMenu);
  SetUpItem(Sair1, Detail_PopupMenu, "&Sair", "Ctrl+F4");
  SetUpItem(Adiciona1, Child_PopupMenu, "&Adiciona", "Ctrl+Ins");
  SetUpItem(Modifica1, Child_PopupMenu, "&Modifica", "Ctrl+Enter");
  SetUpItem(Exclui1, Child_PopupMenu, "&Exclui", "Ctrl+Del");
}

void TCF_DetailGrid7::B_NovoClick() {
  // A form without a show handler skips the call, so New then does nothing.
  if (OnShow) OnShow();
}

void TCF_DetailGrid7::B_SairClick() { Close(); }

}  // namespace cobranca::framework
