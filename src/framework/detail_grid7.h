// The detail screen of one record with a child grid: New (save and start a
// fresh record), Save (save and close) and Exit, and a menu for the child grid
// that the screen attaches where it wants it.
#pragma once

#include "framework/global_form7.h"

namespace cobranca::framework {

class TCF_DetailGrid7 : public TCF_Global_Form7 {
 public:
  explicit TCF_DetailGrid7(TComponent* owner = nullptr, std::string component_name = "CF_DetailGrid7");

  TSpeedButton B_Novo{this, "B_Novo"};
  TSpeedButton B_Grava{this, "B_Grava"};
  TToolButton Template_Separator2{this, "Template_Separator2"};
  TSpeedButton B_Sair{this, "B_Sair"};

  TPopupMenu Detail_PopupMenu{this, "Detail_PopupMenu"};
  TMenuItem Novo1{this, "Novo1"};
  TMenuItem Grava1{this, "Grava1"};
  TMenuItem N1{this, "N1"};
  TMenuItem Sair1{this, "Sair1"};
  TPopupMenu Child_PopupMenu{this, "Child_PopupMenu"};
  TMenuItem Adiciona1{this, "Adiciona1"};
  TMenuItem Modifica1{this, "Modifica1"};
  TMenuItem Exclui1{this, "Exclui1"};

  // Runs the form's show handler again: a detail screen starts a fresh record there.
  virtual void B_NovoClick();
  void B_Novo2Click() { B_Novo.Click(); }
  void B_Grava2Click() { B_Grava.Click(); }
  virtual void B_SairClick();
};

}  // namespace cobranca::framework
