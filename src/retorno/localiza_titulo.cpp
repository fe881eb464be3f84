// LocalizaTitulo: the four attempts to tie a return record to its title.
#include <string>
#include <vector>

#include "db/host/nosso_numero_impresso.h"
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

// The bank's open titles, with what their printed numbers are made of.
const std::string& TitulosAbertos() {
  static const std::string sql = std::string(" FROM KORAX_FIN.TITULO_RECEBER T") + db::host::kJuncoesNumeroImpresso +
                                 "WHERE T.CODIGO_BANCO = :BANCO AND T.DATA_BAIXA IS NULL "
                                 "AND T.NUMERO_TITULO_BANCO IS NOT NULL AND T.NUMERO_TITULO_BANCO <> '.' ";
  return sql;
}

// The titles whose printed number, as the database keeps it, is the one read:
// the index narrows the search to them before the number is worked out again.
constexpr const char* kImpressoGuardado = "AND T.NOSSO_NUMERO_IMPRESSO = :NOSSO ";

std::string Aparado(std::string s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The bank's open titles whose nosso número, as the bank prints it, is the one read.
// One statement compares them; when a title's number is one the bank's routine
// refuses (and the statement fails with it), the titles are compared one by one,
// the refused ones skipped: such a title cannot be the one the bank printed.
double PorNumeroImpresso(db::Connection& conn, const std::string& nosso_numero, double banco) {
  const std::string procurado = Aparado(nosso_numero);
  if (procurado.empty()) return 0;
  const std::string impresso = db::host::NossoNumeroImpressoSql(banco);
  try {
    db::Query q(conn, "SELECT T.SEQUENCIAL_TITULO_RECEBER" + TitulosAbertos() + kImpressoGuardado +
                          "AND " + impresso + " = :NOSSO ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
    DefineNumero(q.ParamByName("BANCO"), banco);
    q.ParamByName("NOSSO").SetText(procurado);
    return PrimeiraChave(q);
  } catch (const std::exception&) {
  }
  db::Query candidatos(conn, "SELECT T.SEQUENCIAL_TITULO_RECEBER" + TitulosAbertos() +
                                 kImpressoGuardado + "ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
  DefineNumero(candidatos.ParamByName("BANCO"), banco);
  candidatos.ParamByName("NOSSO").SetText(procurado);
  candidatos.Open();
  db::Query um(conn,
               "SELECT " + impresso + TitulosAbertos() + "AND T.SEQUENCIAL_TITULO_RECEBER = :TITULO");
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
