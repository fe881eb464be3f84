// The user-interaction port: every message box, file dialog, opened document and
// progress report of the library goes through it. The host stand-in answers on the
// console; tests script the answers and read back what was asked.
#pragma once

#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cobranca::framework {

enum class MessageKind { Warning, Error, Information, Confirmation, Custom };

enum class ModalResult { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No, All, NoToAll, YesToAll, Close };

struct MessageRequest {
  MessageKind kind = MessageKind::Information;
  std::string title;  // empty: the application's title
  std::string text;
  std::vector<ModalResult> buttons{ModalResult::Ok};
};

struct FileRequest {
  bool save = false;  // a "save as" dialog, else "open"
  std::string title;
  std::string initial_dir;
  std::string file_name;   // proposed name
  std::string filter;      // "Texto (*.txt)|*.txt"
  std::string default_ext;
};

class UserInteraction {
 public:
  virtual ~UserInteraction() = default;
  // Shows a message box and gives the button chosen.
  virtual ModalResult ShowMessage(const MessageRequest& request) = 0;
  // A file dialog: the chosen path, or nullopt when the user cancels.
  virtual std::optional<std::string> ChooseFile(const FileRequest& request) = 0;
  // Opens a file with the program the desktop associates with it.
  virtual void OpenDocument(const std::string& path) = 0;
  // Progress of a long operation: position of max, with a caption; max 0 ends it.
  virtual void Progress(int position, int max, const std::string& caption) = 0;
  // The warning sound of a refused key.
  virtual void Beep() {}
};

// The port in use; a console implementation until one is installed.
UserInteraction& UI();
// Installs an implementation and gives back the previous one.
std::unique_ptr<UserInteraction> SetUI(std::unique_ptr<UserInteraction> ui);

// Writes messages to standard error (or the stream given), each line of a
// message on a line of its own, and takes each dialog's default answer (the
// first button; no file), so an unattended run never blocks.
class ConsoleInteraction : public UserInteraction {
 public:
  ConsoleInteraction();
  explicit ConsoleInteraction(std::ostream& out) : out_(out) {}

  ModalResult ShowMessage(const MessageRequest& request) override;
  std::optional<std::string> ChooseFile(const FileRequest& request) override;
  void OpenDocument(const std::string& path) override;
  void Progress(int position, int max, const std::string& caption) override;

 private:
  std::ostream& out_;
};

// For tests: answers from queues and records everything asked. A dialog with no
// answer queued is a test fault and throws UnexpectedDialog.
class ScriptedInteraction : public UserInteraction {
 public:
  struct UnexpectedDialog : std::logic_error {
    using std::logic_error::logic_error;
  };

  void Answer(ModalResult r) { answers_.push_back(r); }
  void AnswerFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
  // Answers every message with the given result from now on (e.g. Ok for plain notices).
  void AnswerAllMessages(ModalResult r) { default_answer_ = r; }

  ModalResult ShowMessage(const MessageRequest& request) override;
  std::optional<std::string> ChooseFile(const FileRequest& request) override;
  void OpenDocument(const std::string& path) override { opened.push_back(path); }
  void Progress(int position, int max, const std::string& caption) override;
  void Beep() override { ++beeps; }

  std::vector<MessageRequest> messages;
  int beeps = 0;
  std::vector<FileRequest> file_requests;
  std::vector<std::string> opened;
  struct ProgressStep {
    int position, max;
    std::string caption;
  };
  std::vector<ProgressStep> progress;

 private:
  std::deque<ModalResult> answers_;
  std::deque<std::optional<std::string>> files_;
  std::optional<ModalResult> default_answer_;
};

// Installs a scripted port for the life of a test and restores the previous one.
class ScopedScriptedUI {
 public:
  ScopedScriptedUI();
  ~ScopedScriptedUI();
  ScriptedInteraction& operator*() { return *ui_; }
  ScriptedInteraction* operator->() { return ui_; }

 private:
  ScriptedInteraction* ui_;
  std::unique_ptr<UserInteraction> previous_;
};

// Ends a user action after its message was shown; the event dispatch swallows it.
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace cobranca::framework
