/*
 * Shows, hides and closes forms, runs them modally, moves the focus and routes the user's keys,
 * text, clicks and menu choices. ShowModal pushes the form onto a process-wide stack, shows it and
 * hands it to the installed loop. Each user-input method runs its work as one user event and then
 * calls CloseFinishedModals, which runs the close procedure of the innermost modal form once its
 * result is set. The focus lives in active_; pending_ and focusing_ let exit and enter handlers
 * keep or redirect it while it moves, and ControlGone clears either pointer when it names a
 * control that goes.
 */
#include "framework/form.h"

#include <algorithm>
#include <vector>

#include "framework/application.h"
#include "framework/controls.h"
#include "framework/menu.h"
#include "text/encoding.h"

namespace cobranca::framework {

namespace {

// A function-local static, so the loop exists on first use; it stays empty until SetModalLoop
// installs one.
ModalLoop& InstalledLoop() {
  static ModalLoop loop;
  return loop;
}

// The forms inside ShowModal, innermost last.
std::vector<TForm*>& ModalStack() {
  static std::vector<TForm*> stack;
  return stack;
}

// Depth-first in tab order: a focusable control comes before its own children, and a container
// that cannot take the focus is still searched, so a panel without a tab stop holding two edits
// adds just the two edits.
void CollectFocusable(const TWinControl& container, std::vector<TWinControl*>& out) {
  for (TWinControl* w : container.TabList()) {
    if (w->CanFocus() && w->tab_stop) out.push_back(w);
    CollectFocusable(*w, out);
  }
}

}  // namespace

ModalLoop SetModalLoop(ModalLoop loop) {
  // The old loop is moved out before the new one is assigned, so the caller gets it back to
  // reinstall later; it is empty when none was installed.
  ModalLoop previous = std::move(InstalledLoop());
  InstalledLoop() = std::move(loop);
  return previous;
}

TForm::TForm(TComponent* owner, std::string component_name) : TWinControl(owner, std::move(component_name)) {
  visible = false;
}

TForm::~TForm() {
  auto& stack = ModalStack();
  // A destroyed form leaves the modal stack, so CloseFinishedModals never reaches it.
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void TForm::AfterConstruction() {
  // OnCreate runs at most once, however often AfterConstruction is called.
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate();
}

void TForm::ControlGone(TWinControl* control) {
  if (active_ == control) active_ = nullptr;
  if (pending_ == control) pending_ = nullptr;
}

void TForm::Show() {
  if (visible) return;
  visible = true;
  // Showing a form again clears its released mark.
  released_ = false;
  TWinControl* remembered = active_;  // set while hidden: it gets the focus now
  // Cleared so the check after OnShow can tell whether the handler placed the focus itself.
  active_ = nullptr;
  if (OnShow) OnShow();
  if (!visible || active_) return;  // closed again, or the show handler placed the focus
  TWinControl* first = remembered;
  // A remembered control that can no longer take the focus gives way to the first focusable
  // control in tab order; with none, nothing gets the focus.
  if (!first || !first->CanFocus()) {
    std::vector<TWinControl*> list;
    CollectFocusable(*this, list);
    first = list.empty() ? nullptr : list.front();
  }
  if (first) FocusControl(first);
}

void TForm::Hide() {
  if (!visible) return;
  visible = false;
  if (OnHide) OnHide();
}

void TForm::RunCloseProcedure() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(can_close);
  TCloseAction action = TCloseAction::Hide;
  // A refusal from OnCloseQuery skips OnClose and keeps the form open.
  if (!can_close) action = TCloseAction::None;
  else if (OnClose) OnClose(action);
  // A modal form only hides or stays: Free and Minimize act as Hide, and None resets the result to
  // None so the modal run goes on until a later result ends it.
  if (modal_) {
    if (action == TCloseAction::None) {
      modal_result_ = ModalResult::None;
      return;
    }
    Hide();
    return;
  }
  switch (action) {
    case TCloseAction::None: return;
    // Minimize leaves the form visible and only changes its window state.
    case TCloseAction::Minimize: window_state = TWindowState::Minimized; return;
    case TCloseAction::Free: released_ = true; [[fallthrough]];
    case TCloseAction::Hide: Hide(); return;
  }
}

void TForm::Close() {
  if (modal_) {
    // A result already set is kept, so Close after a button set OK still ends with OK.
    if (modal_result_ == ModalResult::None) modal_result_ = ModalResult::Cancel;
    return;  // the modal run closes it when the event ends
  }
  RunCloseProcedure();
}

void CloseFinishedModals() {
  auto& stack = ModalStack();
  if (stack.empty()) return;
  TForm* top = stack.back();
  // Only the innermost modal form is checked; if it is hidden or has no result yet, nothing
  // happens.
  if (!top->visible || top->modal_result_ == ModalResult::None) return;
  // a close handler that fails keeps the form open, as one that refuses
  if (!DispatchUserEvent([top] { top->RunCloseProcedure(); })) top->modal_result_ = ModalResult::None;
}

ModalResult TForm::ShowModal() {
  if (visible) throw std::logic_error("Cannot make a visible window modal");
  modal_ = true;
  modal_result_ = ModalResult::None;
  ModalStack().push_back(this);
  // Whether the run returns or throws, the form leaves the modal stack and ends hidden and no
  // longer modal.
  struct Leave {
    TForm* form;
    ~Leave() {
      auto& stack = ModalStack();
      stack.erase(std::remove(stack.begin(), stack.end(), form), stack.end());
      form->visible = false;
      form->modal_ = false;
    }
  } leave{this};
  Show();
  // A show handler may already have set the result; that closes the form before any loop runs.
  CloseFinishedModals();
  if (visible) {
    if (InstalledLoop()) {
      ModalLoop loop = InstalledLoop();  // a copy: the loop may install another
      loop(*this);
      CloseFinishedModals();
      // A loop that returns with the form open acts as the close box (Cancel); if the close
      // handlers still refuse, the run throws.
      if (visible) CloseByUser();
      if (visible) throw ScriptFault("the modal form \"" + caption + "\" refused to close");
    } else {
      modal_result_ = ModalResult::Cancel;
      RunCloseProcedure();
      // Set again because a refusing close handler resets the result to None; the form is hidden
      // anyway when the run leaves.
      modal_result_ = ModalResult::Cancel;
    }
  }
  return modal_result_;
}

void TForm::FocusControl(TWinControl* control) {
  // A control of another form is ignored; null is allowed and clears the focus.
  if (control && control->form() != this) return;
  if (focusing_) {  // a handler moves the focus while it is moving
    pending_ = control;
    return;
  }
  // While hidden the control is only remembered, with no handlers run; Show focuses it later.
  if (!visible) {
    active_ = control;
    return;
  }
  if (control == active_) return;
  if (control && !control->CanFocus()) throw std::runtime_error("Cannot focus a disabled or invisible window");
  focusing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{focusing_};
  TWinControl* target = control;
  // Each hop runs the exit handler of the current control and the enter handler of the new one. A
  // handler's FocusControl lands in pending_, and the loop follows it. Eight hops bound two
  // handlers passing the focus back and forth.
  for (int hops = 0; hops < 8 && target != active_; ++hops) {
    pending_ = target;
    if (active_) active_->DoExit();
    if (pending_ == active_) return;  // the control kept the focus
    target = pending_;
    active_ = target;
    // A null target clears the focus and runs no enter handler.
    if (!active_) return;
    active_->DoEnter();
    target = pending_;  // an enter handler may pass the focus on
  }
}

void TForm::SelectNext(TWinControl* from, bool forward) {
  std::vector<TWinControl*> list;
  CollectFocusable(*this, list);
  if (list.empty()) return;
  auto it = std::find(list.begin(), list.end(), from);
  size_t n = list.size();
  size_t pos;
  // A start not in the list, such as null, begins at the first control going forward and at the
  // last going back.
  if (it == list.end()) pos = forward ? 0 : n - 1;
  else {
    size_t i = static_cast<size_t>(it - list.begin());
    // Wraps around: with n = 3, index 2 forward gives 0, and index 0 backward gives (0 + 3 - 1) %
    // 3 = 2.
    pos = forward ? (i + 1) % n : (i + n - 1) % n;
  }
  FocusControl(list[pos]);
}

TMenuItem* TForm::FindShortCut(TShortCut shortcut) const {
  // Walks from the focused control, or the form, up through its parents; the nearest pop-up menu
  // with a match wins.
  const TControl* c = active_ ? static_cast<const TControl*>(active_) : this;
  for (; c; c = c->parent())
    if (c->popup_menu)
      if (TMenuItem* item = c->popup_menu->FindShortCut(shortcut)) return item;
  return nullptr;
}

bool TForm::DialogKey(Key key, TShiftState shift) {
  if (key == vk::Tab) {
    // Tab moves forward and Shift+Tab moves back.
    SelectNext(active_, !(shift & ssShift));
    return true;
  }
  if (key != vk::Return && key != vk::Escape) return false;
  std::vector<TButton*> buttons;
  // An explicit stack collects the buttons of every nested container; the first matching button in
  // this order wins.
  std::vector<const TWinControl*> todo{this};
  while (!todo.empty()) {
    const TWinControl* w = todo.back();
    todo.pop_back();
    for (TControl* c : w->controls()) {
      if (auto* b = dynamic_cast<TButton*>(c)) buttons.push_back(b);
      if (auto* cw = dynamic_cast<TWinControl*>(c)) todo.push_back(cw);
    }
  }
  for (TButton* b : buttons) {
    // Enter picks a default button or the focused button, Esc a cancel button; a button that
    // cannot take the focus is skipped.
    bool wanted = key == vk::Return ? (b->is_default || b == active_) : b->cancel;
    if (wanted && b->CanFocus()) {
      b->Click();
      return true;
    }
  }
  return false;
}

void TForm::DeliverChar(char32_t ch) {
  TWinControl* target = active_ ? active_ : this;
  // With key preview the form's own KeyPress sees the character first and may swallow it by
  // setting it to 0. The target is read again because the handler may have moved the focus.
  if (key_preview && target != this) {
    KeyPress(ch);
    if (!ch) return;
    target = active_ ? active_ : this;
  }
  target->KeyPress(ch);
  if (ch) target->DefaultKeyPress(ch);
}

void TForm::PressKey(Key key, TShiftState shift) {
  DispatchUserEvent([&] {
    // Order: short-cut, then dialog key unless the control wants the key, then preview, the
    // control's key-down and its default handling, then the character. A stage that sets k to 0
    // stops the rest.
    if (TMenuItem* item = FindShortCut({key, shift})) {
      item->Click();
      return;
    }
    TWinControl* target = active_ ? active_ : this;
    if (!target->WantsKey(key) && DialogKey(key, shift)) return;
    Key k = key;
    if (key_preview && target != this) {
      // The qualified call runs the form's key-down as a TWinControl, bypassing any override.
      TWinControl::KeyDown(k, shift);
      if (!k) return;
    }
    target->KeyDown(k, shift);
    if (!k) return;
    target->DefaultKeyDown(k, shift);
    if (!k) return;
    // Arrows and function keys produce no character and stop here.
    if (char32_t ch = KeyChar(k, shift)) DeliverChar(ch);
  });
  CloseFinishedModals();
}

void TForm::TypeText(std::string_view utf8) {
  for (char32_t ch : text::Utf8Decode(utf8)) {
    switch (ch) {
      // Control characters go through PressKey, so short-cuts and dialog keys see them as keys.
      case chr::Enter: PressKey(vk::Return); continue;
      case chr::Backspace: PressKey(vk::Back); continue;
      case chr::Tab: PressKey(vk::Tab); continue;
      case chr::Esc: PressKey(vk::Escape); continue;
      default: break;
    }
    // Each character is its own event followed by the modal check, so a character that sets a
    // modal result closes that form before the next one is typed.
    DispatchUserEvent([&] { DeliverChar(ch); });
    CloseFinishedModals();
  }
}

bool TForm::Reachable(const TControl& control) const {
  return visible && control.form() == this && control.Showing() && control.EnabledInChain();
}

bool TForm::UserAction(TControl& control, const std::function<void()>& action) {
  if (!Reachable(control)) return false;
  DispatchUserEvent([&] {
    // A control that can take the focus gets it first; if the old control keeps the focus, the
    // action does not run.
    if (auto* w = dynamic_cast<TWinControl*>(&control); w && w->CanFocus()) {
      FocusControl(w);
      if (active_ != w) return;  // the control that had the focus kept it
    }
    action();
  });
  CloseFinishedModals();
  return true;
}

bool TForm::ClickOn(TControl& control) {
  return UserAction(control, [&] { control.UserClick(); });
}

bool TForm::DoubleClickOn(TControl& control) {
  return UserAction(control, [&] { control.DblClick(); });
}

bool TForm::FocusOn(TWinControl& control) {
  if (!Reachable(control) || !control.CanFocus()) return false;
  DispatchUserEvent([&] { FocusControl(&control); });
  CloseFinishedModals();
  // True only when the focus really landed there; a handler may keep or redirect it.
  return active_ == &control;
}

bool TForm::ChooseMenuItem(TMenuItem& item) {
  if (!visible || !item.enabled || !item.visible) return false;
  DispatchUserEvent([&] { item.Click(); });
  CloseFinishedModals();
  return true;
}

void TForm::CloseByUser() {
  if (!visible) return;
  // Cancel is set before the close procedure runs; if the event fails, the result goes back to
  // None and the modal form stays open.
  if (modal_) modal_result_ = ModalResult::Cancel;
  if (!DispatchUserEvent([&] { RunCloseProcedure(); }) && modal_) modal_result_ = ModalResult::None;
}

}  // namespace cobranca::framework
