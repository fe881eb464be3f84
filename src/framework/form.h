// Forms: the windows of the screens. A form shows and hides, runs modally with
// a modal result, keeps the focused control, and receives the user's input:
// keys (short-cuts first, then dialog keys, then the key preview and the focused
// control), typed text, clicks and focus moves.
//
// Headless modal runs: ShowModal shows the form and then runs the installed
// modal loop once. The loop stands for the user: it acts on the form through the
// user-input methods below, and whatever sets the modal result (a button, a
// handler, Close) ends the run. A loop that returns with the form still open
// leaves it as the user would with the window's close box (modal result Cancel).
// Without a loop a modal form closes at once with Cancel, so an unattended run
// never blocks. Tests install one with ScopedModalScript (modal_script.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/control.h"
#include "framework/user_interaction.h"

namespace cobranca::framework {

class TMenuItem;

enum class TBorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
enum class TPosition { Designed, ScreenCenter, DesktopCenter, MainFormCenter };
enum class TWindowState { Normal, Minimized, Maximized };
enum class TCloseAction { None, Hide, Free, Minimize };

using TBorderIcons = unsigned;
inline constexpr TBorderIcons biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8;

using ModalLoop = std::function<void(class TForm&)>;
// Installs the loop ShowModal runs and returns the one it replaces.
ModalLoop SetModalLoop(ModalLoop loop);

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner = nullptr, std::string component_name = {});
  ~TForm() override;

  TBorderStyle border_style = TBorderStyle::Sizeable;
  TPosition position = TPosition::Designed;
  TWindowState window_state = TWindowState::Normal;
  TBorderIcons border_icons = biSystemMenu | biMinimize | biMaximize;
  bool key_preview = false;  // the form sees every key before the focused control
  int client_width = 0, client_height = 0;

  // A form cleans up in its destructor; there is no destroy handler, since the
  // descendants' members are gone by the time a base form could run one.
  std::function<void()> OnCreate, OnShow, OnHide;
  std::function<void(TCloseAction&)> OnClose;
  std::function<void(bool&)> OnCloseQuery;

  // Runs OnCreate once the whole form, its descendants' members included, is
  // built; MakeForm calls it.
  void AfterConstruction();

  void Show();
  void Hide();
  // As the form's Close: a modal form ends with Cancel unless a result is set;
  // another form runs its close handlers and hides (or is released).
  void Close();
  ModalResult ShowModal();
  bool Modal() const { return modal_; }
  ModalResult modal_result() const { return modal_result_; }
  void set_modal_result(ModalResult r) { modal_result_ = r; }
  // Closed with the close action Free: its owner may drop it.
  bool released() const { return released_; }

  TWinControl* ActiveControl() const { return active_; }
  // Moves the focus, running the exit handler of the control that has it and
  // the enter handler of the new one. A handler may keep or redirect the focus
  // by calling SetFocus; an exception from it leaves the focus where it was.
  void FocusControl(TWinControl* control);
  // The next (or previous) control in tab order that can take the focus.
  void SelectNext(TWinControl* from, bool forward = true);

  // --- the user's input ---
  void PressKey(Key key, TShiftState shift = 0);
  // Types characters into the focused control; "\r", "\b", "\t" and "\x1b" are
  // pressed as their keys.
  void TypeText(std::string_view utf8);
  // Clicks a control: a control that takes the focus gets it first. False when
  // the control cannot be reached (hidden, disabled, on another form).
  bool ClickOn(TControl& control);
  bool DoubleClickOn(TControl& control);
  bool FocusOn(TWinControl& control);
  // Chooses a menu item with the mouse; false when it is disabled or hidden.
  bool ChooseMenuItem(TMenuItem& item);
  // Any other action of the user on a reachable control (picking a list entry,
  // clicking a grid title), run as one event.
  bool UserAction(TControl& control, const std::function<void()>& action);
  // The window's close box.
  void CloseByUser();

  // The enabled menu item with this short-cut in the pop-up menus of the
  // focused control and its parents, up to the form.
  TMenuItem* FindShortCut(TShortCut shortcut) const;

  void ControlGone(TWinControl* control);

 protected:
  bool Focusable() const override { return false; }
  // Tab, Enter for a default button, Esc for a cancel button.
  virtual bool DialogKey(Key key, TShiftState shift);

 private:
  void DeliverChar(char32_t ch);
  void RunCloseProcedure();
  bool Reachable(const TControl& control) const;
  friend void CloseFinishedModals();

  TWinControl* active_ = nullptr;
  TWinControl* pending_ = nullptr;
  bool focusing_ = false;
  bool created_ = false;
  bool modal_ = false;
  bool released_ = false;
  ModalResult modal_result_ = ModalResult::None;
};

// Ends the modal runs whose result was set during the last event.
void CloseFinishedModals();

// Builds a form and runs its create handler.
template <class F, class... Args>
std::unique_ptr<F> MakeForm(Args&&... args) {
  auto form = std::make_unique<F>(std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}

}  // namespace cobranca::framework
