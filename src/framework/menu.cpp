#include "framework/menu.h"

#include <algorithm>

namespace cobranca::framework {

void TMenuItem::Click() {
  if (enabled && OnClick) OnClick();
}

void TPopupMenu::Add(TMenuItem& item) {
  items_.push_back(&item);
  FreeNotification(&item);
}

TMenuItem* TPopupMenu::FindShortCut(TShortCut shortcut) const {
  if (!shortcut) return nullptr;
  for (TMenuItem* item : items_)
    if (item->shortcut == shortcut && item->enabled && !item->IsSeparator()) return item;
  return nullptr;
}

void TPopupMenu::Notification(TComponent* gone) {
  items_.erase(std::remove(items_.begin(), items_.end(), gone), items_.end());
}

}  // namespace cobranca::framework
