// Every export of the plug-in keeps its failures from crossing into the host:
// the host asks cobranca_last_error() after a call, which gives the message of
// that call's failure, or null when it succeeded.
#pragma once

#include <exception>
#include <string>

namespace cobranca::library {

// The last call's failure on this thread; one state for all exports.
struct LastError {
  std::string message;
  bool failed = false;
};

inline LastError& LastExportError() {
  thread_local LastError last;
  return last;
}

// Runs an export's work; a failure becomes "<export>: <message>".
template <typename Fn>
void Guard(const char* export_name, Fn&& fn) noexcept {
  LastError& last = LastExportError();
  last.failed = false;
  last.message.clear();
  try {
    fn();
  } catch (const std::exception& e) {
    last.failed = true;
    last.message = std::string(export_name) + ": " + e.what();
  } catch (...) {
    last.failed = true;
    last.message = std::string(export_name) + ": unknown error";
  }
}

}  // namespace cobranca::library
