// Text edits: the text with its caret and selection, and what typing does to
// them (insert, Backspace, Delete, caret keys, copy, cut and paste).
// Positions count characters, not bytes.
#pragma once

#include <string>
#include <string_view>

#include "framework/control.h"

namespace cobranca::framework {

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner = nullptr, std::string component_name = {});

  int max_length = 0;  // 0: no limit
  bool read_only = false;
  bool auto_select = true;  // entering the edit selects its whole text
  TAlignment alignment = TAlignment::LeftJustify;
  bool modified = false;  // the user changed the text since it was last set
  std::function<void()> OnChange;

  std::string text() const;
  // Replaces the text, puts the caret at its start and fires OnChange when the
  // text differs.
  void SetText(std::string_view utf8);

  int sel_start() const { return sel_start_; }
  int sel_length() const { return sel_length_; }
  void SetSelStart(int pos);  // also empties the selection
  void SetSelLength(int length);
  void SelectAll();
  std::string SelText() const;
  // Replaces the selection (or inserts at the caret) and leaves the caret after it.
  void SetSelText(std::string_view utf8);

  void DefaultKeyPress(char32_t key) override;
  void DefaultKeyDown(Key& key, TShiftState shift) override;
  void DoEnter() override;

 protected:
  // The user changed the text: marks it modified and fires OnChange.
  virtual void Change();
  int Length() const { return static_cast<int>(text_.size()); }
  const std::u32string& chars() const { return text_; }
  // Sets the text without firing OnChange (a data-bound edit showing its field).
  void AssignText(std::string_view utf8);
  void Beep();

 private:
  void ReplaceSelection(std::u32string_view with);

  std::u32string text_;
  int sel_start_ = 0;
  int sel_length_ = 0;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

// A multi-line edit: Enter starts a new line instead of moving on.
class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent* owner = nullptr, std::string component_name = {}) : TCustomEdit(owner, std::move(component_name)) {
    auto_select = false;
  }
  bool want_returns = true;
  bool WantsKey(Key key) const override { return key == vk::Return && want_returns; }
  void DefaultKeyPress(char32_t key) override;
};

}  // namespace cobranca::framework
