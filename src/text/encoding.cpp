#include "text/encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace cobranca::text {

namespace {

constexpr char32_t kMalformed = 0xFFFFFFFF;
constexpr char32_t kReplacementChar = 0xFFFD;

// Windows-1252 bytes 0x80-0x9F. The undefined ones keep their own value.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Reads the sequence starting at s[i]: sets cp (kMalformed when s[i] does not
// start a valid, shortest-form sequence) and returns the bytes it takes.
size_t DecodeAt(std::string_view s, size_t i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  size_t len;
  char32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, min = 0x80, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, min = 0x800, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, min = 0x10000, cp = lead & 0x07;
  } else {
    cp = kMalformed;
    return 1;
  }
  if (i + len > s.size()) {
    cp = kMalformed;
    return 1;
  }
  for (size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      cp = kMalformed;
      return 1;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    cp = kMalformed;
    return 1;
  }
  return len;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The Windows-1252 byte of a code point, or -1 when there is none.
int Cp1252Byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t k = 0; k < kHighTable.size(); ++k) {
    if (kHighTable[k] == cp) return static_cast<int>(0x80 + k);
  }
  return -1;
}

// Applies `map` to each well-formed code point, copying malformed bytes as
// they are.
template <typename Map>
std::string MapCodePoints(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const size_t len = DecodeAt(s, i, cp);
    if (cp == kMalformed) {
      out += s[i];
    } else {
      AppendUtf8(out, map(cp));
    }
    i += len;
  }
  return out;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    AppendUtf8(out, b >= 0x80 && b <= 0x9F ? kHighTable[b - 0x80] : b);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    i += DecodeAt(utf8, i, cp);
    const int b = cp == kMalformed ? -1 : Cp1252Byte(cp);
    out += b < 0 ? replacement : static_cast<char>(b);
  }
  return out;
}

size_t Utf8Length(std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size(); ++n) {
    char32_t cp;
    i += DecodeAt(utf8, i, cp);
  }
  return n;
}

std::string Utf8Substr(std::string_view utf8, size_t start, size_t count) {
  size_t i = 0;
  char32_t cp;
  for (size_t n = 0; n < start && i < utf8.size(); ++n) i += DecodeAt(utf8, i, cp);
  const size_t begin = i;
  for (size_t n = 0; n < count && i < utf8.size(); ++n) i += DecodeAt(utf8, i, cp);
  return std::string(utf8.substr(begin, i - begin));
}

std::u32string Utf8Decode(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    i += DecodeAt(utf8, i, cp);
    out += cp == kMalformed ? kReplacementChar : cp;
  }
  return out;
}

std::string Utf8Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

std::string Utf8Upper(std::string_view utf8) {
  return MapCodePoints(utf8, [](char32_t cp) -> char32_t {
    if (cp >= 'a' && cp <= 'z') return cp - 0x20;
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;  // not ÷
    return cp;
  });
}

std::string Utf8Lower(std::string_view utf8) {
  return MapCodePoints(utf8, [](char32_t cp) -> char32_t {
    if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;  // not ×
    return cp;
  });
}

size_t FirstNonAscii(std::string_view s, size_t start) {
  // eight bytes at a time: the texts of a file are almost always plain ASCII
  size_t i = start;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return i;
  return s.size();
}

}  // namespace cobranca::text
