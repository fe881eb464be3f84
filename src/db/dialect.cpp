#include "db/dialect.h"

#include <array>

#include "db/error.h"
#include "db/sql_tokens.h"

namespace cobranca::db {

namespace {

constexpr std::array<std::string_view, 7> kSchemas = {"KORAX",     "KORAX_FIN", "KORAX_FIS", "KORAX_MAT",
                                                      "KORAX_VEN", "KORAX_NFE", "KORAX_RH"};

// The significant tokens: no spaces, no comments. Spaces are put back on output.
std::vector<Token> Significant(const std::vector<Token>& all) {
  std::vector<Token> out;
  for (const Token& t : all)
    if (t.kind != TokenKind::Space && t.kind != TokenKind::Comment) out.push_back(t);
  return out;
}

bool NeedsSpaceBetween(const Token& a, const Token& b) {
  auto wordish = [](const Token& t) {
    return t.kind == TokenKind::Word || t.kind == TokenKind::Number || t.kind == TokenKind::Parameter ||
           t.kind == TokenKind::QuotedName || t.kind == TokenKind::String;
  };
  if (a.IsSymbol(".") || b.IsSymbol(".")) return false;
  if (b.IsSymbol("(") && a.kind == TokenKind::Word) return false;
  if (b.IsSymbol(",") || b.IsSymbol(")") || a.IsSymbol("(")) return false;
  return wordish(a) || wordish(b) || a.kind == TokenKind::Symbol;
}

class Rewriter {
 public:
  Rewriter(const std::vector<Token>& toks, const RoutineRegistry& routines) : t_(toks), routines_(routines) {}

  std::string Run(size_t begin, size_t end) {
    for (size_t i = begin; i < end;) i = Step(i, end);
    return out_;
  }

 private:
  bool At(size_t i, size_t end, std::string_view sym) const { return i < end && t_[i].IsSymbol(sym); }
  bool WordAt(size_t i, size_t end) const { return i < end && t_[i].kind == TokenKind::Word; }

  void Emit(const std::string& text, TokenKind kind = TokenKind::Word) {
    Token tok{kind, text};
    if (!out_.empty() && NeedsSpaceBetween(last_, tok)) out_ += ' ';
    out_ += text;
    last_ = tok;
  }
  void EmitSymbol(const std::string& s) { Emit(s, TokenKind::Symbol); }

  // Skips from an opening parenthesis at i to just past its match.
  size_t MatchParen(size_t i, size_t end) const {
    int depth = 0;
    for (; i < end; ++i) {
      if (t_[i].IsSymbol("(")) ++depth;
      if (t_[i].IsSymbol(")") && --depth == 0) return i;
    }
    throw DatabaseError("ORA-00907: missing right parenthesis");
  }

  // A dotted name starting at i: returns the parts.
  std::vector<std::string> DottedName(size_t i, size_t end) const {
    std::vector<std::string> parts{UpperAscii(t_[i].text)};
    while (parts.size() < 3 && At(i + 1, end, ".") && WordAt(i + 2, end)) {
      parts.push_back(UpperAscii(t_[i + 2].text));
      i += 2;
    }
    return parts;
  }

  static std::string Join(const std::vector<std::string>& parts, size_t n) {
    std::string s;
    for (size_t k = 0; k < n; ++k) s += (k ? "." : "") + parts[k];
    return s;
  }

  bool PrecededByDot(size_t i) const { return i > 0 && t_[i - 1].IsSymbol("."); }

