/*
 * Handles only Enter. A focused grid moves its selected column on, wrapping from last to first (of
 * 4 columns, index 3 becomes 0), and keeps the key. Anywhere else the key is cleared and focus
 * moves on.
 */
#include "framework/enter_key.h"

#include "framework/db_grid.h"
#include "framework/edit.h"

namespace cobranca::framework {

void EnterMovesOn(TForm& form, char32_t& key, bool memo_keeps_enter) {
  if (key != chr::Enter) return;
  TWinControl* focused = form.ActiveControl();
  if (memo_keeps_enter && dynamic_cast<TMemo*>(focused)) return;
  if (auto* grid = dynamic_cast<TDBGrid*>(focused)) {
    int count = static_cast<int>(grid->columns.size());
    grid->selected_index = grid->selected_index < count - 1 ? grid->selected_index + 1 : 0;
    return;
  }
  key = 0;
  form.SelectNext(focused, true);
}

}  // namespace cobranca::framework
