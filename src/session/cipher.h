// The library's field cipher and the splitter that reads a joined text back.
//
// The cipher writes a text as hexadecimal digit pairs behind a random seed pair,
// so the same text never enciphers the same way twice. It is a light obfuscation
// of values the library stores for itself (the homologation key), not a defence
// against anyone who holds the key. The key is a deployment setting shared by
// every installation that must read the same stored values.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cobranca::session {

// The deployment setting that holds the cipher key: 47 printable ASCII characters.
inline constexpr const char* kCipherKeySetting = "cipher_key";
inline constexpr size_t kCipherKeyLength = 47;

// A text given to decipher that the cipher cannot have written: fewer than four
// hexadecimal digits, or a character that is not a hexadecimal digit.
class TextoCifradoInvalido : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Mode "E" enciphers `texto`, mode "D" deciphers it; the mode is case-sensitive and
// any other mode gives an empty text. The key is `prefixo` followed by the session's
// cipher_key setting. Throws when the setting is missing or malformed, and
// TextoCifradoInvalido for a text "D" cannot read.
//
// Texts are UTF-8; the cipher works on their UTF-16 code units, so characters
// from U+0001 to U+00FE survive a round trip and others do not.
std::string CriptografaTexto(const std::string& modo, const std::string& texto, const std::string& prefixo = "");

// The same with the whole key given instead of read from the settings.
std::string CriptografaTextoComChave(const std::string& modo, const std::string& texto, std::string_view chave);

// A new random cipher key for a new installation's settings.
std::string NovaChaveCifra();

// Drops every CR and LF of `texto`, then splits it at each `delimitador`. Empty
// pieces are kept, so n delimiters always give n + 1 elements.
std::vector<std::string> SeparaTexto(std::string_view texto, char delimitador);

}  // namespace cobranca::session
