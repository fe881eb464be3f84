/*
 * Holds the text as 32-bit characters so the caret and selection count characters, converting to
 * and from UTF-8 only in text, SelText and SetSelText. Typing and paste go through
 * ReplaceSelection, which keeps max_length, then Change, which sets modified and fires OnChange.
 * SetText instead clears modified. Copy, cut and paste share the screen's clipboard string.
 */
#include "framework/edit.h"

#include <algorithm>

#include "framework/application.h"
#include "framework/user_interaction.h"
#include "text/encoding.h"

namespace cobranca::framework {

TCustomEdit::TCustomEdit(TComponent* owner, std::string component_name) : TWinControl(owner, std::move(component_name)) {
  color = clWindow;
}

std::string TCustomEdit::text() const { return text::Utf8Encode(text_); }

void TCustomEdit::AssignText(std::string_view utf8) {
  text_ = text::Utf8Decode(utf8);
  sel_start_ = 0;
  sel_length_ = 0;
}

void TCustomEdit::SetText(std::string_view utf8) {
  // The old text is kept so OnChange fires only on a real difference; setting the same text raises
  // no event.
  std::u32string before = text_;
  AssignText(utf8);
  modified = false;
  if (text_ != before && OnChange) OnChange();
}

void TCustomEdit::SetSelStart(int pos) {
  // The caret stays inside the text: Left at position 0 asks for -1 and stays at 0.
  sel_start_ = std::clamp(pos, 0, Length());
  sel_length_ = 0;
}

// The length is limited to what lies after the start: with 5 characters and the start at 3, a
// request of 10 gives 2.
void TCustomEdit::SetSelLength(int length) { sel_length_ = std::clamp(length, 0, Length() - sel_start_); }

void TCustomEdit::SelectAll() {
  sel_start_ = 0;
  sel_length_ = Length();
}

std::string TCustomEdit::SelText() const {
  return text::Utf8Encode(std::u32string_view(text_).substr(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_)));
}

void TCustomEdit::SetSelText(std::string_view utf8) {
  ReplaceSelection(text::Utf8Decode(utf8));
  Change();
}

void TCustomEdit::ReplaceSelection(std::u32string_view with) {
  std::u32string insert(with);
  if (max_length > 0) {
    // Room is what fits once the selection is removed: max 10, text 8, 2 selected gives room 4, so
    // a 6-character paste keeps its first 4.
    int room = max_length - (Length() - sel_length_);
    if (room < static_cast<int>(insert.size())) insert.resize(static_cast<size_t>(std::max(room, 0)));
  }
  text_.replace(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_), insert);
  sel_start_ += static_cast<int>(insert.size());
  sel_length_ = 0;
}

void TCustomEdit::Change() {
  modified = true;
  if (OnChange) OnChange();
}

void TCustomEdit::Beep() { UI().Beep(); }

void TCustomEdit::DefaultKeyPress(char32_t key) {
  switch (key) {
    case chr::CtrlC:
      if (sel_length_ > 0) Screen().clipboard = SelText();
      return;
    case chr::CtrlX:
      if (sel_length_ > 0 && !read_only) {
        Screen().clipboard = SelText();
        SetSelText("");
      }
      return;
    case chr::CtrlV:
      if (!read_only) SetSelText(Screen().clipboard);
      return;
    case chr::Backspace:
      if (read_only) return;
      // With no selection, Backspace selects the character before the caret, so deletion takes the
      // same SetSelText path.
      if (sel_length_ == 0) {
        if (sel_start_ == 0) return;
        --sel_start_;
        sel_length_ = 1;
      }
      SetSelText("");
      return;
    default: break;
  }
  // Other control characters are dropped, as is any typing in a read-only edit.
  if (key < 32 || read_only) return;
  ReplaceSelection(std::u32string(1, key));
  Change();
}

void TCustomEdit::DefaultKeyDown(Key& key, TShiftState shift) {
  // Caret is the end of the selection; with a selection, Right collapses to it and Left to the
  // selection's start.
  int caret = sel_start_ + sel_length_;
  switch (key) {
    case vk::Left: SetSelStart(sel_length_ > 0 ? sel_start_ : sel_start_ - 1); break;
    case vk::Right: SetSelStart(sel_length_ > 0 ? caret : sel_start_ + 1); break;
    case vk::Home: SetSelStart(0); break;
    case vk::End: SetSelStart(Length()); break;
    case vk::Delete:
      if (read_only) return;
      if (sel_length_ == 0) {
        if (sel_start_ >= Length()) return;
        sel_length_ = 1;
      }
      SetSelText("");
      break;
    default: return;
  }
  // A zero key marks it handled; unhandled keys and Delete in a read-only edit return earlier and
  // keep their code.
  key = 0;
}

void TCustomEdit::DoEnter() {
  if (auto_select) SelectAll();
  TWinControl::DoEnter();
}

void TMemo::DefaultKeyPress(char32_t key) {
  if (key == chr::Enter) {
    // Enter inserts the two characters CR LF; without want_returns or when read-only, Enter is
    // swallowed.
    if (want_returns && !read_only) SetSelText("\r\n");
    return;
  }
  TCustomEdit::DefaultKeyPress(key);
}

}  // namespace cobranca::framework
