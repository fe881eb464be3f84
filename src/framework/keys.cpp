/*
 * Converts between short-cut text and key codes, and maps a key plus shift state to the character
 * it types. One table of named keys serves both directions; the other keys are single letters,
 * digits and F1 to F12.
 */
#include "framework/keys.h"

#include <stdexcept>

namespace cobranca::framework {

namespace {

struct KeyName {
  Key key;
  const char* name;
};

constexpr KeyName kNames[] = {
    {vk::Back, "BkSp"},   {vk::Tab, "Tab"},     {vk::Return, "Enter"}, {vk::Escape, "Esc"},
    {vk::Space, "Space"}, {vk::Prior, "PgUp"},  {vk::Next, "PgDn"},    {vk::End, "End"},
    {vk::Home, "Home"},   {vk::Left, "Left"},   {vk::Up, "Up"},        {vk::Right, "Right"},
    {vk::Down, "Down"},   {vk::Insert, "Ins"},  {vk::Delete, "Del"},
};

// Folds only ASCII letters to upper case; all other bytes must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

Key KeyOfName(std::string_view name) {
  for (const KeyName& k : kNames)
    if (EqualNoCase(name, k.name)) return k.key;
  // A single letter or digit is its own upper-case code, so "p" gives 80.
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<Key>(c);
  }
  // "F" followed by a number from 1 to 12; "F0", "F13" or "Fx" give 0.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<Key>(vk::F1 + n - 1);
  }
  return 0;
}

}  // namespace

TShortCut TextToShortCut(std::string_view text) {
  TShortCut sc;
  if (text.empty()) return sc;
  std::string_view rest = text;
  for (;;) {
    size_t plus = rest.find('+');
    // Splitting stops at the last '+' with text after it. A trailing '+' stays in the key name, so
    // "Ctrl+" matches no key and throws.
    if (plus == std::string_view::npos || plus + 1 >= rest.size()) break;
    std::string_view mod = rest.substr(0, plus);
    if (EqualNoCase(mod, "Ctrl")) sc.shift |= ssCtrl;
    else if (EqualNoCase(mod, "Alt")) sc.shift |= ssAlt;
    else if (EqualNoCase(mod, "Shift")) sc.shift |= ssShift;
    else throw std::invalid_argument("unknown short-cut modifier: " + std::string(text));
    rest = rest.substr(plus + 1);
  }
  sc.key = KeyOfName(rest);
  if (!sc.key) throw std::invalid_argument("unknown short-cut key: " + std::string(text));
  return sc;
}

std::string ShortCutToText(TShortCut sc) {
  // No key gives empty text, whatever the shift state.
  if (!sc) return {};
  std::string out;
  // Modifiers always come out as Shift, Ctrl, Alt, so "Ctrl+Shift+Del" prints as "Shift+Ctrl+Del".
  if (sc.shift & ssShift) out += "Shift+";
  if (sc.shift & ssCtrl) out += "Ctrl+";
  if (sc.shift & ssAlt) out += "Alt+";
  for (const KeyName& k : kNames)
    if (k.key == sc.key) return out + k.name;
  if (sc.key >= vk::F1 && sc.key <= vk::F12) return out + "F" + std::to_string(sc.key - vk::F1 + 1);
  return out + static_cast<char>(sc.key);
}

char32_t KeyChar(Key key, TShiftState shift) {
  switch (key) {
    case vk::Back: return chr::Backspace;
    case vk::Tab: return chr::Tab;
    case vk::Return: return chr::Enter;
    case vk::Escape: return chr::Esc;
    case vk::Space: return U' ';
    default: break;
  }
  // Alt produces a character only for the named keys above.
  if (shift & ssAlt) return 0;
  if (key >= 'A' && key <= 'Z') {
    // Ctrl with a letter gives control codes 1 to 26, so Ctrl+C is 3.
    if (shift & ssCtrl) return static_cast<char32_t>(key - 'A' + 1);
    // Without Shift a letter types lower case: 'A' + 32 is 'a'.
    return (shift & ssShift) ? static_cast<char32_t>(key) : static_cast<char32_t>(key + 32);
  }
  if (key >= '0' && key <= '9' && !(shift & ssCtrl)) return static_cast<char32_t>(key);
  return 0;
}

}  // namespace cobranca::framework
