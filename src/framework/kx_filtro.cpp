#include "framework/kx_filtro.h"

#include <stdexcept>
#include <typeinfo>

#include "framework/date_edit.h"
#include "framework/form.h"
#include "framework/num_edit.h"

namespace cobranca::framework {

TkxFiltro::TkxFiltro(TComponent* owner, std::string component_name)
    : TPanel(owner, std::move(component_name)),
      Panel(Own(std::make_unique<TPanel>(this, "Panel"))),
      Button(Own(std::make_unique<TSpeedButton>(this, "Button"))),
      BtnClear(Own(std::make_unique<TSpeedButton>(this, "BtnClear"))) {
  align = TAlign::Top;
  height = 50;
  Panel.SetParent(this);
  Panel.align = TAlign::Right;
  Panel.width = 29;
  Panel.bevel_inner = TBevelCut::Lowered;
  Panel.bevel_outer = TBevelCut::Raised;
  Button.SetParent(&Panel);
  Button.align = TAlign::Bottom;
  Button.glyph = "spdImagem";
  Button.show_hint = true;
  Button.OnClick = [this] { Param(); };
  BtnClear.SetParent(&Panel);
  BtnClear.align = TAlign::Bottom;
  BtnClear.glyph = "spdClear";
  BtnClear.hint = "Limpar Filtro";
  BtnClear.show_hint = true;
  BtnClear.OnClick = [this] { Clear(); };
}

void TkxFiltro::SetHintButton(const std::string& button_hint) {
  QuelvaniOptions.HintButton = button_hint;
  Button.hint = button_hint;
}

void TkxFiltro::Param() {
  TClientDataSet* table = QuelvaniOptions.MainTable;
  if (!table) throw std::runtime_error("Propriedade MainTable não Informada");
  if (OnParam) OnParam();
  table->Close();
  table->Open();
  if (table->IsEmpty() && QuelvaniOptions.ShowMessage) throw std::runtime_error(QuelvaniOptions.MsgNotFound);
}

void TkxFiltro::Clear() {
  if (QuelvaniOptions.MainTable) QuelvaniOptions.MainTable->Close();
  TComponent* form_owner = form();
  if (!form_owner) return;
  for (TComponent* c : form_owner->components()) {
    auto* control = dynamic_cast<TControl*>(c);
    if (!control || control->parent() != this) continue;
    const std::type_info& kind = typeid(*control);
    if (kind == typeid(TEdit) || kind == typeid(TNumEdit)) static_cast<TCustomEdit*>(control)->SetText("");
    else if (auto* date = dynamic_cast<TcxDateEdit*>(control)) date->Clear();
    else if (kind == typeid(TComboBox)) static_cast<TComboBox*>(control)->item_index = 0;
  }
}

}  // namespace cobranca::framework
