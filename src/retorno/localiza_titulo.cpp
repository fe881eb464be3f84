// LocalizaTitulo: the four attempts to tie a return record to its title.
#include <string>
#include <vector>

#include "db/query.h"
#include "retorno/consulta.h"
#include "retorno/rotinas_retorno.h"
#include "session/global_library.h"
#include "text/encoding.h"

namespace cobranca::retorno {

namespace {

// The digits of a nosso número without leading zeros: "0001-5" and "15" are
// the same number.
std::string DigitosSignificativos(std::string_view texto) {
  std::string d;
  for (char c : texto)
    if (c >= '0' && c <= '9' && !(d.empty() && c == '0')) d += c;
  return d;
}

double PrimeiraChave(db::Query& q) {
  q.Open();
  return q.Eof() ? 0 : q.Fields(0).AsFloat();
}

double PorChave(double titulo) {
  db::Query q(session::Session(),
              "SELECT SEQUENCIAL_TITULO_RECEBER FROM KORAX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO");
  DefineNumero(q.ParamByName("TITULO"), titulo);
  return PrimeiraChave(q);
}

// Titles of the bank (or its correspondent) whose bank number holds the same
// digits; within the account when one is given. A number of zeros identifies none.
double PorDigitos(const std::string& nosso_numero, double banco, double conta) {
  std::string digitos = DigitosSignificativos(nosso_numero);
  if (digitos.empty()) return 0;
  const bool com_conta = conta > 0;
  db::Query q(session::Session(),
              std::string("SELECT T.SEQUENCIAL_TITULO_RECEBER FROM KORAX_FIN.TITULO_RECEBER T "
                          "WHERE LTRIM(KORAX.SO_NUMERO(T.NUMERO_TITULO_BANCO), '0') = :DIGITOS "
                          "AND (T.CODIGO_BANCO = :BANCO OR T.BANCO_CORRESPONDENTE = :BANCO) ") +
                  (com_conta ? "AND (T.SEQUENCIAL_CONTA_CORRENTE = :CONTA OR T.SEQ_CONTA_CORRESPONDENTE = :CONTA) " : "") +
                  "ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
  q.ParamByName("DIGITOS").SetText(digitos);
  DefineNumero(q.ParamByName("BANCO"), banco);
  if (com_conta) DefineNumero(q.ParamByName("CONTA"), conta);
  return PrimeiraChave(q);
}

// --- the nosso número as each bank prints it ---

// Where an argument of a title-number routine comes from.
enum class Arg {
  kNumero,               // NUMERO_TITULO_BANCO ("0" when empty)
  kUltimos7,             // its last 7 characters
  kCarteira,             // the wallet's CARTEIRA_REMESSA, else CARTEIRA_IMPRESSAO
  kCarteiraImpressao,
  kVariacao,
  kTamanhoCodigoEmpresa, // length of the account's CODIGO_EMPRESA_BANCO
  kUtilizaCobreBemX,
  kCodigoAgencia,
  kPostoAgencia,
  kCedenteOuConta,       // the account's CODIGO_CEDENTE, else NUMERO_CONTA
  kIdentificacaoEmpresa,
};

// Titles whose own bank must be Bradesco for the rule to apply.
enum class SoBradesco { kNao, kSenaoNada, kSenaoNumero };

struct RegraImpressa {
  std::vector<int> bancos;
  const char* rotina;  // KORAX_FIN.PKG_REMESSA.NUMERO_TITULO_ + this
  std::vector<Arg> args;
  const char* prefixo = "";  // written before the routine's value
  size_t largura = 0;        // the value cut to this many characters (0: whole)
  SoBradesco so_bradesco = SoBradesco::kNao;
};

const std::vector<RegraImpressa>& RegrasImpressas() {
  using A = Arg;
  static const std::vector<RegraImpressa> regras = {
      {{1}, "BRASIL", {A::kNumero, A::kTamanhoCodigoEmpresa}},
      {{104}, "BANCO_CEF", {A::kCarteira, A::kNumero, A::kUtilizaCobreBemX}},
      {{237, 633, 229}, "BRADESCO", {A::kCarteira, A::kNumero}},
      {{653}, "BRADESCO", {A::kCarteira, A::kNumero}, "", 12},
      {{246}, "BRADESCO", {A::kCarteiraImpressao, A::kNumero}, "", 0, SoBradesco::kSenaoNada},
      {{348}, "BRADESCO", {A::kCarteiraImpressao, A::kNumero}},
      {{224}, "BRADESCO", {A::kCarteira, A::kNumero}, "", 0, SoBradesco::kSenaoNumero},
      {{399, 637}, "HSBC", {A::kNumero}},
      {{320}, "BICBANCO", {A::kCodigoAgencia, A::kNumero}, "0"},
      {{707}, "BRADESCO", {A::kVariacao, A::kNumero}},
      {{409}, "UNIBANCO", {A::kNumero}},
      {{422}, "SAFRA", {A::kNumero}},
      {{453}, "RURAL", {A::kIdentificacaoEmpresa, A::kUltimos7}},
      {{745}, "CITIBANK", {A::kNumero}},
      {{353, 33, 4}, "SANTANDER", {A::kNumero}},
      {{748}, "SICREDI", {A::kCodigoAgencia, A::kPostoAgencia, A::kCedenteOuConta, A::kNumero}},
  };
  return regras;
}

const RegraImpressa* RegraDoBanco(double banco) {
  for (const RegraImpressa& r : RegrasImpressas())
    for (int b : r.bancos)
      if (b == banco) return &r;
  return nullptr;
}

db::Value Argumento(Arg a, db::Query& t) {
  auto campo = [&](const char* nome) { return t.FieldByName(nome).value(); };
  std::string numero = campo("NUMERO_TITULO_BANCO").AsString();
  if (numero.empty()) numero = "0";
  switch (a) {
    case Arg::kNumero: return db::Value::Text(numero);
    case Arg::kUltimos7: {
      size_t n = text::Utf8Length(numero);
      return db::Value::Text(n > 7 ? text::Utf8Substr(numero, n - 7) : numero);
    }
    case Arg::kCarteira: return campo("CARTEIRA");
    case Arg::kCarteiraImpressao: return campo("CARTEIRA_IMPRESSAO");
    case Arg::kVariacao: return campo("VARIACAO");
    case Arg::kTamanhoCodigoEmpresa: {
      const db::Value& c = campo("CODIGO_EMPRESA_BANCO");
      return c.IsNull() ? db::Value() : db::Value::Integer(static_cast<int64_t>(text::Utf8Length(c.AsString())));
    }
    case Arg::kUtilizaCobreBemX: return campo("UTILIZA_COBREBEMX");
    case Arg::kCodigoAgencia: return campo("CODIGO_AGENCIA");
    case Arg::kPostoAgencia: return campo("POSTO_AGENCIA");
    case Arg::kCedenteOuConta: return campo("CEDENTE");
    case Arg::kIdentificacaoEmpresa: return campo("IDENTIFICACAO_EMPRESA_COBRANCA");
  }
  return db::Value();
}

// The printed nosso número of the candidate title `t`; false when it has none:
// a rule that does not apply, or a number the bank's routine refuses (such a
// title cannot be the one the bank printed).
bool NumeroImpresso(db::Query& t, double banco, std::string& impresso) {
  auto campo = [&](const char* nome) { return t.FieldByName(nome).value(); };
  std::string numero = campo("NUMERO_TITULO_BANCO").AsString();
  const db::Value& imprime = campo("IMPRIME_BOLETO");
  if (imprime.IsNull()) return false;
  if (imprime.AsFloat() == 0) {
    impresso = numero.empty() ? "0" : numero;
    return true;
  }
  if (imprime.AsFloat() != 1) return false;
  const RegraImpressa* regra = RegraDoBanco(banco);
  if (!regra) {
    impresso = numero.empty() ? "0" : numero;
    return true;
  }
  if (regra->so_bradesco != SoBradesco::kNao && campo("CODIGO_BANCO").AsFloat() != 237) {
    if (regra->so_bradesco == SoBradesco::kSenaoNada) return false;
    impresso = numero.empty() ? "0" : numero;
    return true;
  }
  std::string sql = std::string("SELECT KORAX_FIN.PKG_REMESSA.NUMERO_TITULO_") + regra->rotina + "(";
  for (size_t i = 0; i < regra->args.size(); ++i) sql += (i ? ", :A" : ":A") + std::to_string(i);
  sql += ") NUMERO FROM DUAL";
  try {
    db::Query q(session::Session(), sql);
    for (size_t i = 0; i < regra->args.size(); ++i)
      q.ParamByName("A" + std::to_string(i)).Set(Argumento(regra->args[i], t));
    q.Open();
    if (q.Eof() || q.Fields(0).IsNull()) return false;
    impresso = regra->prefixo + q.Fields(0).value().AsString();
  } catch (const std::exception&) {
    return false;
  }
  if (regra->largura > 0) impresso = text::Utf8Substr(impresso, 0, regra->largura);
  return true;
}

std::string Aparado(std::string s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The bank's open titles whose nosso número, as the bank prints it, is the one read.
double PorNumeroImpresso(const std::string& nosso_numero, double banco) {
  db::Query q(session::Session(),
              "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_BANCO, T.NUMERO_TITULO_BANCO, CA.IMPRIME_BOLETO, "
              "NVL(TRIM(CA.CARTEIRA_REMESSA), CA.CARTEIRA_IMPRESSAO) CARTEIRA, CA.CARTEIRA_IMPRESSAO, CA.VARIACAO, "
              "CC.CODIGO_EMPRESA_BANCO, CC.UTILIZA_COBREBEMX, CC.IDENTIFICACAO_EMPRESA_COBRANCA, CC.POSTO_AGENCIA, "
              "NVL(CC.CODIGO_CEDENTE, CC.NUMERO_CONTA) CEDENTE, AG.CODIGO_AGENCIA "
              "FROM KORAX_FIN.TITULO_RECEBER T "
              "JOIN KORAX_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE "
              "JOIN KORAX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA "
              "JOIN KORAX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA "
              "JOIN KORAX_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = EC.CODIGO_CARTEIRA "
              "WHERE T.CODIGO_BANCO = :BANCO AND T.DATA_BAIXA IS NULL "
              "AND T.NUMERO_TITULO_BANCO IS NOT NULL AND T.NUMERO_TITULO_BANCO <> '.' "
              "ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
  DefineNumero(q.ParamByName("BANCO"), banco);
  q.Open();
  const std::string procurado = Aparado(nosso_numero);
  std::string impresso;
  for (; !q.Eof(); q.Next())
    if (NumeroImpresso(q, banco, impresso) && Aparado(impresso) == procurado) return q.Fields(0).AsFloat();
  return 0;
}

}  // namespace

double LocalizaTitulo(TF_ArquivoRetornoDetalhe& ctx, const std::string& nosso_numero, double conta, double titulo,
                      double banco) {
  double encontrado = 0;
  if (titulo > 0) encontrado = PorChave(titulo);
  if (encontrado == 0) encontrado = PorDigitos(nosso_numero, banco, conta);
  if (encontrado == 0) encontrado = PorNumeroImpresso(nosso_numero, banco);
  // without an account the second attempt already looked in every account
  if (encontrado == 0 && conta > 0) encontrado = PorDigitos(nosso_numero, banco, 0);
  if (ctx.ProcessMessages) ctx.ProcessMessages();
  return encontrado;
}

}  // namespace cobranca::retorno
