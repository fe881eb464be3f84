// The session's small data services: company, user, server clock, sequences,
// one-value look-ups, the company logo and the IN-clause scratch table.
// Each runs one short statement on the session's connection.
#pragma once

#include <optional>
#include <string>

#include "db/value.h"

namespace cobranca::session {

int64_t RetEmpresa();
std::string RetUsuario();
double RetDataServidor();  // day number with the time as fraction
double RetSequence(const std::string& sequence_name);

// The column of the first row whose key column equals the key, as text; nullopt when
// no row matches. The extra condition, when not empty, is ANDed in parentheses.
// Table, column and condition are the code's own SQL text, never user input.
std::optional<std::string> RetValorCampo(const std::string& table, const std::string& column,
                                         const std::string& key_column, const db::Value& key,
                                         const std::string& condition = "");

// The company logo's bytes (a bitmap the caller owns), or nullopt; never fails.
std::optional<std::string> RetLogotipoEmpresa();

// A value for InsereClausulaIn, typed as the host's variants are.
struct ClausulaValue {
  enum class Kind {
    SmallInt, Integer, Single, Double, Currency, Byte,  // numbers
    Date, AnsiString, UnicodeString,                    // dates and texts
    Boolean, Int64, ShortInt, Word, LongWord, OleStr, Null, Empty,  // refused
  };
  Kind kind;
  db::Value value;
};

void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const ClausulaValue& value);

// Replaces every occurrence left to right; replacements are not scanned again.
std::string SubstituiTexto(const std::string& text, const std::string& substring, const std::string& replacement);

}  // namespace cobranca::session
