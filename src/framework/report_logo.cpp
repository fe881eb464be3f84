/*
 * Turns a logo's stored bytes into a cairo image surface, choosing a decoder by the leading bytes.
 * PNG goes through cairo's stream reader. BMP is copied pixel by pixel into an RGB24 surface. JPEG
 * gets a blank surface of its declared size that carries the original bytes as MIME data. Each
 * decoder returns either a surface in a good state or null, so Decode only tests for null before
 * it takes ownership and reads the size.
 */
#include "framework/report_logo.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace cobranca::framework {

namespace {

// Larger images are no logo; the limit also keeps the size arithmetic small.
constexpr int kMaxSide = 8192;

// Reads a little-endian unsigned number of 1 to 4 bytes starting at at, so the bytes 0x36 0x00
// 0x00 0x00 give 54. The caller must keep at + bytes inside b.
uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

using Surface = cairo_surface_t*;

// Cairo reports failure with an error surface rather than null. This destroys such a surface and
// returns null, so callers have one thing to test.
Surface Checked(Surface s) {
  if (s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
  if (s) cairo_surface_destroy(s);
  return nullptr;
}

Surface FromPng(const std::string& bytes) {
  struct Reader {
    const std::string* bytes;
    size_t at = 0;
  } reader{&bytes};
  auto read = [](void* closure, unsigned char* data, unsigned int length) -> cairo_status_t {
    auto* r = static_cast<Reader*>(closure);
    // Subtracting first cannot overflow. Asking for more bytes than remain fails the read, and
    // cairo then gives an error surface.
    if (r->bytes->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
  };
  return Checked(cairo_image_surface_create_from_png_stream(read, &reader));
}

// Uncompressed BMP of 8 (with palette), 24 or 32 bits per pixel, either row order.
Surface FromBmp(const std::string& b) {
  if (b.size() < 54) return nullptr;
  const uint32_t data_at = Le(b, 10, 4), header = Le(b, 14, 4);
  const int32_t width = static_cast<int32_t>(Le(b, 18, 4)), raw_height = static_cast<int32_t>(Le(b, 22, 4));
  const uint32_t bpp = Le(b, 28, 2), compression = Le(b, 30, 4);
  const bool top_down = raw_height < 0;
  const int64_t height = top_down ? -static_cast<int64_t>(raw_height) : raw_height;
  if (header < 40 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  if (compression != 0 || (bpp != 8 && bpp != 24 && bpp != 32)) return nullptr;
  // Each BMP row is padded to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes and are
  // stored as 12.
  const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  if (data_at > b.size() || b.size() - data_at < stride * static_cast<size_t>(height)) return nullptr;
  // The palette follows the 14-byte file header and the info header. A declared colour count of
  // zero means the full 256.
  const size_t palette_at = 14 + header;
  uint32_t colours = bpp == 8 ? Le(b, 46, 4) : 0;
  if (bpp == 8 && colours == 0) colours = 256;
  if (bpp == 8 && (colours > 256 || palette_at + colours * 4 > data_at)) return nullptr;

  Surface s = Checked(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, static_cast<int>(height)));
  if (!s) return nullptr;
  // Cairo needs a flush before its pixel buffer is written directly, and mark_dirty once writing
  // is done.
  cairo_surface_flush(s);
  unsigned char* pixels = cairo_image_surface_get_data(s);
  const int out_stride = cairo_image_surface_get_stride(s);
  for (int64_t y = 0; y < height; ++y) {
    // Bottom-up files store the last screen row first, so output row 0 reads stored row height -
    // 1.
    const size_t row = data_at + stride * static_cast<size_t>(top_down ? y : height - 1 - y);
    auto* out = reinterpret_cast<uint32_t*>(pixels + y * out_stride);
    for (int x = 0; x < width; ++x) {
      size_t at = row + static_cast<size_t>(x) * (bpp / 8);
      if (bpp == 8) {
        uint32_t index = static_cast<unsigned char>(b[at]);
        // An index past the palette falls back to entry 0 rather than reading beyond the palette.
        if (index >= colours) index = 0;
        at = palette_at + index * 4;
      }
      // BMP keeps blue, green, red; cairo wants 0x00RRGGBB
      out[x] = Le(b, at, 3);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// The size a JPEG declares in its frame header; nullopt when there is none.
std::optional<std::pair<int, int>> JpegSize(const std::string& b) {
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
    const unsigned marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    const size_t length = (static_cast<size_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
                          static_cast<unsigned char>(b[at + 3]);
    // Start-of-frame markers span 0xC0 to 0xCF, but 0xC4, 0xC8 and 0xCC in that range are not
    // frames. Any other segment is skipped by its length, which counts its own two bytes.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return std::nullopt;
      // After the marker and the length come one precision byte, then the height and the width,
      // both big-endian.
      int h = (static_cast<unsigned char>(b[at + 5]) << 8) | static_cast<unsigned char>(b[at + 6]);
      int w = (static_cast<unsigned char>(b[at + 7]) << 8) | static_cast<unsigned char>(b[at + 8]);
      if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
      return std::make_pair(w, h);
    }
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

// The PDF keeps a JPEG as it is; the surface only carries its size and bytes.
Surface FromJpeg(const std::string& b) {
  std::optional<std::pair<int, int>> size = JpegSize(b);
  if (!size) return nullptr;
  Surface s = Checked(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size->first, size->second));
  if (!s) return nullptr;
  // The copy must outlive this call; the destroy callback passed with it deletes it when cairo
  // lets go of the data.
  auto copy = std::make_unique<std::string>(b);
  cairo_status_t st = cairo_surface_set_mime_data(
      s, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(copy->data()), copy->size(),
      [](void* p) { std::unique_ptr<std::string>{static_cast<std::string*>(p)}; }, copy.get());
  if (st != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  static_cast<void>(copy.release());  // the surface frees it
  return s;
}

}  // namespace

ReportLogo ReportLogo::Decode(const std::string& bytes) {
  ReportLogo logo;
  Surface s = nullptr;
  if (bytes.rfind("\x89PNG", 0) == 0) s = FromPng(bytes);
  else if (bytes.rfind("\xFF\xD8", 0) == 0) s = FromJpeg(bytes);
  else if (bytes.rfind("BM", 0) == 0) s = FromBmp(bytes);
  if (!s) return logo;
  logo.surface_.reset(s);
  logo.width_ = cairo_image_surface_get_width(s);
  logo.height_ = cairo_image_surface_get_height(s);
  return logo;
}

}  // namespace cobranca::framework
