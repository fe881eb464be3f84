/*
 * Holds the application owner and the screen as function-local statics built on first use, a
 * cursor guard that restores the cursor on scope exit, and the dispatch of user events.
 */
#include "framework/application.h"

#include "framework/user_interaction.h"

namespace cobranca::framework {

TComponent& Application() {
  static TComponent application(nullptr, "Application");
  return application;
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

HourGlass::HourGlass() : previous_(Screen().cursor) { Screen().cursor = TCursor::HourGlass; }

HourGlass::~HourGlass() { Screen().cursor = previous_; }

bool DispatchUserEvent(const std::function<void()>& event) {
  try {
    event();
    return true;
  } catch (const SilentAbort&) {
    return false;
  } catch (const ScriptFault&) {
    throw;
  } catch (const ScriptedInteraction::UnexpectedDialog&) {
    throw;
  } catch (const std::exception& e) {
    MessageRequest request;
    request.kind = MessageKind::Error;
    request.text = e.what();
    UI().ShowMessage(request);
    return false;
  }
}

}  // namespace cobranca::framework
