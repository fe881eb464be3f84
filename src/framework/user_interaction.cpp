/*
 * Keeps one process-wide user-interaction port in a function-local static, created as a console
 * implementation on first use, and lets SetUI swap it while handing back the old one.
 * ConsoleInteraction writes each request to its stream and takes the first button or no file.
 * ScriptedInteraction records every request and answers from its queues, throwing when none is
 * queued. ScopedScriptedUI installs a scripted port when built and puts the previous one back when
 * destroyed, so nested scopes must end in reverse order.
 */
#include "framework/user_interaction.h"

#include <iostream>

namespace cobranca::framework {

namespace {

// A function-local static, so the console default exists before the first UI() or SetUI() call,
// whatever the order of static initialisation.
std::unique_ptr<UserInteraction>& Current() {
  static std::unique_ptr<UserInteraction> ui = std::make_unique<ConsoleInteraction>();
  return ui;
}

// Falls back to "message" after the switch for a value outside the enumerators.
const char* KindName(MessageKind k) {
  switch (k) {
    case MessageKind::Warning: return "warning";
    case MessageKind::Error: return "error";
    case MessageKind::Information: return "information";
    case MessageKind::Confirmation: return "confirmation";
    case MessageKind::Custom: return "message";
  }
  return "message";
}

}  // namespace

// The reference is valid only until the next SetUI, which moves this port into the pointer it
// returns; if the caller drops that pointer, the port is destroyed.
UserInteraction& UI() { return *Current(); }

std::unique_ptr<UserInteraction> SetUI(std::unique_ptr<UserInteraction> ui) {
  std::unique_ptr<UserInteraction> previous = std::move(Current());
  // A null argument reinstalls a fresh console port, so UI() never dereferences null.
  Current() = ui ? std::move(ui) : std::make_unique<ConsoleInteraction>();
  return previous;
}

ConsoleInteraction::ConsoleInteraction() : out_(std::cerr) {}

ModalResult ConsoleInteraction::ShowMessage(const MessageRequest& request) {
  out_ << "[" << KindName(request.kind) << "] ";
  if (!request.title.empty()) out_ << request.title << ": ";
  // Messages break lines with CR, LF or CR LF; a bare CR on a terminal would
  // return to the start of the line and overwrite what came before.
  const std::string& text = request.text;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // CR LF counts as one break: "a\r\nb" prints a, one newline, b, while "a\r\rb" prints two
      // newlines.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out_ << '\n';
    } else {
      out_ << text[i];
    }
  }
  out_ << "\n";
  // With no buttons the answer is Ok; otherwise the first one listed, so {Yes, No} gives Yes.
  return request.buttons.empty() ? ModalResult::Ok : request.buttons.front();
}

std::optional<std::string> ConsoleInteraction::ChooseFile(const FileRequest& request) {
  out_ << "[file dialog] " << request.title << " (" << request.file_name << "): no file chosen\n";
  return std::nullopt;
}

void ConsoleInteraction::OpenDocument(const std::string& path) { out_ << "[open] " << path << "\n"; }

void ConsoleInteraction::Progress(int, int, const std::string&) {}

// The request is recorded before answering, so a test still sees the one that throws; queued
// answers are used first, in order, and the AnswerAllMessages result applies only once they run
// out.
ModalResult ScriptedInteraction::ShowMessage(const MessageRequest& request) {
  messages.push_back(request);
  if (!answers_.empty()) {
    ModalResult r = answers_.front();
    answers_.pop_front();
    return r;
  }
  if (default_answer_) return *default_answer_;
  throw UnexpectedDialog("unexpected message box: " + request.title + " / " + request.text);
}

std::optional<std::string> ScriptedInteraction::ChooseFile(const FileRequest& request) {
  file_requests.push_back(request);
  // File dialogs have no default answer; a queued nullopt stands for a cancelled dialog.
  if (files_.empty()) throw UnexpectedDialog("unexpected file dialog: " + request.title);
  auto r = std::move(files_.front());
  files_.pop_front();
  return r;
}

void ScriptedInteraction::Progress(int position, int max, const std::string& caption) {
  progress.push_back({position, max, caption});
}

ScopedScriptedUI::ScopedScriptedUI() {
  auto ui = std::make_unique<ScriptedInteraction>();
  // The raw pointer is taken before ownership moves into the port, and it stays valid only while
  // that port remains installed.
  ui_ = ui.get();
  previous_ = SetUI(std::move(ui));
}

// Reinstalls whatever was current at construction; a port installed by another SetUI in the
// meantime is destroyed here.
ScopedScriptedUI::~ScopedScriptedUI() { SetUI(std::move(previous_)); }

}  // namespace cobranca::framework
