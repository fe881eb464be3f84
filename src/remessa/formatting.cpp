#include "remessa/formatting.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "text/encoding.h"

namespace cobranca::remessa {

namespace {

size_t Width(int quant) { return quant > 0 ? static_cast<size_t>(quant) : 0; }

// The accent table, by code point.
struct Replacement {
  char32_t first, last;
  char to;
};

constexpr Replacement kReplacements[] = {
    {34, 34, ' '},     {39, 39, ' '},     {163, 164, ' '},   {169, 169, ' '},   {172, 172, ' '},
    {177, 177, ' '},   {182, 182, ' '},   {188, 191, ' '},   {222, 222, ' '},   {247, 247, ' '},
    {254, 254, ' '},   {8221, 8221, ' '}, {8224, 8225, ' '},  //
    {192, 198, 'A'},   {199, 199, 'C'},   {208, 208, 'D'},   {200, 203, 'E'},   {161, 161, 'I'},
    {204, 207, 'I'},   {209, 209, 'N'},   {210, 214, 'O'},   {216, 216, 'O'},   {338, 338, 'R'},
    {339, 339, 'S'},   {352, 352, 'S'},   {217, 220, 'U'},   {221, 221, 'Y'},   {376, 376, 'Y'},
    {381, 381, 'Z'},  //
    {166, 166, 'a'},   {170, 170, 'a'},   {224, 230, 'a'},   {223, 223, 'b'},   {162, 162, 'c'},
    {231, 231, 'c'},   {232, 235, 'e'},   {402, 402, 'f'},   {236, 239, 'i'},   {241, 241, 'n'},
    {167, 167, 'o'},   {176, 176, 'o'},   {186, 186, 'o'},   {242, 246, 'o'},   {248, 248, 'o'},
    {181, 181, 'u'},   {249, 252, 'u'},   {165, 165, 'y'},   {253, 253, 'y'},   {255, 255, 'y'},
    {382, 382, 'z'},   {178, 178, '2'},   {179, 179, '3'},
};

// The replacement of a code point, or '\0' when it passes unchanged.
char ReplacementOf(char32_t cp) {
  // only the two quotes change below 0x80, and most text is plain ASCII
  if (cp < 0x80) return cp == '"' || cp == '\'' ? ' ' : '\0';
  for (const Replacement& r : kReplacements) {
    if (cp >= r.first && cp <= r.last) return r.to;
  }
  return '\0';
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The code point of a well-formed two- or three-byte sequence at s[i], with its
// length; 0 when none starts there. Every replaced character above ASCII has
// such a form.
size_t MultiByteAt(std::string_view s, size_t i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead >= 0xC2 && lead <= 0xDF && i + 1 < s.size() && IsContinuation(s[i + 1])) {
    cp = (char32_t{lead} & 0x1F) << 6 | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF && i + 2 < s.size() && IsContinuation(s[i + 1]) &&
      IsContinuation(s[i + 2])) {
    cp = (char32_t{lead} & 0x0F) << 12 | (char32_t{static_cast<unsigned char>(s[i + 1])} & 0x3F) << 6 |
         (static_cast<unsigned char>(s[i + 2]) & 0x3F);
    // Overlong forms are not characters; surrogates are never replaced anyway.
    return cp >= 0x800 ? 3 : 0;
  }
  return 0;
}


}  // namespace

std::string RetZero(std::string_view zeros, int quant) {
  const size_t length = text::Utf8Length(zeros);
  const size_t width = Width(quant);
  std::string out;
  if (length < width) out.assign(width - length, '0');
  out += zeros;
  return out;
}

std::string RetSpace(std::string_view space, int quant) {
  const size_t length = text::Utf8Length(space);
  const size_t width = Width(quant);
  std::string out(space);
  if (length < width) out.append(width - length, ' ');
  return out;
}

std::string FormataCampo(const std::string& dado, char tipo_dado, int qtd_posicoes, bool cortar) {
  std::string field(Apara(dado));
  if (tipo_dado == 'A') {
    field = RetSpace(field, qtd_posicoes);
  } else if (tipo_dado == 'N') {
    field = RetZero(field, qtd_posicoes);
  }
  if (cortar) field = text::Utf8Substr(field, 0, Width(qtd_posicoes));
  return field;
}

std::string RetBrancos(int largura) { return std::string(Width(largura), ' '); }

std::string_view Apara(std::string_view texto) {
  // every character up to the space; all single bytes in UTF-8
  auto aparado = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!texto.empty() && aparado(texto.front())) texto.remove_prefix(1);
  while (!texto.empty() && aparado(texto.back())) texto.remove_suffix(1);
  return texto;
}

std::string RemoveAcentos(std::string_view texto) {
  std::string out;
  out.reserve(texto.size());
  // Anything not recognised is copied a byte at a time: a byte inside a
  // sequence is a continuation byte and can never start a replaced character.
  for (size_t i = 0; i < texto.size();) {
    char32_t cp = static_cast<unsigned char>(texto[i]);
    size_t length = cp < 0x80 ? 1 : MultiByteAt(texto, i, cp);
    const char to = length > 0 ? ReplacementOf(cp) : '\0';
    if (to != '\0') {
      out += to;
    } else {
      length = 1;
      out += texto[i];
    }
    i += length;
  }
  return out;
}

std::string SoNumeros(std::string_view texto) {
  std::string out;
  for (char c : texto) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

double Arredonda(std::uint8_t decimais, double valor) {
  const double scale = std::pow(10.0, decimais);
  const double scaled = valor * scale;
  // From 2^52 up a double has no fraction, so there is nothing to round; this
  // also keeps a large value from overflowing to infinity on the way.
  if (!(std::fabs(scaled) < 0x1p52)) return valor;
  // Ties to even, whatever rounding mode the host left the processor in.
  double whole = std::floor(scaled);
  const double fraction = scaled - whole;  // exact below 2^52
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return whole / scale;
}

void SeparaLista(char separador, std::string_view texto, std::vector<std::string>& lista) {
  lista.clear();
  size_t at = texto.find(separador);
  if (at == std::string_view::npos) {
    lista.emplace_back(texto);
    return;
  }
  while (at != std::string_view::npos) {
    const std::string_view piece = Apara(texto.substr(0, at + 1));
    std::string item;
    std::copy_if(piece.begin(), piece.end(), std::back_inserter(item), [](char c) { return c != '*'; });
    if (!item.empty()) lista.push_back(std::move(item));
    texto.remove_prefix(at + 1);
    at = texto.find(separador);
  }
  if (!texto.empty()) lista.emplace_back(texto);
}

double TextoParaValor(std::string_view texto, double padrao, const text::FormatSettings& fs) {
  // The punctuation to drop: every '.' on a system that writes decimals with
  // ','; elsewhere the thousands separator, if it has one.
  char drop = '.';
  if (fs.decimal_separator != ',') {
    drop = fs.thousand_separator != fs.decimal_separator ? fs.thousand_separator : '\0';
  }
  std::string plain;
  for (char c : texto) {
    if (drop == '\0' || c != drop) plain += c;
  }
  double value = padrao;
  return text::TryTextToFloat(plain, value, fs) ? value : padrao;
}


}  // namespace cobranca::remessa
