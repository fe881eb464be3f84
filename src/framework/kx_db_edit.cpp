#include "framework/kx_db_edit.h"

#include <string_view>

#include "framework/user_interaction.h"
#include "text/format_settings.h"
#include "text/inscricao.h"

namespace cobranca::framework::kxdbedit {

namespace {

// Whether `s`, made of digits, the separators and, when `letras`, ASCII
// letters of either case, is a valid inscription once normalised; a text
// of separators alone passes (nothing typed).
bool Confere(const std::string& s, std::string_view separadores, bool letras, bool (*valida)(std::string_view)) {
  for (char c : s) {
    const bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!(c >= '0' && c <= '9') && !(letras && letra) && separadores.find(c) == std::string_view::npos) return false;
  }
  if (s.find_first_not_of(separadores) == std::string::npos) return true;
  return valida(text::NormalizaInscricao(s));
}

}  // namespace

bool Tquelvani::ValidaCPF(const std::string& S) { return Confere(S, " -.", false, text::CpfValido); }

bool Tquelvani::ValidaCNPJ(const std::string& S) { return Confere(S, " -./", true, text::CnpjValido); }

}  // namespace cobranca::framework::kxdbedit

namespace cobranca::framework {

void TkxDBEdit::KeyPress(char32_t& key) {
  TDBEdit::KeyPress(key);
  if (!key || !QuelvaniOptions.Number) return;
  if ((key >= U'0' && key <= U'9') || key == chr::Backspace || key == chr::Enter) return;
  if (key == U',' || key == U'.') {
    const char sep = text::DefaultFormatSettings().decimal_separator;
    key = text().find(sep) == std::string::npos ? static_cast<char32_t>(sep) : 0;
    return;
  }
  key = 0;
}

void TkxDBEdit::DoExit() {
  using kxdbedit::TTipo;
  const TTipo kind = QuelvaniOptions.Types;
  if (QuelvaniOptions.Validate && kind != TTipo::Normal) {
    bool valid = kind == TTipo::Cnpj ? kxdbedit::Tquelvani::ValidaCNPJ(text()) : kxdbedit::Tquelvani::ValidaCPF(text());
    if (!valid) {
      MessageRequest warning;
      warning.kind = MessageKind::Warning;
      warning.text = kind == TTipo::Cnpj ? "O CNPJ Informado é Inválido !" : "O CPF Informado é Inválido !";
      UI().ShowMessage(warning);
      SelectAll();
      SetFocus();
    }
  }
  TDBEdit::DoExit();
}

}  // namespace cobranca::framework
