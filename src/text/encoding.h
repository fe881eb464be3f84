// Text encodings. Memory and the database hold UTF-8; files on disk are
// Windows-1252. These routines convert at that boundary and give the
// character-based (code point) view of UTF-8 text that field widths need.
//
// None of them throws on malformed UTF-8: a byte that does not start a valid
// sequence counts as one character of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cobranca::text {

inline constexpr size_t npos = std::string_view::npos;

// Every byte maps to one character. The five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 code point of the same
// value, so any byte string survives a round trip.
std::string Cp1252ToUtf8(std::string_view bytes);

// Characters with no Windows-1252 byte, and each byte of a malformed UTF-8
// sequence, become `replacement`.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');

// Index of the first byte at or above 0x80 from `start`, or the size: where a
// text stops being plain ASCII, one byte a character.
size_t FirstNonAscii(std::string_view s, size_t start = 0);
inline bool IsAscii(std::string_view s) { return FirstNonAscii(s) == s.size(); }

// Number of code points; each malformed byte counts as one.
size_t Utf8Length(std::string_view utf8);

// `count` code points from code point `start` (0-based). Out-of-range parts are
// clipped, as std::string::substr does with count.
std::string Utf8Substr(std::string_view utf8, size_t start, size_t count = npos);

// Malformed bytes decode to U+FFFD; code points that UTF-8 cannot carry
// (surrogates, above U+10FFFF) encode as U+FFFD.
std::u32string Utf8Decode(std::string_view utf8);
std::string Utf8Encode(std::u32string_view text);

// Case mapping of ASCII and Latin-1 letters (a-z, à-þ). Letters without a
// single-character counterpart in that range (ß, ÿ, µ) and everything else,
// malformed bytes included, pass through unchanged.
std::string Utf8Upper(std::string_view utf8);
std::string Utf8Lower(std::string_view utf8);

}  // namespace cobranca::text
