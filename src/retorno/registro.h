// One record (line) of a return file and the conversions of its fields.
//
// The record keeps the bytes as they are on disk (Windows-1252, one byte per
// character) and counts positions from 1, as the bank manuals do. A field comes
// out trimmed and in UTF-8. Return files are untrusted: reading a position past
// the end gives an empty field, and no conversion ever throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cobranca::retorno {

class Registro {
 public:
  Registro(std::string_view bytes, int64_t numero_linha) : bytes_(bytes), numero_linha_(numero_linha) {}

  size_t tamanho() const { return bytes_.size(); }
  int64_t numero_linha() const { return numero_linha_; }  // 1-based line of the file

  // The `largura` characters from `posicao` (1-based), without surrounding blanks
  // and control characters.
  std::string Copy(size_t posicao, size_t largura) const;
  // The same `largura` characters as they stand, blanks kept and blanks for
  // positions past the end: a field read position by position.
  std::string CopyPosicional(size_t posicao, size_t largura) const;
  // The same characters as they are on disk, without a copy: for the ASCII codes
  // that tell records apart.
  std::string_view Trecho(size_t posicao, size_t largura) const;

  // Refuses a record that ends before the last position its layout reads: a
  // truncated record would fill a row with empty fields.
  void ExigeTamanho(size_t ultima_posicao) const;

  // Nothing but blanks and control characters: no record at all.
  bool EmBranco() const;

 private:
  std::string_view bytes_;
  int64_t numero_linha_;
};

// A field read as a number with the system's format settings; 0 when the text is
// not a finite number (an empty text included).
double Numero(std::string_view texto);
// Whole cents to currency units.
double Valor(std::string_view texto);
// The whole-number part of a number, 0 when it does not fit an int.
int Inteiro(double numero);

// DDMMYY, DDMMYYYY and YYYYMMDD: rebuilt as day/month/year and converted with
// the short date format. Nothing for the "no date" zeros and for any text that
// is not a date of the calendar.
std::optional<double> DataDDMMAA(std::string_view texto);
std::optional<double> DataDDMMAAAA(std::string_view texto);
std::optional<double> DataAAAAMMDD(std::string_view texto);

// A number as the system writes it in general format: "0", "1234567", "12,5".
std::string TextoNumero(double numero);

}  // namespace cobranca::retorno