  size_t Step(size_t i, size_t end) {
    const Token& tok = t_[i];
    if (tok.kind == TokenKind::Parameter) {
      Emit(":" + UpperAscii(tok.text.substr(1)), TokenKind::Parameter);
      return i + 1;
    }
    if (tok.IsSymbol("/")) {  // Oracle divides exactly; SQLite truncates integers
      EmitSymbol("*");
      Emit("1.0", TokenKind::Number);
      EmitSymbol("/");
      return i + 1;
    }
    if (tok.kind != TokenKind::Word || PrecededByDot(i)) {
      Emit(tok.text, tok.kind);
      return i + 1;
    }

    // TABLE(routine(args)): a table function.
    if (tok.IsWord("TABLE") && At(i + 1, end, "(") && WordAt(i + 2, end)) {
      auto parts = DottedName(i + 2, end);
      for (size_t n = parts.size(); n >= 2; --n) {
        const RoutineDef* r = routines_.Find(Join(parts, n));
        if (r && r->table) {
          size_t close = MatchParen(i + 1, end);
          Emit(RoutineRegistry::SqlName(r->name));
          size_t next = i + 2 + 2 * (n - 1) + 1;
          if (!At(next, end, "(")) { EmitSymbol("("); EmitSymbol(")"); }
          for (size_t k = next; k < close;) k = Step(k, close);
          return close + 1;
        }
      }
    }

    auto parts = DottedName(i, end);
    // seq.NEXTVAL / seq.CURRVAL, with or without a schema.
    for (size_t n = 1; n < parts.size(); ++n) {
      if (parts[n] == "NEXTVAL" || parts[n] == "CURRVAL") {
        Emit("ORA_" + parts[n]);
        EmitSymbol("(");
        Emit("'" + Join(parts, n) + "'", TokenKind::String);
        EmitSymbol(")");
        return i + 2 * n + 1;
      }
    }
    // Routines: the longest known name wins.
    for (size_t n = parts.size(); n >= 1; --n) {
      if (n == 1 && !routines_.Find(parts[0])) break;
      const RoutineDef* r = routines_.Find(Join(parts, n));
      if (!r) continue;
      Emit(RoutineRegistry::SqlName(r->name));
      size_t next = i + 2 * (n - 1) + 1;
      if (!At(next, end, "(")) { EmitSymbol("("); EmitSymbol(")"); }
      return next;
    }
    if (parts.size() >= 2 && IsSchemaName(parts[0])) {  // schema.table[.column]
      Emit("\"" + parts[0] + "." + parts[1] + "\"", TokenKind::QuotedName);
      if (parts.size() == 3) {
        EmitSymbol(".");
        Emit(parts[2]);
      }
      return i + 2 * (parts.size() - 1) + 1;
    }
    bool alone = !At(i + 1, end, ".");
    if (alone && tok.IsWord("SYSDATE")) {
      Emit("ORA_SYSDATE");
      EmitSymbol("(");
      EmitSymbol(")");
      return i + 1;
    }
    if (alone && tok.IsWord("USER")) {
      Emit("ORA_USER");
      EmitSymbol("(");
      EmitSymbol(")");
      return i + 1;
    }
    if (alone && tok.IsWord("ROWNUM")) {  // in a select list: the row's number in production order
      Emit("ROW_NUMBER");
      EmitSymbol("(");
      EmitSymbol(")");
      Emit("OVER");
      EmitSymbol("(");
      EmitSymbol(")");
      return i + 1;
    }
    if (tok.IsWord("MINUS")) {
      Emit("EXCEPT");
      return i + 1;
    }
    if (tok.IsWord("DELETE") && WordAt(i + 1, end) && !t_[i + 1].IsWord("FROM")) {
      Emit("DELETE");
      Emit("FROM");
      return i + 1;
    }
    Emit(tok.text);
    return i + 1;
  }

