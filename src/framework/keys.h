// Keys as the screens see them: virtual key codes for key-down events, shift
// states, and short-cuts written the way menus show them ("Ctrl+Del", "F9").
#pragma once

#include <string>
#include <string_view>

namespace cobranca::framework {

using Key = unsigned short;  // a virtual key code; 0 means "handled, pass on nothing"

namespace vk {
inline constexpr Key Back = 8, Tab = 9, Return = 13, Escape = 27, Space = 32;
inline constexpr Key Prior = 33, Next = 34, End = 35, Home = 36;  // Page Up, Page Down
inline constexpr Key Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr Key Insert = 45, Delete = 46;
inline constexpr Key F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117;
inline constexpr Key F7 = 118, F8 = 119, F9 = 120, F10 = 121, F11 = 122, F12 = 123;
}  // namespace vk

// Characters of key presses that are not printable.
namespace chr {
inline constexpr char32_t CtrlC = 3, Backspace = 8, Tab = 9, Enter = 13, CtrlV = 22, CtrlX = 24, Esc = 27;
}

using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4;

struct TShortCut {
  Key key = 0;
  TShiftState shift = 0;
  bool operator==(const TShortCut&) const = default;
  explicit operator bool() const { return key != 0; }
};

// "Ins", "Ctrl+Del", "Alt+Enter", "F3", "Ctrl+P"; an unknown text throws
// std::invalid_argument, an empty one gives no short-cut.
TShortCut TextToShortCut(std::string_view text);
std::string ShortCutToText(TShortCut shortcut);

// The character a key produces when typed with `shift`, or 0 for a key that
// produces none (arrows, function keys). Letters and digits give their own
// character; Ctrl with a letter gives the control character (Ctrl+C is 3).
char32_t KeyChar(Key key, TShiftState shift);

}  // namespace cobranca::framework
