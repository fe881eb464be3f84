// The company logo of a printed report, decoded from the bytes the database
// keeps (PNG, JPEG or an uncompressed BMP). Bytes it cannot read give no logo:
// a report prints without one rather than fail.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

namespace cobranca::framework {

class ReportLogo {
 public:
  static ReportLogo Decode(const std::string& bytes);

  explicit operator bool() const { return surface_ != nullptr; }
  cairo_surface_t* surface() const { return surface_.get(); }
  int width() const { return width_; }    // pixels
  int height() const { return height_; }  // pixels

 private:
  struct Release {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  std::unique_ptr<cairo_surface_t, Release> surface_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace cobranca::framework
