// KORAX_FIN account routines: how an account posts the return events of its
// titles. PPL_CONTA_CORRENTE_RETORNO(account, title, portfolio) is a table
// function with at most one row: the account's return configuration
// (KORAX_FIN.CONTA_CORRENTE_RETORNO) for the portfolio, else the account-wide one
// (CARTEIRA null). Portfolio 0 or null means the bank's portfolio of the title's
// collection kind (its wallet's CARTEIRA_REMESSA, else CARTEIRA_IMPRESSAO, when
// that is a number).
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/host/host_routines.h"
#include "db/query.h"

namespace cobranca::db::host {

namespace {

std::optional<double> Numero(const Value& v) {
  if (v.IsNull()) return std::nullopt;
  if (v.IsNumeric()) return v.AsFloat();
  std::string s = v.AsString();
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  s = s.substr(b, e - b + 1);
  if (s.size() > 15) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stod(s);
}

std::optional<double> CarteiraDoTitulo(Connection& conn, double titulo) {
  Query q(conn,
          "SELECT NVL(TRIM(CA.CARTEIRA_REMESSA), CA.CARTEIRA_IMPRESSAO) FROM KORAX_FIN.TITULO_RECEBER T "
          "JOIN KORAX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA "
          "JOIN KORAX_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = EC.CODIGO_CARTEIRA "
          "WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO");
  q.ParamByName("TITULO").SetFloat(titulo);
  q.Open();
  if (q.Eof()) return std::nullopt;
  return Numero(q.Fields(0).value());
}

std::vector<Row> ContaCorrenteRetorno(Connection& conn, std::span<const Value> a) {
  std::optional<double> conta = Numero(a[0]);
  if (!conta || *conta <= 0) return {};
  // most accounts have no configuration: the title's portfolio is looked up only when one does
  Query q(conn,
          "SELECT SEQUENCIAL_CONTA_LIQUIDACAO, CODIGO_HISTORICO, CODIGO_TIPO_BAIXA, CARTEIRA "
          "FROM KORAX_FIN.CONTA_CORRENTE_RETORNO WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA "
          "ORDER BY CASE WHEN CARTEIRA IS NULL THEN 1 ELSE 0 END, ID_CONTA_CORRENTE_RETORNO");
  q.ParamByName("CONTA").SetFloat(*conta);
  q.Open();
  if (q.Eof()) return {};
  std::optional<double> carteira = a.size() > 2 ? Numero(a[2]) : std::nullopt;
  if (!carteira || *carteira == 0) {
    std::optional<double> titulo = a.size() > 1 ? Numero(a[1]) : std::nullopt;
    carteira = titulo && *titulo > 0 ? CarteiraDoTitulo(conn, *titulo) : std::nullopt;
  }
  for (; !q.Eof(); q.Next()) {
    const Value& c = q.Fields(3).value();
    if (c.IsNull() || (carteira && c.AsFloat() == *carteira))
      return {{q.Fields(0).value(), q.Fields(1).value(), q.Fields(2).value(), c}};
  }
  return {};
}

}  // namespace

void RegisterContaCorrenteRoutines(RoutineRegistry& r) {
  r.Add({"KORAX_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO", 3, 3, nullptr, ContaCorrenteRetorno,
         {"SEQUENCIAL_CONTA_LIQUIDACAO", "CODIGO_HISTORICO", "CODIGO_TIPO_BAIXA", "CARTEIRA"}});
}

}  // namespace cobranca::db::host
