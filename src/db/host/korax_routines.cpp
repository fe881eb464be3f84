// The system schema's routines: per-session company and settings, the user's
// permissions, and small helpers.
#include <cctype>

#include "db/connection.h"
#include "db/host/host_routines.h"
#include "db/query.h"
#include "text/inscricao.h"

namespace cobranca::db::host {

namespace {

Value Permission(Connection& conn, const char* column) {
  Query q(conn, std::string("SELECT ") + column + " FROM KORAX.PERMISSAO_USUARIO WHERE USUARIO = :USUARIO");
  q.ParamByName("USUARIO").SetText(conn.session().user);
  q.Open();
  if (q.Eof() || q.Fields(0).IsNull()) return Value();
  return Value::Integer(q.Fields(0).AsInteger());
}

}  // namespace

void RegisterKoraxRoutines(RoutineRegistry& r) {
  // The setters change the session's state: no read-only statement calls them.
  r.Add({.name = "KORAX.SET_NLS_PARAMETERS",
         .scalar = [](Connection& c, std::span<const Value>) {
           c.session().nls_set = true;  // dates dd/mm/yyyy, decimal comma: fixed in the stand-in
           c.session().numeric_characters = ",.";
           return Value();
         },
         .writes = true});
  r.Add({.name = "KORAX.PKG_KORAX.SET_EMPRESA",
         .min_args = 1,
         .max_args = 1,
         .scalar = [](Connection& c, std::span<const Value> a) {
           c.session().company = a[0].AsFloat();
           return Value();
         },
         .writes = true});
  r.Add({"KORAX.PKG_KORAX.GET_EMPRESA", 0, 0, [](Connection& c, std::span<const Value>) {
           return Value::Integer(static_cast<int64_t>(c.session().company));
         }});
  r.Add({"KORAX.PKG_KORAX.GET_NO_INSERT", 0, 0,
         [](Connection& c, std::span<const Value>) { return Permission(c, "NO_INSERT"); }});
  r.Add({"KORAX.PKG_KORAX.GET_NO_UPDATE", 0, 0,
         [](Connection& c, std::span<const Value>) { return Permission(c, "NO_UPDATE"); }});
  r.Add({"KORAX.PKG_KORAX.GET_NO_DELETE", 0, 0,
         [](Connection& c, std::span<const Value>) { return Permission(c, "NO_DELETE"); }});
  r.Add({.name = "KORAX.SO_NUMERO", .min_args = 1, .max_args = 1, .scalar = [](Connection&, std::span<const Value> a) {
           std::string digits;
           for (char ch : a[0].AsString())
             if (std::isdigit(static_cast<unsigned char>(ch))) digits += ch;
           return digits.empty() ? Value() : Value::Text(digits);
         },
         .deterministic = true});
  // A CPF or CNPJ as written, compared and looked up: letters kept (text/inscricao.h).
  r.Add({"KORAX.SO_INSCRICAO", 1, 1, [](Connection&, std::span<const Value> a) {
           std::string inscricao = a[0].IsNull() ? std::string() : text::NormalizaInscricao(a[0].AsString());
           return inscricao.empty() ? Value() : Value::Text(inscricao);
         }});
  r.Add({.name = "KORAX.PKG_RPL.ENABLE_REPLICATION_MODE",
         .scalar = [](Connection& c, std::span<const Value>) {
           c.session().replication_mode = true;
           return Value();
         },
         .writes = true});
  r.Add({.name = "KORAX.PKG_RPL.DISABLE_REPLICATION_MODE",
         .scalar = [](Connection& c, std::span<const Value>) {
           c.session().replication_mode = false;
           return Value();
         },
         .writes = true});
}

}  // namespace cobranca::db::host
