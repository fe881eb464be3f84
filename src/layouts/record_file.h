// The file a layout writes: records formatted in UTF-8 in memory go to disk in
// Windows-1252, each ended by CR LF, the last one included. Records are
// collected in a block of bounded size and written when it fills, so memory
// does not grow with the remittance. The file appears whole on Close, or not
// at all: an error or a refusal leaves an earlier file of the name untouched
// (remessa/output_file.h).
#pragma once

#include <string>

#include "remessa/output_file.h"

namespace cobranca::layouts {

class RecordFile {
 public:
  // Throws when the file cannot be created.
  explicit RecordFile(std::string path);
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // The current record is appended here, field after field.
  std::string& Out() { return pending_; }
  // Ends the current record with CR LF.
  void EndRecord();
  // Writes what is pending and puts the file in place; throws on an
  // input/output error. Without it nothing of this file remains.
  void Close();

  long records() const { return records_; }

 private:
  void ToCp1252From(size_t start);
  void WritePending();

  remessa::OutputFile file_;
  std::string pending_;     // whole records already in Windows-1252, then the current one in UTF-8
  size_t record_start_ = 0;
  long records_ = 0;
};

}  // namespace cobranca::layouts
