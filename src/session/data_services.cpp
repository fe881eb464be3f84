/*
 * Runs each data service as one short statement on the session's connection, with a fresh
 * db::Query built per call and the named field of the first row read back. RetSequence turns every
 * driver failure into a db::DatabaseError with its own message. RetLogotipoEmpresa swallows every
 * failure and answers nullopt. LimpaClausulaIn and InsereClausulaIn act on the same scratch-table
 * rows, matched by the CHAVE value both take. SubstituiTexto does plain text work and touches no
 * database.
 */
#include "session/data_services.h"

#include "db/error.h"
#include "db/query.h"
#include "session/global_library.h"

namespace cobranca::session {

namespace {

// Strips spaces, tabs, CR and LF from both ends, and an all-blank text gives "". Example: " SQ_X
// \n" gives "SQ_X".
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

int64_t RetEmpresa() {
  db::Query q(Session(), "select KORAX.PKG_KORAX.Get_Empresa EMPRESA from dual");
  q.Open();
  return q.FieldByName("EMPRESA").AsInteger();
}

std::string RetUsuario() {
  db::Query q(Session(), "select user \"USER\" from dual");
  q.Open();
  return q.FieldByName("USER").AsString();
}

double RetDataServidor() {
  db::Query q(Session(), "SELECT SYSDATE \"Data\" FROM DUAL");
  q.Open();
  return q.FieldByName("Data").AsDateTime();
}

double RetSequence(const std::string& sequence_name) {
  std::string name = Trim(sequence_name);
  try {
    // The trimmed name is spliced into the statement text, because a sequence name cannot be a
    // bind variable.
    db::Query q(Session(), "SELECT " + name + ".NEXTVAL SEQUENCIAL FROM DUAL");
    q.Open();
    return q.FieldByName("SEQUENCIAL").AsFloat();
  } catch (const std::exception&) {
    // Any failure while building, opening or reading the query is reported as a missing sequence,
    // and the driver's own message is dropped.
    throw db::DatabaseError("Sequence " + name + " não existe!");
  }
}

std::optional<std::string> RetValorCampo(const std::string& table, const std::string& column,
                                         const std::string& key_column, const db::Value& key,
                                         const std::string& condition) {
  db::Query q(Session());
  q.AddSQL("SELECT " + column + " FROM " + table + " WHERE " + key_column + " = :1");
  // The condition is added after the bound key and wrapped in parentheses, so an OR inside it
  // narrows the key match instead of widening it.
  if (!condition.empty()) q.AddSQL("AND (" + condition + ")");
  q.ParamByName("1").Set(key);
  q.Open();
  // Only the first row is read, and further matches are ignored.
  if (q.Eof()) return std::nullopt;
  return q.Fields(0).AsString();
}

std::optional<std::string> RetLogotipoEmpresa() {
  try {
    db::Query q(Session(),
                "SELECT LOGOTIPO FROM KORAX_FIS.EMPRESA WHERE CODIGO_EMPRESA = KORAX.PKG_KORAX.GET_EMPRESA");
    q.Open();
    if (q.Eof() || q.FieldByName("LOGOTIPO").IsNull()) return std::nullopt;
    std::string bytes = q.FieldByName("LOGOTIPO").value().AsBlob();
    // The first two bytes must be the bitmap signature 'B','M'. Any other content, even a
    // non-empty one, counts as no logo.
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;  // not a bitmap
    return bytes;
  } catch (...) {
    return std::nullopt;
  }
}

void LimpaClausulaIn(int chave) {
  db::Query q(Session(), "DELETE KORAX.CLAUSULA_IN WHERE CHAVE = :Chave");
  q.ParamByName("Chave").SetInteger(chave);
  q.ExecSQL();
}

void InsereClausulaIn(int chave, const ClausulaValue& value) {
  using K = ClausulaValue::Kind;
  std::string column;
  switch (value.kind) {
    case K::SmallInt: case K::Integer: case K::Single: case K::Double: case K::Currency: case K::Byte:
      // Each column text closes the list opened by the next AddSQL, so the pieces read "INSERT
      // INTO ... ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )".
      column = "NUMERO ) ";
      break;
    case K::Date: column = "DATA )"; break;
    case K::AnsiString: case K::UnicodeString: column = "CARACTER ) "; break;
    // Boolean, Int64, Null, Empty and the other refused kinds throw before any statement is built.
    default: throw db::DatabaseError("Tipo de dado inválido!");
  }
  db::Query q(Session());
  q.AddSQL("INSERT INTO KORAX.CLAUSULA_IN ( CHAVE , ");
  q.AddSQL(column);
  q.AddSQL("VALUES ( :CHAVE , :DADOS )");
  q.ParamByName("CHAVE").SetInteger(chave);
  switch (value.kind) {
    case K::Date: q.ParamByName("DADOS").SetDateTime(value.value.AsDateTime()); break;
    case K::AnsiString: case K::UnicodeString: q.ParamByName("DADOS").SetText(value.value.AsString()); break;
    // Every numeric kind, integers included, is bound as a float into NUMERO.
    default: q.ParamByName("DADOS").SetFloat(value.value.AsFloat()); break;
  }
  q.ExecSQL();
}

std::string SubstituiTexto(const std::string& text, const std::string& substring, const std::string& replacement) {
  // An empty substring would match at every position, so the text is returned unchanged.
  if (substring.empty()) return text;
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(substring, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out += replacement;
    // Scanning resumes after the match, so matches never overlap. Example: replacing "aa" by "a"
    // in "aaaa" gives "aa".
    pos = hit + substring.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

}  // namespace cobranca::session
