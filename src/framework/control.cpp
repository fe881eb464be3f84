/*
 * Keeps the parent-child tree of controls. SetParent moves a control between child lists, and the
 * visibility, enabled and form lookups walk up that chain. Window controls number their tab order
 * on insertion and route focus through their form.
 */
#include "framework/control.h"

#include <algorithm>

#include "framework/form.h"

namespace cobranca::framework {

TControl::TControl(TComponent* owner, std::string component_name) : TComponent(owner, std::move(component_name)) {}

TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) {
    // Only a window control with no tab order yet gets one: the count of window siblings already
    // present. Example: the third window child gets 2.
    if (auto* win = dynamic_cast<TWinControl*>(this); win && win->tab_order < 0) {
      int n = 0;
      for (TControl* c : parent_->children_)
        if (dynamic_cast<TWinControl*>(c)) ++n;
      win->tab_order = n;
    }
    parent_->children_.push_back(this);
  }
}

TForm* TControl::form() const {
  // The control itself is checked first, so a form's form() is itself.
  for (const TControl* c = this; c; c = c->parent_)
    if (auto* f = dynamic_cast<TForm*>(const_cast<TControl*>(c))) return f;
  return nullptr;
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible) return false;
  return true;
}

bool TControl::EnabledInChain() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled) return false;
  return true;
}

void TControl::Click() {
  if (OnClick) OnClick();
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick();
}

TWinControl::TWinControl(TComponent* owner, std::string component_name)
    : TControl(owner, std::move(component_name)) {}

TWinControl::~TWinControl() {
  // Children are detached, not freed. Clearing their parent_ keeps their own destructors away from
  // this list.
  for (TControl* c : children_) c->parent_ = nullptr;
  children_.clear();
  // This runs before ~TControl clears the parent, so form() can still walk up to the form.
  if (TForm* f = form()) f->ControlGone(this);
}

std::vector<TWinControl*> TWinControl::TabList() const {
  std::vector<TWinControl*> list;
  for (TControl* c : children_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) list.push_back(w);
  std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->tab_order < b->tab_order; });
  return list;
}

bool TWinControl::CanFocus() const { return Focusable() && Showing() && EnabledInChain(); }

bool TWinControl::Focused() const {
  TForm* f = form();
  return f && f->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  if (TForm* f = form()) f->FocusControl(this);
}

void TWinControl::KeyDown(Key& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(key, shift);
}

void TWinControl::KeyPress(char32_t& key) {
  if (OnKeyPress) OnKeyPress(key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter();
}

void TWinControl::DoExit() {
  if (OnExit) OnExit();
}

}  // namespace cobranca::framework
