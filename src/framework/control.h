// Controls: components with a place on a form. TControl carries what every
// control shows (caption, hint, colours, enabled, visible); TWinControl can hold
// other controls, take the focus and receive keys.
//
// Methods such as Click() are what code calls; a user's actions go through the
// form (TForm::ClickOn, PressKey, TypeText), which checks that the control can
// be reached and swallows the silent abort.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/component.h"
#include "framework/keys.h"

namespace cobranca::framework {

class TForm;
class TPopupMenu;
class TWinControl;

using TColor = std::uint32_t;  // 0xBBGGRR
inline constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clGray = 0x808080;
inline constexpr TColor clBtnFace = 0xF0F0F0, clWindow = 0xFFFFFE, clGrayText = 0x6D6D6D, clInfoBk = 0xE1FFFF;

using TFontStyles = unsigned;
inline constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

enum class TCursor { Default, HourGlass, HandPoint, IBeam };
enum class TAlign { None, Top, Bottom, Left, Right, Client };
enum class TAlignment { LeftJustify, RightJustify, Center };

struct TFont {
  std::string name = "Tahoma";
  int size = 8;  // points
  TColor color = clBlack;
  TFontStyles style = 0;
  // Height in pixels of a line of text at 96 dots per inch.
  int TextHeight() const { return (size * 96 + 36) / 72 + 2; }
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner = nullptr, std::string component_name = {});
  ~TControl() override;

  std::string caption;
  std::string hint;
  bool show_hint = false;
  bool enabled = true;
  bool visible = true;
  TColor color = clBtnFace;
  TFont font;
  TCursor cursor = TCursor::Default;
  TAlign align = TAlign::None;
  int left = 0, top = 0, width = 0, height = 0;
  TPopupMenu* popup_menu = nullptr;

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

  TWinControl* parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  // The form the control sits on, or null.
  TForm* form() const;
  // Visible, and so is every parent.
  bool Showing() const;
  // Enabled, and so is every parent.
  bool EnabledInChain() const;

  // What a click does; code calls it directly, as the menus call their buttons.
  virtual void Click();
  virtual void DblClick();
  // What a user's click does; check boxes and radio buttons change first.
  virtual void UserClick() { Click(); }

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner = nullptr, std::string component_name = {});
  ~TWinControl() override;

  int tab_order = -1;  // set from the order of insertion when the parent is set
  bool tab_stop = true;

  std::function<void()> OnEnter;
  std::function<void()> OnExit;
  std::function<void(Key&, TShiftState)> OnKeyDown;
  std::function<void(char32_t&)> OnKeyPress;

  const std::vector<TControl*>& controls() const { return children_; }
  // The child windows in tab order.
  std::vector<TWinControl*> TabList() const;

  // Showing, enabled along the chain and able to hold the focus.
  bool CanFocus() const;
  bool Focused() const;
  // Moves the focus here (its form runs the exit and enter handlers).
  void SetFocus();

  // Keys that reach the control, after the form's key preview. Overrides run the
  // handlers first (as these do) and then act on what is left of the key.
  virtual void KeyDown(Key& key, TShiftState shift);
  virtual void KeyPress(char32_t& key);
  // What the window itself does with a character nobody dropped (an edit inserts it).
  virtual void DefaultKeyPress(char32_t key) {}
  virtual void DefaultKeyDown(Key& key, TShiftState shift) {}
  // Whether the control takes this key for itself instead of letting the form use
  // it for dialog navigation (Tab, Enter for the default button, Esc).
  virtual bool WantsKey(Key key) const { return false; }

  virtual void DoEnter();
  virtual void DoExit();

 protected:
  virtual bool Focusable() const { return true; }

 private:
  friend class TControl;
  std::vector<TControl*> children_;
};

}  // namespace cobranca::framework
