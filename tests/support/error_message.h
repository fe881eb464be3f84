// The message a call raises, for tests that check what an error says.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace cobranca::testing {

// The exception's text; "<no error>" when the call raises none.
inline std::string Message(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no error>";
}

}  // namespace cobranca::testing
