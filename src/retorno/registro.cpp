/*
 * Reads the fields of a fixed-width record by 1-based position and converts field text to numbers,
 * dates and back. Trecho yields a trimmed view into the record's bytes, which Copy converts from
 * Windows-1252 to UTF-8, while CopyPosicional pads to the full width first. Registro holds only a
 * string_view, so the line's buffer must outlive it. The free conversions return 0 or no value on
 * bad text rather than throwing.
 */
#include "retorno/registro.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "text/datetime.h"
#include "text/decimal.h"
#include "text/encoding.h"
#include "text/format_settings.h"

namespace cobranca::retorno {

namespace {

bool Blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::optional<double> Data(std::string_view texto, size_t largura_ano, std::string_view sem_data) {
  if (texto == sem_data) return std::nullopt;
  // The text "150324" becomes "15/03/24" before it is handed to TryTextToDate.
  std::string t = text::Utf8Substr(texto, 0, 2) + "/" + text::Utf8Substr(texto, 2, 2) + "/" +
                  text::Utf8Substr(texto, 4, largura_ano);
  double d;
  if (!text::TryTextToDate(t, d)) return std::nullopt;
  return d;
}

}  // namespace

std::string_view Registro::Trecho(size_t posicao, size_t largura) const {
  if (posicao < 1 || posicao > bytes_.size()) return {};
  // substr clamps the width at the record's end: on a 400-byte record, Trecho(399, 5) gives at
  // most 2 bytes.
  std::string_view s = bytes_.substr(posicao - 1, largura);
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Registro::Copy(size_t posicao, size_t largura) const { return text::Cp1252ToUtf8(Trecho(posicao, largura)); }

std::string Registro::CopyPosicional(size_t posicao, size_t largura) const {
  // Pre-filled with blanks so that a short record still gives largura characters:
  // CopyPosicional(399, 5) on 400 bytes is those 2 bytes plus 3 blanks.
  std::string s(largura, ' ');
  if (posicao >= 1 && posicao <= bytes_.size()) {
    const std::string_view trecho = bytes_.substr(posicao - 1, largura);
    s.replace(0, trecho.size(), trecho);
  }
  return text::Cp1252ToUtf8(s);
}

void Registro::ExigeTamanho(size_t ultima_posicao) const {
  if (bytes_.size() < ultima_posicao)
    throw std::runtime_error("registro com " + std::to_string(bytes_.size()) + " caracteres, o leiaute lê até a posição " +
                             std::to_string(ultima_posicao));
}

bool Registro::EmBranco() const {
  for (char c : bytes_)
    if (!Blank(c)) return false;
  return true;
}

double Numero(std::string_view texto) {
  double v = 0;
  if (!text::TryTextToFloat(texto, v) || !std::isfinite(v)) return 0;
  return v;
}

double Valor(std::string_view texto) { return Numero(texto) / 100; }

int Inteiro(double numero) {
  double t = std::trunc(numero);
  // The negated test also rejects NaN, which fails both comparisons.
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max())) return 0;
  return static_cast<int>(t);
}

std::optional<double> DataDDMMAA(std::string_view texto) { return Data(texto, 2, "000000"); }
std::optional<double> DataDDMMAAAA(std::string_view texto) { return Data(texto, 4, "00000000"); }
std::optional<double> DataAAAAMMDD(std::string_view texto) {
  return Data(text::Utf8Substr(texto, 6, 2) + text::Utf8Substr(texto, 4, 2) + text::Utf8Substr(texto, 0, 4), 4,
              "00000000");
}

std::string TextoNumero(double numero) {
  if (!std::isfinite(numero)) return "0";
  std::string s = text::DecimalText(numero);
  for (char& c : s)
    if (c == '.') c = text::DefaultFormatSettings().decimal_separator;
  return s;
}

}  // namespace cobranca::retorno
