// A tokenizer for Oracle SQL text, just fine-grained enough for the dialect adapter:
// it must never mistake the inside of a literal, a quoted name or a comment for code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cobranca::db {

enum class TokenKind {
  Word,        // identifier or keyword, as written
  QuotedName,  // "Name" (text keeps the quotes)
  String,      // 'literal' (text keeps the quotes, '' inside)
  Number,
  Parameter,   // :NAME or :1 (text keeps the colon)
  Symbol,      // operators and punctuation, "||" and the like as one token
  Comment,     // /* ... */ or -- ...
  Space,
};

struct Token {
  TokenKind kind;
  std::string text;

  bool Is(TokenKind k) const { return kind == k; }
  // Case-insensitive comparison for words, exact for symbols.
  bool IsWord(std::string_view word) const;
  bool IsSymbol(std::string_view sym) const { return kind == TokenKind::Symbol && text == sym; }
};

// Splits SQL text into tokens; concatenating their texts gives the input back.
// Throws DatabaseError on an unterminated literal, quoted name or comment.
std::vector<Token> Tokenize(std::string_view sql);

// The names of the :PARAMETERS in order of first appearance, upper case, no colon.
std::vector<std::string> ParameterNames(const std::vector<Token>& tokens);

std::string UpperAscii(std::string_view s);

}  // namespace cobranca::db
