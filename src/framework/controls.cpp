/*
 * Gives the standard controls their behaviour beyond plain handlers: buttons set the form's modal
 * result, user clicks change check boxes and radio buttons first, and list controls check indexes.
 */
#include "framework/controls.h"

#include "framework/form.h"

namespace cobranca::framework {

void TButton::Click() {
  // The modal result is set before the handler, so OnClick runs with it already in place.
  if (TForm* f = form(); f && modal_result != ModalResult::None) f->set_modal_result(modal_result);
  TWinControl::Click();
}

void TCheckBox::UserClick() {
  checked = !checked;
  Click();
}

void TRadioButton::SetChecked(bool value) {
  checked_ = value;
  if (!value || !parent()) return;
  // Only radio buttons under the same parent are unchecked, directly through checked_, so none of
  // their click handlers run.
  for (TControl* c : parent()->controls())
    if (auto* other = dynamic_cast<TRadioButton*>(c); other && other != this) other->checked_ = false;
}

void TRadioButton::UserClick() {
  SetChecked(true);
  Click();
}

void TRadioGroup::Choose(int index) {
  // -1 clears the choice. Any index outside -1..size-1 is ignored, and no handler runs.
  if (index < -1 || index >= static_cast<int>(items.size())) return;
  item_index = index;
  Click();
}

std::string TComboBox::text() const {
  if (item_index < 0 || item_index >= static_cast<int>(items.size())) return {};
  return items[static_cast<size_t>(item_index)];
}

void TComboBox::Choose(int index) {
  if (index < -1 || index >= static_cast<int>(items.size())) return;
  item_index = index;
  if (OnChange) OnChange();
}

int TComboBox::IndexOf(const std::string& entry) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == entry) return static_cast<int>(i);
  return -1;
}

}  // namespace cobranca::framework
