/*
 * Reversible text cipher for stored fields. Cifra chains each UTF-16 unit of the text with the
 * previous cipher byte and a cycling key character, and writes upper-case hex after a random seed
 * byte; Decifra undoes the chain. CriptografaTexto builds the key from a caller prefix and the
 * deployment's fixed key read by ChaveDaSessao. NovaChaveCifra makes a key of the required length,
 * and SeparaTexto splits text on a delimiter.
 */
#include "session/cipher.h"

#include <openssl/rand.h>

#include "db/password_hash.h"
#include "session/global_library.h"
#include "text/encoding.h"

namespace cobranca::session {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Letters of both cases, digits and punctuation that need no quoting in a
// settings file or a shell.
constexpr std::string_view kCipherKeyAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,-./:;<=>?@[]^_{}~";

// Writes two upper-case hex digits for the low byte of value: 0xA5 gives "A5".
void AppendHex(std::string& out, unsigned value) {
  out += kHexDigits[(value >> 4) & 0xF];
  out += kHexDigits[value & 0xF];
}

// Returns -1 for any non-hex character, which Decifra rejects before decoding.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of the digits of `texto` from `pos`, one or two of them.
unsigned PairValue(std::string_view texto, size_t pos) {
  unsigned value = 0;
  // A trailing single digit is read alone: "A" gives 10.
  for (size_t i = pos; i < pos + 2 && i < texto.size(); ++i) value = value * 16 + static_cast<unsigned>(HexValue(texto[i]));
  return value;
}

std::u16string Utf16Units(std::string_view utf8) {
  std::u16string units;
  for (char32_t cp : text::Utf8Decode(utf8)) {
    // A code point above U+FFFF becomes a surrogate pair: U+1F600 gives D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (cp >> 10));
      units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      units += static_cast<char16_t>(cp);
    }
  }
  return units;
}

std::string Cifra(std::string_view texto, std::string_view chave) {
  unsigned char seed = 0;
  // The random seed lets the same text and key encrypt differently; it is written first as the
  // start of the chain.
  if (RAND_bytes(&seed, 1) != 1) throw std::runtime_error("the random source failed");
  std::string out;
  AppendHex(out, seed);
  unsigned prev = seed;
  size_t p = 0;
  for (char16_t c : Utf16Units(texto)) {
    unsigned k = static_cast<unsigned char>(chave[p]);
    // Example: seed 0x10, key character 'A' (65) and text "A" (65): (16 + 65) % 255 = 81 and 81 ^
    // 65 = 16, so the output is "1010".
    unsigned e = ((prev + c) % 255) ^ k;
    AppendHex(out, e);
    prev = e;
    p = (p + 1) % chave.size();
  }
  return out;
}

std::string Decifra(std::string_view texto, std::string_view chave) {
  if (texto.size() < 4)
    throw TextoCifradoInvalido("texto cifrado inválido: são necessários ao menos 4 dígitos hexadecimais");
  for (char c : texto)
    if (HexValue(c) < 0) throw TextoCifradoInvalido("texto cifrado inválido: contém caracteres não hexadecimais");
  std::u32string plain;
  unsigned prev = PairValue(texto, 0);
  size_t p = 0;
  // Pair 0 is the seed. Each later pair is one unit, xored with the same cycling key and then
  // unchained by subtracting the previous cipher byte modulo 255.
  for (size_t pos = 2; pos < texto.size(); pos += 2) {
    unsigned c = PairValue(texto, pos);
    unsigned d = c ^ static_cast<unsigned char>(chave[p]);
    // For "1010" with key "A": d = 16 ^ 65 = 81, and 81 - 16 = 65, giving "A".
    plain += static_cast<char32_t>(prev < d ? d - prev : d + 255 - prev);
    prev = c;
    p = (p + 1) % chave.size();
  }
  return text::Utf8Encode(plain);
}

// The fixed part of the key, from the session's settings; never shown.
std::string ChaveDaSessao() {
  if (!Global_Library) throw std::runtime_error("the library's session object does not exist (LibExit was called)");
  auto chave = Global_Library->settings.Get(kCipherKeySetting, Global_Library->DBXConnection.params().database);
  if (!chave || chave->empty())
    throw std::runtime_error(std::string("the deployment setting '") + kCipherKeySetting +
                             "' (the field cipher key) is missing");
  // The key must be exactly kCipherKeyLength characters between space and tilde; every character
  // of NovaChaveCifra's alphabet is in that range.
  bool printable = chave->size() == kCipherKeyLength;
  for (char c : *chave) printable = printable && c >= 0x20 && c <= 0x7E;
  if (!printable)
    throw std::runtime_error(std::string("the deployment setting '") + kCipherKeySetting + "' must hold " +
                             std::to_string(kCipherKeyLength) + " printable ASCII characters");
  return *chave;
}

}  // namespace

std::string CriptografaTextoComChave(const std::string& modo, const std::string& texto, std::string_view chave) {
  // Any mode other than "E" or "D" gives an empty string without reading the key.
  if (modo != "E" && modo != "D") return "";
  if (chave.empty()) throw std::invalid_argument("the field cipher needs a key");
  return modo == "E" ? Cifra(texto, chave) : Decifra(texto, chave);
}

std::string CriptografaTexto(const std::string& modo, const std::string& texto, const std::string& prefixo) {
  if (modo != "E" && modo != "D") return "";
  // The caller's prefix comes before the session key, so different prefixes give different keys
  // within the same deployment.
  return CriptografaTextoComChave(modo, texto, prefixo + ChaveDaSessao());
}

std::string NovaChaveCifra() { return db::RandomText(kCipherKeyLength, kCipherKeyAlphabet); }

std::vector<std::string> SeparaTexto(std::string_view texto, char delimitador) {
  // Starts with one empty part, so empty text gives one empty part and "a,,b" gives "a", "", "b";
  // CR and LF are dropped wherever they appear.
  std::vector<std::string> partes(1);
  for (char c : texto) {
    if (c == '\r' || c == '\n') continue;
    if (c == delimitador)
      partes.emplace_back();
    else
      partes.back() += c;
  }
  return partes;
}

}  // namespace cobranca::session