  const std::vector<Token>& t_;
  const RoutineRegistry& routines_;
  std::string out_;
  Token last_{TokenKind::Space, ""};
};

Translation TranslateSql(const std::vector<Token>& sig, size_t begin, size_t end, const RoutineRegistry& routines) {
  Translation tr;
  tr.kind = StatementKind::Sql;
  tr.sql = Rewriter(sig, routines).Run(begin, end);
  std::vector<Token> sub(sig.begin() + static_cast<long>(begin), sig.begin() + static_cast<long>(end));
  tr.params = ParameterNames(sub);
  return tr;
}

Translation Of(StatementKind kind) {
  Translation tr;
  tr.kind = kind;
  return tr;
}

long long ParseInteger(const Token& t) {
  if (t.kind != TokenKind::Number) throw DatabaseError("ORA-01722: invalid number");
  return std::stoll(t.text);
}

Translation TranslateOne(const std::vector<Token>& sig, size_t begin, size_t end, const RoutineRegistry& routines,
                         bool in_block);

Translation TranslateBlock(const std::vector<Token>& sig, size_t begin, size_t end, const RoutineRegistry& routines) {
  // sig[begin] is BEGIN; the block must close with END [;]
  size_t last = end;
  if (last > begin && sig[last - 1].IsSymbol(";")) --last;
  if (last <= begin + 1 || !sig[last - 1].IsWord("END"))
    throw DatabaseError("PLS-00103: Encountered the end of the block when expecting END");
  Translation tr;
  tr.kind = StatementKind::Block;
  size_t start = begin + 1;
  int depth = 0;
  for (size_t i = begin + 1; i < last; ++i) {
    if (sig[i].IsSymbol("(")) ++depth;
    if (sig[i].IsSymbol(")")) --depth;
    bool boundary = (depth == 0 && sig[i].IsSymbol(";")) || i == last - 1;
    if (!boundary) continue;
    size_t stop = sig[i].IsSymbol(";") ? i : i;  // END itself is not part of a statement
    if (stop > start) tr.block.push_back(TranslateOne(sig, start, stop, routines, true));
    start = i + 1;
  }
  for (const auto& s : tr.block)
    for (const auto& p : s.params) {
      bool seen = false;
      for (const auto& q : tr.params) seen = seen || q == p;
      if (!seen) tr.params.push_back(p);
    }
  return tr;
}

Translation TranslateOne(const std::vector<Token>& sig, size_t begin, size_t end, const RoutineRegistry& routines,
                         bool in_block) {
  while (end > begin && sig[end - 1].IsSymbol(";")) --end;
  if (begin >= end) return Of(StatementKind::Nothing);
  const Token& first = sig[begin];
  auto word = [&](size_t k, std::string_view w) { return begin + k < end && sig[begin + k].IsWord(w); };

  if (first.IsWord("BEGIN") || first.IsWord("DECLARE")) {
    if (in_block || first.IsWord("DECLARE"))
      throw DatabaseError("PLS-00103: nested blocks and declarations are not supported by the stand-in database");
    return TranslateBlock(sig, begin, end, routines);
  }
  if (word(0, "COMMIT")) return Of(StatementKind::Commit);
  if (word(0, "ROLLBACK")) return Of(StatementKind::Rollback);
  if (word(0, "NULL") && end == begin + 1) return Of(StatementKind::Nothing);
  if (word(0, "SET") && word(1, "ROLE")) {
    Translation tr;
    tr.kind = StatementKind::SetRole;
    if (begin + 2 >= end) throw DatabaseError("ORA-00987: missing or invalid role name");
    tr.name = UpperAscii(sig[begin + 2].text);
    if (word(3, "IDENTIFIED") && word(4, "BY") && begin + 5 < end) {
      // a password may start with a digit, which splits it into tokens: take it whole
      for (size_t k = begin + 5; k < end; ++k) tr.secret += sig[k].text;
      if (sig[begin + 5].kind == TokenKind::QuotedName && begin + 6 == end)
        tr.secret = tr.secret.substr(1, tr.secret.size() - 2);
    } else if (begin + 3 != end) {
      throw DatabaseError("ORA-00933: SQL command not properly ended");
    }
    return tr;
  }
  if (word(0, "CREATE") && word(1, "SEQUENCE")) {
    Translation tr;
    tr.kind = StatementKind::CreateSequence;
    size_t k = begin + 2;
    if (k >= end) throw DatabaseError("ORA-02289: sequence name missing");
    tr.name = UpperAscii(sig[k].text);
    while (k + 2 < end && sig[k + 1].IsSymbol(".")) {
      tr.name += "." + UpperAscii(sig[k + 2].text);
      k += 2;
    }
    for (++k; k < end; ++k) {
      if (sig[k].IsWord("START") && k + 2 < end) tr.start = ParseInteger(sig[k += 2]);
      else if (sig[k].IsWord("INCREMENT") && k + 2 < end) tr.increment = ParseInteger(sig[k += 2]);
    }
    return tr;
  }
  if (in_block) {
    // A statement of a block is DML or a procedure call.
    if (word(0, "INSERT") || word(0, "UPDATE") || word(0, "DELETE") || word(0, "SELECT"))
      return TranslateSql(sig, begin, end, routines);
    if (first.kind == TokenKind::Word) {
      std::string name = UpperAscii(first.text);
      size_t k = begin;
      while (k + 2 < end && sig[k + 1].IsSymbol(".") && sig[k + 2].kind == TokenKind::Word) {
        name += "." + UpperAscii(sig[k + 2].text);
        k += 2;
      }
      if (!routines.Find(name))
        throw DatabaseError("PLS-00201: identifier '" + name + "' must be declared");
      std::vector<Token> call{{TokenKind::Word, "SELECT"}};
      call.insert(call.end(), sig.begin() + static_cast<long>(begin), sig.begin() + static_cast<long>(end));
      return TranslateSql(call, 0, call.size(), routines);
    }
    throw DatabaseError("PLS-00103: unsupported statement in an anonymous block");
  }
  return TranslateSql(sig, begin, end, routines);
}

}  // namespace

bool IsSchemaName(std::string_view word) {
  std::string up = UpperAscii(word);
  for (auto s : kSchemas)
    if (up == s) return true;
  return false;
}

Translation TranslateOracle(std::string_view oracle_sql, const RoutineRegistry& routines) {
  std::vector<Token> sig = Significant(Tokenize(oracle_sql));
  if (sig.empty()) throw DatabaseError("ORA-00900: invalid SQL statement");
  return TranslateOne(sig, 0, sig.size(), routines, false);
}

std::vector<std::string> SplitScript(std::string_view script) {
  std::vector<std::string> out;
  std::vector<Token> toks = Tokenize(script);
  std::string cur;
  bool in_block = false, has_code = false;
  for (const Token& t : toks) {
    if (t.kind == TokenKind::Comment) continue;
    if (!has_code && t.kind == TokenKind::Space) continue;
    if (!has_code && (t.IsWord("BEGIN") || t.IsWord("DECLARE"))) in_block = true;
    if (t.kind != TokenKind::Space) has_code = true;
    cur += t.text;
    if (!t.IsSymbol(";")) continue;
    if (in_block) {
      // a block ends at "END;"
      std::string trimmed = UpperAscii(cur);
      while (!trimmed.empty() && (trimmed.back() == ';' || isspace(static_cast<unsigned char>(trimmed.back()))))
        trimmed.pop_back();
      if (trimmed.size() < 3 || trimmed.compare(trimmed.size() - 3, 3, "END") != 0) continue;
    } else {
      cur.pop_back();
    }
    out.push_back(cur);
    cur.clear();
    in_block = has_code = false;
  }
  if (has_code) out.push_back(cur);
  return out;
}

}  // namespace cobranca::db
