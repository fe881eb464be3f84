// KORAX_FIN remittance routines: the banks' title numbers (nosso número) with
// their check digits, the batch date and beneficiary code as each bank writes
// them, the mapping of instruction codes, open amounts and the per-instruction
// checks of the remittance query.
//
// Title numbers: a null or empty number (no title number yet) gives null, and
// the marks "." and "0" that stand for no number come back as they are, so the
// layouts write their zeros; any other argument a bank rule needs must be
// present. A value the rule cannot take -- a non-digit, more significant digits
// than the field holds -- raises DatabaseError naming the routine and the value,
// and the title when the caller passes its key as the last argument: a wrong
// check digit in a remittance is worse than a refused file.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "db/error.h"
#include "db/host/host_routines.h"
#include "db/query.h"
#include "text/datetime.h"
#include "text/decimal.h"
#include "text/format_settings.h"

namespace cobranca::db::host {

namespace {

// ---------------------------------------------------------------------------
// Arguments

// An argument as text, blanks trimmed; empty for null (Oracle: '' is null).
std::string Text(const Value& v) {
  std::string s = v.AsString();
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// A whole number argument; nothing for null or for text that is not one.
std::optional<int64_t> WholeNumber(const Value& v) {
  if (v.type() == DataType::Integer) return v.AsInteger();
  if (v.IsNumeric()) {
    double d = v.AsFloat();
    if (!(std::fabs(d) < 9e18) || d != std::trunc(d)) return std::nullopt;
    return static_cast<int64_t>(d);
  }
  std::string s = Text(v);
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  if (!AllDigits(s) || s.size() > 18) return std::nullopt;
  int64_t n = std::stoll(s);
  return negative ? -n : n;
}

// ---------------------------------------------------------------------------
// Check digits

// A bank's check-digit rule: each digit times a repeating weight, the products
// summed, the sum taken modulo 10 or 11. The digit is the modulus minus the
// remainder, "0" when that reaches 10, unless the bank fixes the digit for a
// remainder.
struct CheckDigitRule {
  int modulus;
  std::vector<int> weights;          // the first weight goes to the rightmost digit...
  bool weights_from_left = false;    // ...or to the leftmost one
  bool add_product_digits = false;   // a product of 14 counts 1 + 4
  std::vector<std::pair<int, char>> fixed = {};  // remainder -> digit
};

char CheckDigit(const CheckDigitRule& rule, std::string_view digits) {
  int sum = 0;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    size_t pos = rule.weights_from_left ? i : n - 1 - i;
    int product = (digits[pos] - '0') * rule.weights[i % rule.weights.size()];
    sum += rule.add_product_digits ? product / 10 + product % 10 : product;
  }
  int remainder = sum % rule.modulus;
  for (auto [r, d] : rule.fixed)
    if (r == remainder) return d;
  int digit = rule.modulus - remainder;
  return digit >= 10 ? '0' : static_cast<char>('0' + digit);
}

// Modulus 11, weights 2 to 9 from the right, "0" for remainders 0 and 1: Santander,
// Caixa, Citibank, Unibanco, Sicredi and the Banestes first digit all write it so.
const CheckDigitRule kModulo11{11, {2, 3, 4, 5, 6, 7, 8, 9}};
// Bradesco, Layout de Cobrança CNAB 400, nosso número: módulo 11 base 7, resto 1 -> "P".
const CheckDigitRule kBradesco{11, {2, 3, 4, 5, 6, 7}, false, false, {{1, 'P'}}};
// HSBC, Cobrança Registrada CNAB 400, nosso número: módulo 11 base 7, restos 0 e 1 -> "0".
const CheckDigitRule kModulo11Base7{11, {2, 3, 4, 5, 6, 7}};
// Safra, Cobrança CNAB 400, nosso número: módulo 11 base 9, resto 0 -> "1", resto 1 -> "0".
const CheckDigitRule kSafra{11, {2, 3, 4, 5, 6, 7, 8, 9}, false, false, {{0, '1'}}};
// Banco do Brasil, Cobrança convênios de 4 e 6 posições: pesos 9 a 2 com o resto como
// dígito, resto 10 -> "X". Weights 9..2 are 11 minus weights 2..9, so this is 11 minus
// the remainder of the 2..9 sum, with remainder 1 (digit 10) written "X".
const CheckDigitRule kBrasil{11, {2, 3, 4, 5, 6, 7, 8, 9}, false, false, {{1, 'X'}}};
// Banestes, Cobrança CNAB 400, segundo dígito do nosso número: módulo 11 pesos 2 a 10.
const CheckDigitRule kModulo11Base10{11, {2, 3, 4, 5, 6, 7, 8, 9, 10}};
// Sicoob, Manual de Cobrança, nosso número: constante 3197 da esquerda, restos 0 e 1 -> "0".
const CheckDigitRule kSicoob{11, {3, 1, 9, 7}, true};
// Itaú, Cobrança CNAB 400, DAC do nosso número: módulo 10, pesos 2 e 1 da direita.
const CheckDigitRule kModulo10{10, {2, 1}, false, true};

// ---------------------------------------------------------------------------
// Title numbers

// What an argument of a title-number routine is to the bank's rule.
enum class Role {
  kKey,      // enters the check digit only (wallet, agency, account)
  kPrinted,  // enters the check digit and the returned number
  kNumber,   // the title number itself: printed, and null gives null
  kIgnored,  // accepted for the callers, changes nothing
};

struct Arg {
  const char* label;   // as the error messages name it
  Role role;
  int width;           // zero-filled to this many digits
  int max_width = 0;   // above width: the field may hold up to this many
  std::string (*adapt)(std::string) = nullptr;  // bank notation to digits
};

struct TitleNumberRule {
  const char* name;                             // NUMERO_TITULO_ + this
  std::vector<Arg> args;                        // in call order
  std::vector<const CheckDigitRule*> digits;    // each over the parts and the digits before it
};

// The messages agree with the label's gender.
const char* Invalid(std::string_view label) {
  static constexpr std::string_view kFeminine[] = {"agência", "carteira", "conta", "cooperativa",
                                                   "identificação da empresa", "modalidade"};
  for (std::string_view f : kFeminine)
    if (label == f) return "inválida";
  return "inválido";
}

// The title a title-number routine works for, named in its errors: the remittance
// query passes the title's key after the bank's arguments.
class Titulo {
 public:
  Titulo() = default;
  Titulo(Connection& conn, std::span<const Value> a, size_t key_at)
      : conn_(&conn), key_(key_at < a.size() ? WholeNumber(a[key_at]) : std::nullopt) {}

