#include "text/inscricao.h"

namespace cobranca::text {

namespace {

bool Digito(char c) { return c >= '0' && c <= '9'; }
bool Letra(char c) { return c >= 'A' && c <= 'Z'; }

bool SoDigitos(std::string_view s) {
  for (char c : s)
    if (!Digito(c)) return false;
  return true;
}

// A check digit by modulus 11 of the characters' values against the weights
// 2, 3, ... counted from the right, restarting after 9 for a CNPJ.
int DigitoVerificador(std::string_view s, int peso_maximo) {
  int soma = 0, peso = 2;
  for (size_t i = s.size(); i-- > 0;) {
    soma += (s[i] - '0') * peso;
    peso = peso == peso_maximo ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

bool DigitosConferem(std::string_view s, size_t base, int peso_maximo) {
  const int dv1 = DigitoVerificador(s.substr(0, base), peso_maximo);
  const int dv2 = DigitoVerificador(s.substr(0, base + 1), peso_maximo);
  return s[base] - '0' == dv1 && s[base + 1] - '0' == dv2;
}

}  // namespace

std::string NormalizaInscricao(std::string_view texto) {
  std::string s;
  for (char c : texto) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    if (Digito(c) || Letra(c)) s += c;
  }
  // The label CPF, unless the whole is a CNPJ that merely has those letters.
  const size_t rotulo = s.find("CPF");
  if (rotulo != std::string::npos) {
    std::string resto = s;
    resto.erase(rotulo, 3);
    if (SoDigitos(resto) && (CpfValido(resto) || !CnpjValido(s))) return resto;
  }
  return s;
}

bool CpfValido(std::string_view s) { return s.size() == 11 && SoDigitos(s) && DigitosConferem(s, 9, 11); }

bool CnpjValido(std::string_view s) {
  if (s.size() != 14 || !SoDigitos(s.substr(12))) return false;
  for (char c : s.substr(0, 12))
    if (!Digito(c) && !Letra(c)) return false;
  return DigitosConferem(s, 12, 9);
}

bool InscricaoValida(std::string_view s) { return CpfValido(s) || CnpjValido(s); }

}  // namespace cobranca::text
