// The file a layout writes: records formatted in UTF-8 in memory go to disk in
// Windows-1252, each ended by CR LF, the last one included. Records are
// collected in a block of bounded size and written when it fills, so memory
// does not grow with the remittance. Whatever was formatted reaches the file,
// also when an error interrupts a record; the file is closed on every path.
#pragma once

#include <string>

namespace cobranca::layouts {

class RecordFile {
 public:
  // Creates the file, or empties an existing one. Throws when it cannot.
  explicit RecordFile(std::string path);
  // Writes what is pending and closes; errors on this path are not reported
  // (the error that is unwinding is the one that matters).
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // The current record is appended here, field after field.
  std::string& Out() { return pending_; }
  // Ends the current record with CR LF.
  void EndRecord();
  // Writes what is pending and closes the file; throws on an input/output error.
  void Close();

  long records() const { return records_; }

 private:
  void ToCp1252From(size_t start);
  void WritePending();

  std::string path_;
  int fd_ = -1;
  std::string pending_;     // whole records already in Windows-1252, then the current one in UTF-8
  size_t record_start_ = 0;
  long records_ = 0;
};

}  // namespace cobranca::layouts
