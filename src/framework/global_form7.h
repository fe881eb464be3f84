// The root of the library's screens: a fixed dialog with a white tool bar
// across the top, Enter moving to the next field, and the provider-flag helpers
// the list screens use on their query's fields.
#pragma once

#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form.h"
#include "framework/form_builders.h"
#include "framework/menu.h"

namespace cobranca::framework {

class TCF_Global_Form7 : public TForm, public TopToolBar {
 public:
  explicit TCF_Global_Form7(TComponent* owner = nullptr, std::string component_name = "CF_Global_Form7");


  // Enter: in a data grid the next column (wrapping), elsewhere the next field.
  virtual void FormKeyPress(char32_t& key);

  // The named fields get exactly pfInUpdate, pfInWhere and pfInKey; every other
  // field loses pfInWhere.
  static void SetFlagKey(TDataSet& DataSet, const std::vector<std::string>& Keys);
  // The named fields get exactly `Flags` and are no longer required.
  static void SetFlagField(TDataSet& DataSet, const std::vector<std::string>& Field, TProviderFlags Flags);

 protected:
  // Binds "Localizar" and "Limpar Filtro" to the first filter panel the form
  // owns; false when it owns none.
  bool HookFilterPanel(TMenuItem& localizar, TMenuItem& limpar_filtro);
};

}  // namespace cobranca::framework