  // " (título NF123-02, chave 100)", or nothing without a key.
  std::string Describe() const {
    if (!key_) return {};
    Query q(*conn_, "SELECT NUMERO_TITULO FROM KORAX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO");
    q.ParamByName("TITULO").SetInteger(*key_);
    q.Open();
    std::string numero = q.Eof() ? "" : Text(q.Fields(0).value());
    return " (título " + (numero.empty() ? "" : numero + ", ") + "chave " + std::to_string(*key_) + ")";
  }

 private:
  Connection* conn_ = nullptr;
  std::optional<int64_t> key_;
};

[[noreturn]] void Refuse(std::string_view routine, const std::string& message, const Titulo& titulo = {}) {
  throw DatabaseError(std::string(routine) + ": " + message + titulo.Describe());
}

// What a title number that is not there yet gives: null for null or empty, the
// mark itself for "." and "0"; nothing for a number to work on.
std::optional<Value> SemNumero(const std::string& numero) {
  if (numero.empty()) return Value();
  if (numero == "." || numero == "0") return Value::Text(numero);
  return std::nullopt;
}

// The digits of a present argument, zero-filled to its width. Leading zeros
// beyond the field are dropped; more significant digits are refused.
std::string FieldDigits(std::string_view routine, const Arg& arg, std::string text, const Titulo& titulo = {}) {
  std::string shown = text;
  if (arg.adapt) text = arg.adapt(std::move(text));
  if (!AllDigits(text)) Refuse(routine, std::string(arg.label) + " '" + shown + "' " + Invalid(arg.label), titulo);
  size_t limit = static_cast<size_t>(std::max(arg.width, arg.max_width));
  size_t first = text.find_first_not_of('0');
  size_t significant = first == std::string::npos ? 0 : text.size() - first;
  if (significant > limit)
    Refuse(routine, std::string(arg.label) + " '" + shown + "' excede " + std::to_string(limit) + " dígitos", titulo);
  if (text.size() > limit) text.erase(0, text.size() - limit);
  if (text.size() < static_cast<size_t>(arg.width)) text.insert(0, static_cast<size_t>(arg.width) - text.size(), '0');
  return text;
}

std::string RoutineName(const char* suffix) { return std::string("NUMERO_TITULO_") + suffix; }

Value ComposeTitleNumber(Connection& conn, const TitleNumberRule& rule, std::span<const Value> a) {
  const std::string routine = RoutineName(rule.name);
  for (size_t i = 0; i < rule.args.size() && i < a.size(); ++i)
    if (rule.args[i].role == Role::kNumber)
      if (std::optional<Value> none = SemNumero(Text(a[i]))) return *none;

  const Titulo titulo(conn, a, rule.args.size());
  std::string checked, printed;
  for (size_t i = 0; i < rule.args.size(); ++i) {
    const Arg& arg = rule.args[i];
    if (arg.role == Role::kIgnored) continue;
    std::string text = i < a.size() ? Text(a[i]) : "";
    if (text.empty()) Refuse(routine, std::string(arg.label) + " ausente", titulo);
    std::string digits = FieldDigits(routine, arg, std::move(text), titulo);
    checked += digits;
    if (arg.role != Role::kKey) printed += digits;
  }
  for (const CheckDigitRule* d : rule.digits) {
    char digit = CheckDigit(*d, checked);
    checked += digit;
    printed += digit;
  }
  return Value::Text(printed);
}

// Caixa writes the wallet as the SIGCB modality: 1 registered, 2 unregistered,
// followed by 4 (the beneficiary prints the boleto); the boleto shows "RG"/"SR".
std::string CaixaModalidade(std::string w) {
  if (w == "RG" || w == "rg") return "14";
  if (w == "SR" || w == "sr") return "24";
  if (w.size() == 1 && (w[0] == '1' || w[0] == '2')) return w + "4";
  return w;
}

// A Bradesco-style number: wallet (2) and 11-digit number, modulus 11 base 7.
TitleNumberRule BradescoBased(const char* name) {
  return {name, {{"carteira", Role::kKey, 2}, {"número", Role::kNumber, 11}}, {&kBradesco}};
}

// Agency (4), wallet (3) and 10-digit number with Itaú's modulus-10 DAC: the
// rule of the banks that issue on the Itaú-style correspondent platform.
TitleNumberRule AgencyWalletBased(const char* name) {
  return {name,
          {{"agência", Role::kKey, 4}, {"carteira", Role::kKey, 3}, {"número", Role::kNumber, 10}},
          {&kModulo10}};
}

const std::vector<TitleNumberRule>& TitleNumberRules() {
  static const std::vector<TitleNumberRule> rules = {
      // Bradesco, Layout de Cobrança CNAB 400: carteira + nosso número (11), módulo 11 base 7.
      BradescoBased("BRADESCO"),
      // QI Sociedade de Crédito Direto, CNAB 400 padrão Bradesco: same rule as Bradesco.
      BradescoBased("QI_QUATA"),
      // UY3, CNAB 400 padrão Bradesco: same rule as Bradesco.
      BradescoBased("UY3"),
      // Banco Industrial do Brasil, Cobrança CNAB 400: agência + carteira + nosso número, módulo 10.
      AgencyWalletBased("INDUSTRIAL"),
      // Banco ABC Brasil, Cobrança CNAB 400: agência + carteira + nosso número, módulo 10.
      AgencyWalletBased("ABC_BRASIL"),
      // Banco Original, Cobrança CNAB 400: agência + carteira + nosso número, módulo 10.
      AgencyWalletBased("ORIGINAL"),
      // Banco Fibra, Cobrança CNAB 400: agência + carteira + nosso número, módulo 10.
      AgencyWalletBased("FIBRA"),
      // Banco Pine, Cobrança CNAB 400: agência + carteira + nosso número, módulo 10.
      AgencyWalletBased("PINE"),
      // Caixa, Leiaute SIGCB: modalidade (2) + nosso número (15), módulo 11 base 9.
      {"BANCO_CEF",
       {{"modalidade", Role::kPrinted, 2, 0, CaixaModalidade},
        {"número", Role::kNumber, 15},
        {"componente", Role::kIgnored, 0}},
       {&kModulo11}},
      // Voiter, Cobrança CNAB 400 (registro Itaú): nosso número (8) com DAC módulo 10.
      {"VOITER", {{"número", Role::kNumber, 8}}, {&kModulo10}},
      // BIC Banco, Cobrança CNAB 400: agência + nosso número (6), módulo 11 base 9. No worked
      // example of BIC's manual was at hand to check the digit against.
      {"BICBANCO", {{"agência", Role::kKey, 4}, {"número", Role::kNumber, 6}}, {&kModulo11}},
      // Unibanco, Cobrança Registrada CNAB 400: nosso número (10), módulo 11 base 9. No worked
      // example of Unibanco's manual was at hand to check the digit against.
      {"UNIBANCO", {{"número", Role::kNumber, 10}}, {&kModulo11}},
      // Safra, Cobrança CNAB 400: nosso número (8), módulo 11 base 9, resto 0 -> 1.
      {"SAFRA", {{"número", Role::kNumber, 8}}, {&kSafra}},
      // Banco Rural, Cobrança CNAB 400: identificação da empresa + nosso número (7), módulo 11.
      {"RURAL", {{"identificação da empresa", Role::kKey, 1, 20}, {"número", Role::kNumber, 7}}, {&kModulo11}},
      // Citibank, Cobrança CNAB 400: nosso número (11), módulo 11 base 9. No worked example of
      // Citibank's manual was at hand to check the digit against.
      {"CITIBANK", {{"número", Role::kNumber, 11}}, {&kModulo11}},
      // Santander, Cobrança CNAB 400/240: nosso número de 7 (400) até 12 (240) posições,
      // módulo 11 base 9, restos 0 e 1 -> 0, resto 10 -> 1.
      {"SANTANDER", {{"número", Role::kNumber, 7, 12}}, {&kModulo11}},
      // HSBC, Cobrança Registrada CNAB 400 (Manual Técnico Módulo I): nosso número (10), módulo
      // 11 base 7. The manual's own worked example was not at hand; a printed CSB boleto's
      // 1716057195-0 agrees.
      {"HSBC", {{"número", Role::kNumber, 10}}, {&kModulo11Base7}},
      // Sicredi, Manual do Beneficiário CNAB 400: cooperativa (4) + posto (2) + beneficiário (5)
      // + AA/BNNNNN (ano, byte de geração, sequência), módulo 11 base 9.
      {"SICREDI",
       {{"agência", Role::kKey, 4},
        {"posto", Role::kKey, 2},
        {"código do beneficiário", Role::kKey, 5},
        {"número", Role::kNumber, 8}},
       {&kModulo11}},
      // Sicoob, Manual de Cobrança: cooperativa (4) + cliente com DV (10) + nosso número (7),
      // constante 3197.
      {"SICOOB",
       {{"cooperativa", Role::kKey, 4}, {"código do cliente", Role::kKey, 10}, {"número", Role::kNumber, 7}},
       {&kSicoob}},
      // Banestes, Cobrança CNAB 400: nosso número (8) com dois dígitos, módulo 11 pesos 2-9 e 2-10.
      {"BANESTES", {{"número", Role::kNumber, 8}}, {&kModulo11, &kModulo11Base10}},
  };
  return rules;
}

// Banco do Brasil, Cobrança: with a 7-digit convênio the 17-digit number
// (convênio and sequence) carries no check digit; with 4 or 6 digits the
// 11-digit number (convênio and sequence) takes one, modulus 11, 10 -> "X".
// The function receives only the convênio's length, so the stored number
// holds the convênio.
Value NumeroTituloBrasil(Connection& conn, std::span<const Value> a) {
  const char* routine = "NUMERO_TITULO_BRASIL";
  if (std::optional<Value> none = SemNumero(Text(a[0]))) return *none;
  const Titulo titulo(conn, a, 2);
  if (Text(a[1]).empty()) Refuse(routine, "tamanho do convênio ausente", titulo);
  std::optional<int64_t> length = WholeNumber(a[1]);
  if (length == 7) return Value::Text(FieldDigits(routine, {"número", Role::kNumber, 17}, Text(a[0]), titulo));
  if (length == 4 || length == 6) {
    std::string n = FieldDigits(routine, {"número", Role::kNumber, 11}, Text(a[0]), titulo);
    return Value::Text(n + CheckDigit(kBrasil, n));
  }
  Refuse(routine, "convênio de '" + Text(a[1]) + "' dígitos não suportado", titulo);
}

// Itaú, Cobrança CNAB 400, DAC: agência + conta + carteira + nosso número, modulus
// 10; for the wallets 126, 131, 146, 150 and 168 only carteira + nosso número.
// The manual's worked example: agência 0057, conta 12345, carteira 110, nosso
// número 12345678 give the DAC 8 (remessa_routines_test pins it).
Value NumeroTituloItau(Connection& conn, std::span<const Value> a) {
  const char* routine = "NUMERO_TITULO_ITAU";
  if (std::optional<Value> none = SemNumero(Text(a[3]))) return *none;
  const Titulo titulo(conn, a, 4);
  auto part = [&](size_t i, Arg arg) {
    std::string t = Text(a[i]);
    if (t.empty()) Refuse(routine, std::string(arg.label) + " ausente", titulo);
    return FieldDigits(routine, arg, t, titulo);
  };
  std::string carteira = part(2, {"carteira", Role::kKey, 3});
  std::string numero = part(3, {"número", Role::kNumber, 8});
  static const char* const kWalletOnly[] = {"126", "131", "146", "150", "168"};
  bool wallet_only = false;
  for (const char* w : kWalletOnly) wallet_only = wallet_only || carteira == w;
  std::string checked = carteira + numero;
  if (!wallet_only) checked = part(0, {"agência", Role::kKey, 4}) + part(1, {"conta", Role::kKey, 5}) + checked;
  return Value::Text(numero + CheckDigit(kModulo10, checked));
}

// Kobold (the factoring's own layout) asks for the digit alone, over the text it
// assembled (agency, account, wallet, number), with Itaú's modulus-10 DAC.
Value NumeroTituloKobold(Connection&, std::span<const Value> a) {
  std::string text = Text(a[0]);
  if (text.empty()) return Value();
  if (!AllDigits(text)) Refuse("NUMERO_TITULO_KOBOLD", "número '" + text + "' inválido");
  return Value::Text(std::string(1, CheckDigit(kModulo10, text)));
}

// ---------------------------------------------------------------------------
// Batch date and beneficiary code

// DDMMYY as CNAB 400 headers write it; DDMMYYYY for a bank whose remittance is
// CNAB 240 (KORAX_FIN.BANCO.LAYOUT_ARQUIVO_REMESSA); Sicredi's CNAB 400 header
// takes AAAAMMDD.
Value FormataDataRemessa(Connection& conn, std::span<const Value> a) {
  double day;
  if (a[1].IsNull() || (a[1].type() == DataType::Text && Text(a[1]).empty())) return Value();
  if (a[1].IsNumeric()) {
    day = a[1].AsFloat();
  } else if (!text::TryTextToDate(Text(a[1]), day, text::FormatSettings{})) {
    throw DatabaseError("FORMATA_DATA_REMESSA: data '" + Text(a[1]) + "' inválida");
  }
  if (!(day >= -693593 && day < 2958466))  // years 1 to 9999
    throw DatabaseError("FORMATA_DATA_REMESSA: data '" + a[1].AsString() + "' inválida");
  int y, m, d;
  text::DecodeDate(day, y, m, d);
  std::optional<int64_t> bank = WholeNumber(a[0]);

  bool cnab240 = false;
  if (bank) {
    Query q(conn, "SELECT LAYOUT_ARQUIVO_REMESSA FROM KORAX_FIN.BANCO WHERE CODIGO_BANCO = :BANCO");
    q.ParamByName("BANCO").SetInteger(*bank);
    q.Open();
    cnab240 = !q.Eof() && q.Fields(0).value().AsString().find("240") != std::string::npos;
  }
  char buf[16];
  if (bank == 748) std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  else if (cnab240) std::snprintf(buf, sizeof buf, "%02d%02d%04d", d, m, y);
  else std::snprintf(buf, sizeof buf, "%02d%02d%02d", d, m, y % 100);
  return Value::Text(buf);
}

// The beneficiary code as the bank's header field holds it: digits only, the
// code zero-filled to the bank's width, then its digit where the bank has one.
struct BeneficiaryCodeWidth {
  int bank;
  int code;   // digits of the code
  int digit;  // digits of its check digit, 0 when the bank's field has none
};
constexpr BeneficiaryCodeWidth kBeneficiaryCodeWidths[] = {
    {748, 5, 0},  // Sicredi CNAB 400 header 27-31: código do beneficiário
    {756, 8, 1},  // Sicoob CNAB 400: código do cliente e DV
    {104, 6, 1},  // Caixa SIGCB: código do beneficiário e DV
};

std::string OnlyDigits(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

std::string ZeroFill(std::string s, int width) {
  if (s.size() < static_cast<size_t>(width)) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

// Called with the code and its digit apart, or joined (code || digit); joined,
// the text is filled to the width of both, as it cannot be split.
Value FormataCodigoCedente(Connection&, std::span<const Value> a) {
  std::string code = OnlyDigits(Text(a[1]));
  std::string digit = a.size() > 2 ? OnlyDigits(Text(a[2])) : "";
  if (code.empty() && digit.empty()) return Value();
  std::optional<int64_t> bank = WholeNumber(a[0]);
  for (const BeneficiaryCodeWidth& w : kBeneficiaryCodeWidths) {
    if (bank != w.bank) continue;
    if (a.size() < 3) return Value::Text(ZeroFill(code, w.code + w.digit));
    return Value::Text(ZeroFill(code, w.code) + (w.digit > 0 && !digit.empty() ? ZeroFill(digit, w.digit) : ""));
  }
  return Value::Text(code + digit);
}

// ---------------------------------------------------------------------------
// Instruction codes

// 'REM': the bank's code of an internal instruction code (a mapping marked
// NAO_ENVIAR last). 'RET': the internal code of a bank's code; when several map
// to it, the one whose code produces no remittance (an occurrence the bank
// reports) comes first. A code without mapping, or not a number, gives null.
Value TrocaInstrucaoCobranca(Connection& conn, std::span<const Value> a) {
  std::string mode = Text(a[2]);
  for (char& c : mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (mode != "REM" && mode != "RET")
    throw DatabaseError("TROCA_INSTRUCAO_COBRANCA: tipo '" + Text(a[2]) + "' inválido (REM ou RET)");
  std::optional<int64_t> bank = WholeNumber(a[0]);
  std::optional<int64_t> code = WholeNumber(a[1]);
  if (!bank || !code) return Value();

  Query q(conn, mode == "REM"
                    ? "SELECT IB.CODIGO_INSTRUCAO FROM KORAX_FIN.INSTRUCAO_BANCO IB "
                      "WHERE IB.CODIGO_BANCO = :BANCO AND IB.CODIGO_INSTRUCAO_COBRANCA = :CODIGO "
                      "ORDER BY NVL(IB.NAO_ENVIAR, 0), IB.ID_INSTRUCAO_BANCO"
                    : "SELECT IB.CODIGO_INSTRUCAO_COBRANCA FROM KORAX_FIN.INSTRUCAO_BANCO IB "
                      "LEFT JOIN KORAX_FIN.INSTRUCAO_COBRANCA IC "
                      "ON IC.CODIGO_INSTRUCAO_COBRANCA = IB.CODIGO_INSTRUCAO_COBRANCA "
                      "WHERE IB.CODIGO_BANCO = :BANCO AND IB.CODIGO_INSTRUCAO = :CODIGO "
                      "ORDER BY NVL(IC.GERA_REMESSA, 0), IB.CODIGO_INSTRUCAO_COBRANCA");
  q.ParamByName("BANCO").SetInteger(*bank);
  q.ParamByName("CODIGO").SetInteger(*code);
  q.Open();
  if (q.Eof() || q.Fields(0).IsNull()) return Value();
  return Value::Text(std::to_string(q.Fields(0).AsInteger()));
}

// ---------------------------------------------------------------------------
// Amounts and the batch's instructions

// The title's value less what was received, never below zero; null for an
// unknown title. A rebate is not deducted: it reaches the bank as an instruction.
Value ValorAberto(Connection& conn, std::span<const Value> a) {
  std::optional<int64_t> title = WholeNumber(a[0]);
  if (!title) return Value();
  Query q(conn,
          "SELECT T.VALOR, (SELECT SUM(R.VALOR) FROM KORAX_FIN.RECEBIMENTO_TITULO R "
          "WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) RECEBIDO "
          "FROM KORAX_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO");
  q.ParamByName("TITULO").SetInteger(*title);
  q.Open();
  if (q.Eof() || q.Fields(0).IsNull()) return Value();
  double open = text::RoundDecimal(q.Fields(0).AsFloat() - q.Fields(1).AsFloat(), 2);
  return Value::Float(open < 0 ? 0 : open);
}

bool IsAbatementCode(Connection& conn, int64_t code) {
  return conn.Remember("IsAbatementCode " + std::to_string(code), [&] {
    Query q(conn,
            "SELECT CAMPO_MODIFICACAO FROM KORAX_FIN.INSTRUCAO_COBRANCA WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO");
    q.ParamByName("CODIGO").SetInteger(code);
    q.Open();
    return Value::Integer(!q.Eof() && Text(q.Fields(0).value()) == "A");
  }).AsInteger() != 0;
}

// 1 when the instruction already went out: an earlier sent batch of the same
// bank (REMESSA.DATA_ENVIO set) holds the title's approved instruction of the
// same code with the same complement. Instructions that carry a new value
// (another due date, another rebate) therefore go again.
Value PossueInstrucaoRemessa(Connection& conn, std::span<const Value> a) {
  std::optional<int64_t> batch = WholeNumber(a[0]), title = WholeNumber(a[1]), code = WholeNumber(a[2]);
  if (!batch || !title || !code) return Value::Integer(0);
  Query q(conn,
          "SELECT COUNT(*) FROM KORAX_FIN.INSTRUCAO_TITULO I, KORAX_FIN.REMESSA R0, "
          "KORAX_FIN.INSTRUCAO_TITULO E, KORAX_FIN.REMESSA R "
          "WHERE I.SEQUENCIAL_REMESSA = :REMESSA AND I.SEQUENCIAL_TITULO_RECEBER = :TITULO "
          "AND I.CODIGO_INSTRUCAO_COBRANCA = :CODIGO AND R0.SEQUENCIAL_REMESSA = I.SEQUENCIAL_REMESSA "
          "AND E.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER "
          "AND E.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA "
          "AND E.SEQUENCIAL_REMESSA <> I.SEQUENCIAL_REMESSA AND E.SITUACAO_APROVACAO = 'A' "
          "AND NVL(TRIM(E.COMPLEMENTO), '-') = NVL(TRIM(I.COMPLEMENTO), '-') "
          "AND R.SEQUENCIAL_REMESSA = E.SEQUENCIAL_REMESSA AND R.CODIGO_BANCO = R0.CODIGO_BANCO "
          "AND R.DATA_ENVIO IS NOT NULL "
          "AND (R0.DATA_ENVIO IS NULL OR R.DATA_ENVIO < R0.DATA_ENVIO "
          "OR (R.DATA_ENVIO = R0.DATA_ENVIO AND R.SEQUENCIAL_REMESSA < R0.SEQUENCIAL_REMESSA))");
  q.ParamByName("REMESSA").SetInteger(*batch);
  q.ParamByName("TITULO").SetInteger(*title);
  q.ParamByName("CODIGO").SetInteger(*code);
  q.Open();
  return Value::Integer(q.Fields(0).AsInteger() > 0 ? 1 : 0);
}

// Takes instructions out of their batch: those listed under scratch key 0, or,
// given a batch, every instruction of that batch.
Value RemoveInstrucaoRemessa(Connection& conn, std::span<const Value> a) {
  if (a.empty()) {
    Query q(conn, "UPDATE KORAX_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_REMESSA = NULL "
                  "WHERE SEQUENCIAL_INSTRUCAO_RECEBER IN (SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 0)");
    q.ExecSQL();
    return Value();
  }
  std::optional<int64_t> batch = WholeNumber(a[0]);
  if (!batch) return Value();
  Query q(conn, "UPDATE KORAX_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_REMESSA = NULL WHERE SEQUENCIAL_REMESSA = :REMESSA");
  q.ParamByName("REMESSA").SetInteger(*batch);
  q.ExecSQL();
  return Value();
}

// 1 when the instruction is a rebate (CAMPO_MODIFICACAO 'A') and the title has
// nothing but rebates going out in the batch: no entry for the rebate to ride on.
Value ApenasInstrucaoAbatimento(Connection& conn, std::span<const Value> a) {
  std::optional<int64_t> batch = WholeNumber(a[0]), title = WholeNumber(a[1]), code = WholeNumber(a[2]);
  if (!batch || !title || !code || !IsAbatementCode(conn, *code)) return Value::Integer(0);
  Query q(conn,
          "SELECT COUNT(*) FROM KORAX_FIN.INSTRUCAO_TITULO I, KORAX_FIN.INSTRUCAO_COBRANCA IC "
          "WHERE I.SEQUENCIAL_REMESSA = :REMESSA AND I.SEQUENCIAL_TITULO_RECEBER = :TITULO "
          "AND I.SITUACAO_APROVACAO = 'A' AND IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA "
          "AND IC.GERA_REMESSA = 1 AND NVL(IC.CAMPO_MODIFICACAO, '-') <> 'A'");
  q.ParamByName("REMESSA").SetInteger(*batch);
  q.ParamByName("TITULO").SetInteger(*title);
  q.Open();
  return Value::Integer(q.Fields(0).AsInteger() == 0 ? 1 : 0);
}

// An instruction's complement read as an amount: "1.234,56" as the screens
// write it, or a plain "1234.56".
double ComplementAmount(const std::string& complement, int64_t instruction) {
  double v = 0;
  std::string t = complement;
  if (t.empty()) return 0;
  text::FormatSettings plain;
  plain.decimal_separator = '.';
  plain.thousand_separator = '\0';
  if (text::TryTextToFloat(t, v, text::FormatSettings{}) || text::TryTextToFloat(t, v, plain)) return v;
  throw DatabaseError("VALOR_ABATIMENTO_REMESSA: complemento '" + t + "' da instrução " +
                      std::to_string(instruction) + " não é um valor");
}

// A rebate instruction sends its own complement. Any other instruction of the
// title (the entry) carries the sum of the title's approved rebate instructions
// in the batch; 0 when there is none.
Value ValorAbatimentoRemessa(Connection& conn, std::span<const Value> a) {
  std::optional<int64_t> batch = WholeNumber(a[0]), title = WholeNumber(a[1]), key = WholeNumber(a[2]),
                         code = WholeNumber(a[3]);
  if (!batch || !title) return Value::Float(0);
  bool own = code && key && IsAbatementCode(conn, *code);
  Query q(conn, own ? "SELECT SEQUENCIAL_INSTRUCAO_RECEBER, COMPLEMENTO FROM KORAX_FIN.INSTRUCAO_TITULO "
                      "WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :CHAVE"
                    : "SELECT I.SEQUENCIAL_INSTRUCAO_RECEBER, I.COMPLEMENTO "
                      "FROM KORAX_FIN.INSTRUCAO_TITULO I, KORAX_FIN.INSTRUCAO_COBRANCA IC "
                      "WHERE I.SEQUENCIAL_REMESSA = :REMESSA AND I.SEQUENCIAL_TITULO_RECEBER = :TITULO "
                      "AND I.SITUACAO_APROVACAO = 'A' "
                      "AND IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA "
                      "AND IC.CAMPO_MODIFICACAO = 'A'");
  if (own) {
    q.ParamByName("CHAVE").SetInteger(*key);
  } else {
    q.ParamByName("REMESSA").SetInteger(*batch);
    q.ParamByName("TITULO").SetInteger(*title);
  }
  q.Open();
  double sum = 0;
  for (; !q.Eof(); q.Next()) sum += ComplementAmount(Text(q.Fields(1).value()), q.Fields(0).AsInteger());
  return Value::Float(text::RoundDecimal(sum, 2));
}

// The installment as three digits: the number after the title number's last
// separator (".", "/", "\", blank, "-") when it has one to three digits, else 1
// (a title that is not split). Null for an unknown title.
Value Parcela(Connection& conn, std::span<const Value> a) {
  std::optional<int64_t> title = WholeNumber(a[0]);
  if (!title) return Value();
  Query q(conn, "SELECT NUMERO_TITULO FROM KORAX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO");
  q.ParamByName("TITULO").SetInteger(*title);
  q.Open();
  if (q.Eof()) return Value();
  std::string number = Text(q.Fields(0).value());
  size_t sep = number.find_last_of("./\\ -");
  std::string suffix = sep == std::string::npos ? "" : number.substr(sep + 1);
  int installment = AllDigits(suffix) && suffix.size() <= 3 ? std::stoi(suffix) : 1;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", installment);
  return Value::Text(buf);
}

}  // namespace

void RegisterRemessaRoutines(RoutineRegistry& r) {
  const std::string pkg = "KORAX_FIN.PKG_REMESSA.";
  // Each title-number routine takes the title's key after the bank's arguments.
  for (const TitleNumberRule& rule : TitleNumberRules()) {
    int required = 0, total = static_cast<int>(rule.args.size());
    for (const Arg& arg : rule.args)
      if (arg.role != Role::kIgnored) ++required;
    r.Add({pkg + RoutineName(rule.name), required, total + 1,
           [&rule](Connection& conn, std::span<const Value> a) { return ComposeTitleNumber(conn, rule, a); }});
  }
  r.Add({pkg + "NUMERO_TITULO_BRASIL", 2, 3, NumeroTituloBrasil});
  r.Add({pkg + "NUMERO_TITULO_ITAU", 4, 5, NumeroTituloItau});
  r.Add({pkg + "NUMERO_TITULO_KOBOLD", 1, 1, NumeroTituloKobold});
  r.Add({pkg + "FORMATA_DATA_REMESSA", 2, 2, FormataDataRemessa, {}, {}, true});
  r.Add({pkg + "FORMATA_CODIGO_CEDENTE", 2, 3, FormataCodigoCedente});
  r.Add({"KORAX_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA", 3, 3, TrocaInstrucaoCobranca, {}, {}, true});
  r.Add({"KORAX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", 1, 1, ValorAberto});
  r.Add({"KORAX_FIN.POSSUE_INSTRUCAO_REMESSA", 3, 3, PossueInstrucaoRemessa});
  r.Add({"KORAX_FIN.APENAS_INSTRUCAO_ABATIMENTO", 3, 3, ApenasInstrucaoAbatimento});
  r.Add({"KORAX_FIN.VALOR_ABATIMENTO_REMESSA", 4, 4, ValorAbatimentoRemessa});
  r.Add({"KORAX_FIN.PARCELA", 1, 1, Parcela});
  r.Add({.name = "KORAX_FIN.PKG_INSTRUCAO_TITULO.REMOVE_INSTRUCAO_REMESSA", .min_args = 0, .max_args = 1,
         .scalar = RemoveInstrucaoRemessa, .writes = true});
}

}  // namespace cobranca::db::host
