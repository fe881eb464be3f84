// A file the library writes for the user (a remittance, a report): it appears
// whole or not at all. The bytes go to a temporary file in the same folder,
// which replaces the file named only when everything was written; an error or
// a refusal on the way leaves an earlier file of that name as it was.
//
// A name that leads to something other than a regular file (a terminal, a
// pipe, /dev/stdout read by another program) cannot be replaced: it is written
// directly.
#pragma once

#include <string>
#include <string_view>

namespace cobranca::framework {

class OutputFile {
 public:
  // Opens the temporary file; throws "cannot create <path>: <reason>".
  explicit OutputFile(std::string path);
  // Without Commit the temporary file is removed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Throws "cannot write <path>: <reason>".
  void Write(std::string_view bytes);
  // Puts the file in place of the one named; throws as Write does.
  void Commit();

  const std::string& path() const { return path_; }

 private:
  void Discard() noexcept;

  std::string path_;       // as given, for messages
  std::string target_;     // the file replaced, links followed
  std::string temporary_;  // empty when written directly
  int fd_ = -1;
};

}  // namespace cobranca::framework
