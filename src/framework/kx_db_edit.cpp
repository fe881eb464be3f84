#include "framework/kx_db_edit.h"

#include <string_view>
#include <vector>

#include "framework/user_interaction.h"
#include "text/format_settings.h"

namespace cobranca::framework::kxdbedit {

namespace {

// The digits of `s`, or nothing when `s` holds a character outside `allowed`
// and the digits; `ok` tells which.
std::vector<int> Digits(const std::string& s, const char* allowed, bool& ok) {
  std::vector<int> d;
  ok = true;
  for (char c : s) {
    if (c >= '0' && c <= '9') d.push_back(c - '0');
    else if (std::string_view(allowed).find(c) == std::string_view::npos) {
      ok = false;
      return {};
    }
  }
  return d;
}

int Mod11Mod10(int sum) { return sum % 11 % 10; }

}  // namespace

bool Tquelvani::ValidaCPF(const std::string& S) {
  bool ok;
  std::vector<int> d = Digits(S, " -.", ok);
  if (!ok) return false;
  if (d.empty()) return true;
  if (d.size() != 11) return false;
  int s1 = 0;
  for (int i = 1; i <= 9; ++i) s1 += i * d[i - 1];
  int dv1 = Mod11Mod10(s1);
  int s2 = 9 * dv1;
  for (int i = 2; i <= 9; ++i) s2 += (i - 1) * d[i - 1];
  int dv2 = Mod11Mod10(s2);
  return d[9] == dv1 && d[10] == dv2;
}

bool Tquelvani::ValidaCNPJ(const std::string& S) {
  static const int w1[] = {6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
  static const int w2[] = {5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
  bool ok;
  std::vector<int> d = Digits(S, " -./", ok);
  if (!ok) return false;
  if (d.empty()) return true;
  if (d.size() != 14) return false;
  int s1 = 0, s2 = 0;
  for (int i = 0; i < 12; ++i) s1 += d[i] * w1[i];
  for (int i = 0; i < 13; ++i) s2 += d[i] * w2[i];
  return d[12] == Mod11Mod10(s1) && d[13] == Mod11Mod10(s2);
}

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
