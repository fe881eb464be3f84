// The data-bound edit of the screens: numeric-only input on request, and the
// check digits of a CPF or CNPJ verified when the field is left.
#pragma once

#include <string>

#include "framework/db_edit.h"

namespace cobranca::framework {

namespace kxdbedit {

enum class TTipo { Normal, Cpf, Cnpj };

class Tquelvani {
 public:
  TTipo Types = TTipo::Normal;
  bool Validate = false;  // check the digits when the field is left
  bool Number = false;    // accept only numeric input

  // Blanks, "-" and "." may separate the 11 digits; no digits at all passes.
  static bool ValidaCPF(const std::string& S);
  // As ValidaCPF, with "/" allowed too and 14 characters: an alphanumeric
  // CNPJ's letters in either case (text/inscricao.h), digits for the rest.
  static bool ValidaCNPJ(const std::string& S);
};

}  // namespace kxdbedit

class TkxDBEdit : public TDBEdit {
 public:
  using TDBEdit::TDBEdit;

  kxdbedit::Tquelvani QuelvaniOptions;

  void KeyPress(char32_t& key) override;
  void DoExit() override;
};

}  // namespace cobranca::framework
