/*
 * Splits SQL text into tokens in one pass, choosing a branch by the character at the current
 * position. Every branch moves the position forward, so each token's text is the exact slice it
 * covers and joining the texts rebuilds the input. ParameterNames then reads the Parameter tokens
 * from that list.
 */
#include "db/sql_tokens.h"

#include <cctype>

#include "db/error.h"

namespace cobranca::db {

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

bool Token::IsWord(std::string_view word) const {
  if (kind != TokenKind::Word || text.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

// Bytes of 0x80 and above count as letters, so UTF-8 accented names stay one word; '$' and '#' may
// continue a word but not start one.
static bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
static bool IsWordChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> out;
  size_t i = 0, n = sql.size();
  auto emit = [&](TokenKind k, size_t start) {
    out.push_back({k, std::string(sql.substr(start, i - start))});
  };
  while (i < n) {
    size_t start = i;
    unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c)) {
      while (i < n && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
      emit(TokenKind::Space, start);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      // A -- comment stops before the newline, which then starts the next Space token.
      emit(TokenKind::Comment, start);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t end = sql.find("*/", i + 2);
      if (end == std::string_view::npos) throw DatabaseError("ORA-01742: comment not terminated properly");
      i = end + 2;
      emit(TokenKind::Comment, start);
    } else if (c == '\'') {
      ++i;
      for (;;) {
        if (i >= n) throw DatabaseError("ORA-01756: quoted string not properly terminated");
        if (sql[i] == '\'') {
          // A doubled quote is an escaped quote: 'it''s' is one String token.
          if (i + 1 < n && sql[i + 1] == '\'') { i += 2; continue; }
          ++i;
          break;
        }
        ++i;
      }
      emit(TokenKind::String, start);
    } else if (c == '"') {
      size_t end = sql.find('"', i + 1);
      if (end == std::string_view::npos) throw DatabaseError("ORA-01740: missing double quote in identifier");
      i = end + 1;
      emit(TokenKind::QuotedName, start);
    } else if (c == ':' && i + 1 < n && IsWordChar(static_cast<unsigned char>(sql[i + 1]))) {
      // A colon starts a Parameter only when a word character follows, so ":=" falls through to
      // the two-character Symbol branch.
      ++i;
      while (i < n && IsWordChar(static_cast<unsigned char>(sql[i]))) ++i;
      emit(TokenKind::Parameter, start);
    } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
      while (i < n && (std::isdigit(static_cast<unsigned char>(sql[i])) || sql[i] == '.')) ++i;
      // The exponent is taken only if a digit follows e, E or its sign: "1e" gives Number "1" and
      // then Word "e".
      if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
        if (j < n && std::isdigit(static_cast<unsigned char>(sql[j]))) {
          i = j;
          while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
        }
      }
      emit(TokenKind::Number, start);
    } else if (IsWordStart(c)) {
      while (i < n && IsWordChar(static_cast<unsigned char>(sql[i]))) ++i;
      emit(TokenKind::Word, start);
    } else {
      static const char* kTwo[] = {"||", "<=", ">=", "<>", "!=", ":=", "=>"};
      bool two = false;
      if (i + 1 < n)
        for (const char* t : kTwo)
          if (sql[i] == t[0] && sql[i + 1] == t[1]) two = true;
      // Two-character operators win over single characters: "<>" is one Symbol, while a lone "<"
      // is another.
      i += two ? 2 : 1;
      emit(TokenKind::Symbol, start);
    }
  }
  return out;
}

std::vector<std::string> ParameterNames(const std::vector<Token>& tokens) {
  std::vector<std::string> names;
  for (const Token& t : tokens) {
    if (t.kind != TokenKind::Parameter) continue;
    // Upper-casing before comparing makes :cod and :COD one parameter; order follows first
    // appearance, so ":b, :a, :B" gives B, A.
    std::string name = UpperAscii(t.text.substr(1));
    bool seen = false;
    for (const auto& n : names) seen = seen || n == name;
    if (!seen) names.push_back(name);
  }
  return names;
}

}  // namespace cobranca::db
