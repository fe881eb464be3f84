#include "layouts/record_file.h"

#include "text/encoding.h"

namespace cobranca::layouts {

namespace {

// Records are written in blocks of about this size.
constexpr size_t kBlock = 64 * 1024;

}  // namespace

RecordFile::RecordFile(std::string path) : file_(std::move(path)) { pending_.reserve(kBlock + 1024); }

void RecordFile::ToCp1252From(size_t start) {
  size_t first = text::FirstNonAscii(pending_, start);
  if (first == pending_.size()) return;
  std::string converted = text::Utf8ToCp1252(std::string_view(pending_).substr(first));
  pending_.resize(first);
  pending_ += converted;
}

void RecordFile::EndRecord() {
  pending_ += "\r\n";
  ToCp1252From(record_start_);
  ++records_;
  if (pending_.size() >= kBlock) WritePending();
  record_start_ = pending_.size();
}

void RecordFile::WritePending() {
  file_.Write(pending_);
  pending_.clear();
  record_start_ = 0;
}

void RecordFile::Close() {
  ToCp1252From(record_start_);
  WritePending();
  file_.Commit();
}

}  // namespace cobranca::layouts
