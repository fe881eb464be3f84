// LocalizaTitulo: the four attempts to tie a return record to its title.
#include <string>
#include <vector>

#include "db/query.h"
#include "retorno/consulta.h"
#include "retorno/rotinas_retorno.h"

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

double PorChave(db::Connection& conn, double titulo) {
  db::Query q(conn,
              "SELECT SEQUENCIAL_TITULO_RECEBER FROM KORAX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO");
  DefineNumero(q.ParamByName("TITULO"), titulo);
  return PrimeiraChave(q);
}

// Titles of the bank (or its correspondent) whose bank number holds the same
// digits; within the account when one is given. A number of zeros identifies none.
double PorDigitos(db::Connection& conn, const std::string& nosso_numero, double banco, double conta) {
  std::string digitos = DigitosSignificativos(nosso_numero);
  if (digitos.empty()) return 0;
  const bool com_conta = conta > 0;
  db::Query q(conn,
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

// The argument sources of the title-number routines, as SQL over the title (T),
// its account (CC), agency (AG) and wallet (CA).
namespace arg {
constexpr const char* kNumero = "NVL(T.NUMERO_TITULO_BANCO, '0')";
constexpr const char* kUltimos7 =
    "SUBSTR(NVL(T.NUMERO_TITULO_BANCO, '0'), GREATEST(LENGTH(NVL(T.NUMERO_TITULO_BANCO, '0')) - 6, 1))";
constexpr const char* kCarteira = "NVL(TRIM(CA.CARTEIRA_REMESSA), CA.CARTEIRA_IMPRESSAO)";
constexpr const char* kCarteiraImpressao = "CA.CARTEIRA_IMPRESSAO";
constexpr const char* kVariacao = "CA.VARIACAO";
constexpr const char* kTamanhoCodigoEmpresa = "LENGTH(CC.CODIGO_EMPRESA_BANCO)";
constexpr const char* kUtilizaCobreBemX = "CC.UTILIZA_COBREBEMX";
constexpr const char* kCodigoAgencia = "AG.CODIGO_AGENCIA";
constexpr const char* kPostoAgencia = "CC.POSTO_AGENCIA";
constexpr const char* kCedenteOuConta = "NVL(CC.CODIGO_CEDENTE, CC.NUMERO_CONTA)";
constexpr const char* kIdentificacaoEmpresa = "CC.IDENTIFICACAO_EMPRESA_COBRANCA";
}  // namespace arg

// Titles whose own bank must be Bradesco for the rule to apply.
enum class SoBradesco { kNao, kSenaoNada, kSenaoNumero };

// How the bank prints the number of a title it does not print itself.
struct RegraImpressa {
  std::vector<int> bancos;
  const char* rotina;  // KORAX_FIN.PKG_REMESSA.NUMERO_TITULO_ + this
  std::vector<const char*> args;
  const char* prefixo = "";  // written before the routine's value
  int largura = 0;           // the value cut to this many characters (0: whole)
  SoBradesco so_bradesco = SoBradesco::kNao;
};

const std::vector<RegraImpressa>& RegrasImpressas() {
  using namespace arg;
  static const std::vector<RegraImpressa> regras = {
      {{1}, "BRASIL", {kNumero, kTamanhoCodigoEmpresa}},
      {{104}, "BANCO_CEF", {kCarteira, kNumero, kUtilizaCobreBemX}},
      {{237, 633, 229}, "BRADESCO", {kCarteira, kNumero}},
      {{653}, "BRADESCO", {kCarteira, kNumero}, "", 12},
      {{246}, "BRADESCO", {kCarteiraImpressao, kNumero}, "", 0, SoBradesco::kSenaoNada},
      {{348}, "BRADESCO", {kCarteiraImpressao, kNumero}},
      {{224}, "BRADESCO", {kCarteira, kNumero}, "", 0, SoBradesco::kSenaoNumero},
      {{399, 637}, "HSBC", {kNumero}},
      {{320}, "BICBANCO", {kCodigoAgencia, kNumero}, "0"},
      {{707}, "BRADESCO", {kVariacao, kNumero}},
      {{409}, "UNIBANCO", {kNumero}},
      {{422}, "SAFRA", {kNumero}},
      {{453}, "RURAL", {kIdentificacaoEmpresa, kUltimos7}},
      {{745}, "CITIBANK", {kNumero}},
      {{353, 33, 4}, "SANTANDER", {kNumero}},
      {{748}, "SICREDI", {kCodigoAgencia, kPostoAgencia, kCedenteOuConta, kNumero}},
  };
  return regras;
}

// The printed number of a title for the bank, as SQL: the number itself when the
// bank prints the boleto (IMPRIME_BOLETO 0), the bank's routine when the company
// does (1), nothing otherwise. Only the code's own text goes into it.
std::string NumeroImpressoSql(double banco) {
  const RegraImpressa* regra = nullptr;
  for (const RegraImpressa& r : RegrasImpressas())
    for (int b : r.bancos)
      if (b == banco) regra = &r;
  std::string impresso = arg::kNumero;
  if (regra) {
    impresso = std::string("KORAX_FIN.PKG_REMESSA.NUMERO_TITULO_") + regra->rotina + "(";
    for (size_t i = 0; i < regra->args.size(); ++i) impresso += (i ? ", " : "") + std::string(regra->args[i]);
    impresso += ")";
    if (*regra->prefixo) impresso = "'" + std::string(regra->prefixo) + "' || " + impresso;
    if (regra->largura > 0) impresso = "SUBSTR(" + impresso + ", 1, " + std::to_string(regra->largura) + ")";
    if (regra->so_bradesco != SoBradesco::kNao)
      impresso = "CASE WHEN T.CODIGO_BANCO = 237 THEN " + impresso + " ELSE " +
                 (regra->so_bradesco == SoBradesco::kSenaoNada ? std::string("NULL") : std::string(arg::kNumero)) +
                 " END";
  }
  return "TRIM(CASE CA.IMPRIME_BOLETO WHEN 0 THEN " + std::string(arg::kNumero) + " WHEN 1 THEN " + impresso +
         " END)";
}

// The bank's open titles, with what their printed numbers are made of.
constexpr const char* kTitulosAbertos =
    " FROM KORAX_FIN.TITULO_RECEBER T "
    "JOIN KORAX_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE "
    "JOIN KORAX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA "
    "JOIN KORAX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA "
    "JOIN KORAX_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = EC.CODIGO_CARTEIRA "
    "WHERE T.CODIGO_BANCO = :BANCO AND T.DATA_BAIXA IS NULL "
    "AND T.NUMERO_TITULO_BANCO IS NOT NULL AND T.NUMERO_TITULO_BANCO <> '.' ";

std::string Aparado(std::string s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The bank's open titles whose nosso número, as the bank prints it, is the one read.
// One statement compares them all; when a title's number is one the bank's routine
// refuses (and the statement fails with it), the titles are compared one by one,
// the refused ones skipped: such a title cannot be the one the bank printed.
double PorNumeroImpresso(db::Connection& conn, const std::string& nosso_numero, double banco) {
  const std::string procurado = Aparado(nosso_numero);
  if (procurado.empty()) return 0;
  const std::string impresso = NumeroImpressoSql(banco);
  try {
    db::Query q(conn, "SELECT T.SEQUENCIAL_TITULO_RECEBER" + std::string(kTitulosAbertos) + "AND " +
                                        impresso + " = :NOSSO ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
    DefineNumero(q.ParamByName("BANCO"), banco);
    q.ParamByName("NOSSO").SetText(procurado);
    return PrimeiraChave(q);
  } catch (const std::exception&) {
  }
  db::Query candidatos(conn, "SELECT T.SEQUENCIAL_TITULO_RECEBER" + std::string(kTitulosAbertos) +
                                               "ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
  DefineNumero(candidatos.ParamByName("BANCO"), banco);
  candidatos.Open();
  db::Query um(conn,
               "SELECT " + impresso + std::string(kTitulosAbertos) + "AND T.SEQUENCIAL_TITULO_RECEBER = :TITULO");
  DefineNumero(um.ParamByName("BANCO"), banco);
  for (; !candidatos.Eof(); candidatos.Next()) {
    um.ParamByName("TITULO").Set(candidatos.Fields(0).value());
    try {
      um.Open();
      if (!um.Eof() && um.Fields(0).value().AsString() == procurado) return candidatos.Fields(0).AsFloat();
    } catch (const std::exception&) {
    }
  }
  return 0;
}

}  // namespace

double LocalizaTitulo(TF_ArquivoRetornoDetalhe& ctx, const std::string& nosso_numero, double conta, double titulo,
                      double banco) {
  double encontrado = 0;
  if (titulo > 0) encontrado = PorChave(ctx.connection(), titulo);
  if (encontrado == 0) encontrado = PorDigitos(ctx.connection(), nosso_numero, banco, conta);
  if (encontrado == 0) encontrado = PorNumeroImpresso(ctx.connection(), nosso_numero, banco);
  // without an account the second attempt already looked in every account
  if (encontrado == 0 && conta > 0) encontrado = PorDigitos(ctx.connection(), nosso_numero, banco, 0);
  if (ctx.ProcessMessages) ctx.ProcessMessages();
  return encontrado;
}

}  // namespace cobranca::retorno
