/*
 * The base screen form sets the fixed dialog look and key preview, so FormKeyPress sees every
 * character before the focused control. Static helpers set the provider flags of a dataset's
 * fields by case-insensitive name. A hook copies the handlers of the form's first filter panel
 * onto two menu items.
 */
#include "framework/global_form7.h"

#include <algorithm>
#include <strings.h>

#include "framework/enter_key.h"
#include "framework/form_builders.h"
#include "framework/kx_filtro.h"

namespace cobranca::framework {

namespace {

bool Named(const std::vector<std::string>& names, const std::string& field) {
  // POSIX strcasecmp folds ASCII case, so "codigo" matches a field named "CODIGO".
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return strcasecmp(n.c_str(), field.c_str()) == 0; });
}

}  // namespace

TCF_Global_Form7::TCF_Global_Form7(TComponent* owner, std::string component_name)
    : TForm(owner, std::move(component_name)), TopToolBar(this) {
  caption = "<Inserir um Título>";
  border_style = TBorderStyle::Single;
  position = TPosition::ScreenCenter;
  key_preview = true;
  client_width = 615;
  client_height = 335;
  // With key_preview set, this handler runs for each typed character before the focused control
  // does.
  OnKeyPress = [this](char32_t& key) { FormKeyPress(key); };
}

void TCF_Global_Form7::FormKeyPress(char32_t& key) { EnterMovesOn(*this, key, false); }

void TCF_Global_Form7::SetFlagKey(TDataSet& DataSet, const std::vector<std::string>& Keys) {
  for (size_t i = 0; i < DataSet.FieldCount(); ++i) {
    TField& f = DataSet.Fields(i);
    // Key fields have all their flags replaced; other fields only lose pfInWhere and keep the
    // rest.
    if (Named(Keys, f.name())) f.provider_flags = pfInUpdate | pfInWhere | pfInKey;
    else f.provider_flags &= ~pfInWhere;
  }
}

void TCF_Global_Form7::SetFlagField(TDataSet& DataSet, const std::vector<std::string>& Field, TProviderFlags Flags) {
  for (size_t i = 0; i < DataSet.FieldCount(); ++i) {
    TField& f = DataSet.Fields(i);
    if (!Named(Field, f.name())) continue;
    f.provider_flags = Flags;
    f.required = false;
  }
}

bool TCF_Global_Form7::HookFilterPanel(TMenuItem& localizar, TMenuItem& limpar_filtro) {
  for (TComponent* c : components())
    if (auto* filtro = dynamic_cast<TkxFiltro*>(c)) {
      // The panel's current handlers are copied, so later changes to its buttons do not reach the
      // menu items.
      limpar_filtro.OnClick = filtro->BtnClear.OnClick;
      localizar.OnClick = filtro->Button.OnClick;
      return true;
    }
  return false;
}

}  // namespace cobranca::framework
