#include "layouts/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "text/encoding.h"

namespace cobranca::layouts {

namespace {

// Records are written in blocks of about this size.
constexpr size_t kBlock = 64 * 1024;

std::runtime_error IoError(const char* what, const std::string& path, int err) {
  return std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(err));
}

}  // namespace

RecordFile::RecordFile(std::string path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw IoError("cannot create", path_, errno);
  pending_.reserve(kBlock + 1024);
}

RecordFile::~RecordFile() {
  if (fd_ < 0) return;
  try {
    ToCp1252From(record_start_);
    WritePending();
  } catch (...) {
    // the error already on its way out is the one to report
  }
  ::close(fd_);
}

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
  size_t done = 0;
  while (done < pending_.size()) {
    ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      pending_.erase(0, done);
      record_start_ = 0;
      throw IoError("cannot write", path_, err);
    }
    done += static_cast<size_t>(n);
  }
  pending_.clear();
  record_start_ = 0;
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  ToCp1252From(record_start_);
  WritePending();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw IoError("cannot write", path_, errno);
}

}  // namespace cobranca::layouts
