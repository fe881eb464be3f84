#include "framework/num_edit.h"

#include <cmath>

#include "text/encoding.h"
#include "text/format_settings.h"

namespace cobranca::framework {

TNumEdit::TNumEdit(TComponent* owner, std::string component_name) : TCustomEdit(owner, std::move(component_name)) {
  alignment = TAlignment::RightJustify;
  AssignText(PlainText(0));
}

char TNumEdit::Separator() const {
  char sep = text::DefaultFormatSettings().decimal_separator;
  return sep == '.' ? '.' : ',';
}

std::string TNumEdit::PlainText(double v) const {
  text::FormatSettings fs = text::DefaultFormatSettings();
  fs.thousand_separator = '\0';
  return text::FloatToText(v, Decimals, fs);
}

double TNumEdit::Value() const {
  const std::u32string& s = chars();
  std::string digits;
  bool have_sep = false;
  for (char32_t c : s) {
    if (c >= U'0' && c <= U'9') digits += static_cast<char>(c);
    else if (c == static_cast<char32_t>(Separator()) && !have_sep) {
      digits += '.';
      have_sep = true;
    }
  }
  if (digits.empty() || digits == ".") return 0;
  double v = std::strtod(digits.c_str(), nullptr);
  return !s.empty() && s.front() == U'-' ? -v : v;
}

void TNumEdit::SetValue(double v) { SetText(PlainText(v)); }

std::string TNumEdit::DisplayText() const {
  if (!ShowSeparator) return PlainText(Value());
  return text::FloatToText(Value(), Decimals);
}

void TNumEdit::KeyPress(char32_t& key) {
  TCustomEdit::KeyPress(key);
  if (!key) return;
  const char32_t sep = static_cast<char32_t>(Separator());
  if (key == U',' || key == U'.') key = sep;
  bool control = key == chr::Backspace || key == chr::CtrlC || key == chr::CtrlV || key == chr::CtrlX;
  bool digit = key >= U'0' && key <= U'9';
  if (!(digit || key == sep || key == U'-' || control)) {
    Beep();
    key = 0;
    return;
  }
  const std::u32string& s = chars();
  const int len = Length();
  const bool negative = !s.empty() && s.front() == U'-';
  if (negative && sel_start() == 0 && sel_length() == 0 && key != U'-') {
    Beep();
    key = 0;
    return;
  }
  if (key == sep && Decimals == 0) {
    Beep();
    key = 0;
    return;
  }
  if (key == U'-') {
    if (sel_length() == len && len > 0) return;  // replaces the whole text
    key = 0;
    int caret = sel_start();
    if (negative) {
      std::string rest = text::Utf8Encode(s.substr(1));
      AssignText(rest);
      SetSelStart(caret > 0 ? caret - 1 : 0);
      Change();
    } else if (Value() != 0) {
      AssignText("-" + text()); 
      SetSelStart(caret + 1);
      Change();
    }
    return;
  }
  const size_t at = s.find(sep);
  if (key == sep) {
    if (at != std::u32string::npos) {
      key = 0;
      SetSelStart(static_cast<int>(at) + 1);
      return;
    }
    int caret = sel_start();
    if (len - caret > Decimals && sel_length() == 0) {
      std::string kept = text::Utf8Encode(s.substr(0, static_cast<size_t>(caret + Decimals)));
      AssignText(kept);
      SetSelStart(caret);
    }
    return;
  }
  if (digit && at != std::u32string::npos && sel_length() == 0 && sel_start() > static_cast<int>(at) &&
      len - static_cast<int>(at) - 1 >= Decimals) {
    if (sel_start() >= len) {
      Beep();
      key = 0;
      return;
    }
    int caret = sel_start();
    AssignText(text::Utf8Encode(s.substr(0, s.size() - 1)));
    SetSelStart(caret);
  }
}

void TNumEdit::DoEnter() {
  AssignText(PlainText(Value()));
  TCustomEdit::DoEnter();
  SelectAll();
}

void TNumEdit::DoExit() {
  double v = Value();
  if ((MinValue != 0 || MaxValue != 0) && (v < MinValue || v > MaxValue)) {
    if (OnOutOfRange) OnOutOfRange();
    else Beep();
    SelectAll();
    SetFocus();
    return;
  }
  AssignText(PlainText(v));
  TCustomEdit::DoExit();
}

}  // namespace cobranca::framework
