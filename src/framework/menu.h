// Pop-up menus and their items. An item's short-cut works while its menu
// belongs to the focused control or one of its parents (the form included).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/component.h"
#include "framework/keys.h"

namespace cobranca::framework {

// A list of glyphs; only their number matters here.
class TImageList : public TComponent {
 public:
  using TComponent::TComponent;
  int count = 0;
};

class TMenuItem : public TComponent {
 public:
  using TComponent::TComponent;

  std::string caption;  // "-" makes a separator
  std::string hint;
  TShortCut shortcut;
  bool enabled = true;
  bool visible = true;
  int image_index = -1;
  std::function<void()> OnClick;

  bool IsSeparator() const { return caption == "-"; }
  // Runs the handler when the item is enabled.
  void Click();
};

class TPopupMenu : public TComponent {
 public:
  using TComponent::TComponent;

  TImageList* images = nullptr;

  void Add(TMenuItem& item);
  const std::vector<TMenuItem*>& items() const { return items_; }
  TMenuItem* FindShortCut(TShortCut shortcut) const;

 protected:
  void Notification(TComponent* gone) override;

 private:
  std::vector<TMenuItem*> items_;
};

}  // namespace cobranca::framework
