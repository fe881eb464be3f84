// What the whole library's user interface shares: the application object that
// owns long-lived forms, the screen's cursor, the clipboard, and the dispatch
// of user events.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "framework/component.h"
#include "framework/control.h"

namespace cobranca::framework {

// The owner of forms that live as long as the library.
TComponent& Application();

struct TScreen {
  TCursor cursor = TCursor::Default;
  std::string clipboard;  // the text last copied or cut
};
TScreen& Screen();

// Shows the hourglass for its lifetime and then puts back the cursor it found,
// also when the work in between throws.
class HourGlass {
 public:
  HourGlass();
  ~HourGlass();
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;

 private:
  TCursor previous_;
};

// A fault of a test script (a modal form nobody expected, a form left open):
// never swallowed by the event dispatch.
class ScriptFault : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Runs one user event as the application's message loop would: a SilentAbort
// ends it quietly, any other error is shown in an error box. Returns whether the
// event ran to its end. Script faults pass through.
bool DispatchUserEvent(const std::function<void()>& event);

}  // namespace cobranca::framework
