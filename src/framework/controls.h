// The standard controls the screens are built from: labels, panels, tool bars
// and their buttons, push buttons, check boxes, radio buttons and groups, and
// drop-down lists. Plain objects: properties are members, events are handlers.
#pragma once

#include <string>
#include <vector>

#include "framework/control.h"
#include "framework/edit.h"
#include "framework/user_interaction.h"

namespace cobranca::framework {

class TLabel : public TControl {
 public:
  using TControl::TControl;
  TWinControl* focus_control = nullptr;
};

enum class TBevelCut { None, Lowered, Raised, Space };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner = nullptr, std::string component_name = {}) : TWinControl(owner, std::move(component_name)) {
    tab_stop = false;
  }
  TBevelCut bevel_inner = TBevelCut::None;
  TBevelCut bevel_outer = TBevelCut::Raised;

 protected:
  bool Focusable() const override { return false; }
};

enum class TBevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };

class TBevel : public TControl {
 public:
  using TControl::TControl;
  TBevelShape shape = TBevelShape::Box;
};

class TToolBar : public TPanel {
 public:
  explicit TToolBar(TComponent* owner = nullptr, std::string component_name = {}) : TPanel(owner, std::move(component_name)) {
    bevel_outer = TBevelCut::None;
  }
  int button_height = 22;
  int button_width = 23;
  bool flat = true;
  bool show_captions = true;
};

enum class TToolButtonStyle { Button, Separator, Divider };

// An item of a tool bar; the screens use it for separators and dividers.
class TToolButton : public TControl {
 public:
  using TControl::TControl;
  TToolButtonStyle style = TToolButtonStyle::Button;
};

// A flat button that never takes the focus, so clicking it does not move the
// focus away from the edit being typed in.
class TSpeedButton : public TControl {
 public:
  using TControl::TControl;
  bool flat = true;
  std::string glyph;  // the name of the image it shows
};

class TButton : public TWinControl {
 public:
  using TWinControl::TWinControl;
  bool is_default = false;  // Enter clicks it
  bool cancel = false;      // Esc clicks it
  ModalResult modal_result = ModalResult::None;
  // Sets its form's modal result (when it has one), then runs the handler.
  void Click() override;
};

class TCheckBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  bool checked = false;
  // A user's click toggles the box before the handler runs.
  void UserClick() override;
};

class TRadioButton : public TWinControl {
 public:
  using TWinControl::TWinControl;
  bool checked() const { return checked_; }
  // Checking one unchecks the radio buttons beside it.
  void SetChecked(bool value);
  void UserClick() override;

 private:
  bool checked_ = false;
};

class TRadioGroup : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::vector<std::string> items;
  int item_index = -1;
  // The user picks an entry: the index changes and the click handler runs.
  void Choose(int index);
};

enum class TComboBoxStyle { DropDown, DropDownList };

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner = nullptr, std::string component_name = {}) : TWinControl(owner, std::move(component_name)) {
    color = clWindow;
  }
  TComboBoxStyle style = TComboBoxStyle::DropDown;
  std::vector<std::string> items;
  int item_index = -1;
  std::function<void()> OnChange;
  // The selected entry, or "".
  std::string text() const;
  // The user picks an entry: the index changes and OnChange runs.
  void Choose(int index);
  // The index of an entry, or -1.
  int IndexOf(const std::string& entry) const;
};

}  // namespace cobranca::framework
