// Enter as the screens use it: in a plain data grid it moves to the next column
// (from the last back to the first), elsewhere it moves the focus on and never
// reaches the control.
#pragma once

#include "framework/form.h"

namespace cobranca::framework {

// The base forms' key-press handler for character 13. `memo_keeps_enter`: a
// focused memo receives Enter unchanged (it keeps its line breaks).
void EnterMovesOn(TForm& form, char32_t& key, bool memo_keeps_enter);

}  // namespace cobranca::framework
