// A plain window with a close button and the filter menu items.
#pragma once

#include "framework/global_form7.h"

namespace cobranca::framework {

class TCF_Single_Form7 : public TCF_Global_Form7 {
 public:
  explicit TCF_Single_Form7(TComponent* owner = nullptr, std::string component_name = "CF_Single_Form7");

  TSpeedButton B_Sair{this, "B_Sair"};
  TPopupMenu Main_PopupMenu{this, "Main_PopupMenu"};
  TMenuItem Localizar{this, "Localizar"};
  TMenuItem LimparFiltro{this, "LimparFiltro"};
  TMenuItem N1{this, "N1"};
  TMenuItem Sair1{this, "Sair1"};

  // "Localizar" and "Limpar Filtro" show only when the form has a filter panel.
  virtual void FormCreate();
  bool LocalizaFiltro() { return HookFilterPanel(Localizar, LimparFiltro); }
  virtual void B_SairClick();
  void Sair1Click() { B_Sair.Click(); }
};

}  // namespace cobranca::framework
