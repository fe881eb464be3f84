#include "plugboleto/base64.h"

namespace cobranca::plugboleto {

namespace {

int Valor(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::string> DecodificaBase64(std::string_view texto) {
  std::string out;
  out.reserve(texto.size() / 4 * 3);
  unsigned acumulado = 0;
  int bits = 0;
  size_t digitos = 0;
  size_t padding = 0;
  for (unsigned char c : texto) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int v = Valor(c);
    if (v < 0 || padding > 0) return std::nullopt;  // foreign character, or data after the padding
    acumulado = (acumulado << 6) | static_cast<unsigned>(v);
    bits += 6;
    ++digitos;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acumulado >> bits) & 0xFF);
    }
  }
  // One digit alone in its group carries no whole byte; padding completes a group of four.
  if (digitos % 4 == 1) return std::nullopt;
  if (padding > 0 && (padding > 2 || (digitos + padding) % 4 != 0)) return std::nullopt;
  return out;
}

}  // namespace cobranca::plugboleto
