/*
 * Translates one host SQL text into a Translation. The text is tokenized, spaces and comments are
 * dropped, and TranslateOne picks the statement kind. Transaction control, SET ROLE, CREATE
 * SEQUENCE and a lone NULL become kinds with fields instead of SQL. A BEGIN ... END block becomes
 * a list of translated statements, and everything else goes to TranslateSql. There RownumPlanner
 * first decides which ROWNUM tokens to drop and where LIMIT goes, and Rewriter then re-emits the
 * tokens as SQLite text, rewriting names, routines, sequences and some keywords and putting spaces
 * back. SplitScript separately cuts a whole script into statement texts.
 */
#include "db/dialect.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "db/error.h"
#include "db/sql_tokens.h"

namespace cobranca::db {

namespace {

// The schema names that IsSchemaName accepts, compared upper-cased. A name qualified by one of
// them becomes a single quoted SQLite table name.
constexpr std::array<std::string_view, 7> kSchemas = {"KORAX",     "KORAX_FIN", "KORAX_FIS", "KORAX_MAT",
                                                      "KORAX_VEN", "KORAX_NFE", "KORAX_RH"};

// The significant tokens: no spaces, no comments. Spaces are put back on output.
std::vector<Token> Significant(const std::vector<Token>& all) {
  // The rewriter builds its output from these tokens alone, so the original spacing and comments
  // never reach SQLite.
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
  // Examples: F then ( gives F(, A then a comma gives A, with no space, X = 1 keeps its spaces,
  // and two opening parentheses give ((. A dot joins its neighbours with no space, as in T.COL.
  if (a.IsSymbol(".") || b.IsSymbol(".")) return false;
  if (b.IsSymbol("(") && a.kind == TokenKind::Word) return false;
  if (b.IsSymbol(",") || b.IsSymbol(")") || a.IsSymbol("(")) return false;
  return wordish(a) || wordish(b) || a.kind == TokenKind::Symbol;
}

// ROWNUM in a WHERE clause. Oracle numbers the rows as FROM and WHERE produce
// them, so "ROWNUM <= n" keeps the first n rows the query produces: on SQLite
// the condition is left out and a LIMIT ends that query. Where a LIMIT would
// not give an answer Oracle could give (a condition under OR, a query that
// groups or aggregates the rows, a set operation, DML) the statement is refused.
struct RownumLimits {
  // The vector is empty when the statement has no ROWNUM, and the Rewriter checks for that before
  // indexing it.
  std::vector<bool> dropped;                  // by token: left out of the SQLite text
  // The key is the index where the query ends, either the statement's end or its closing
  // parenthesis, so a limited subquery gets its LIMIT inside its parentheses.
  std::map<size_t, long long> limit_before;  // "LIMIT n" goes before this token (or at the end)
};

[[noreturn]] void RefuseRownum(const char* why) {
  throw DatabaseError(std::string("ORA-00900: ROWNUM in a WHERE clause ") + why);
}

class RownumPlanner {
 public:
  // Works on indexes into the whole significant token list, limited to [begin, end).
  RownumPlanner(const std::vector<Token>& t, size_t begin, size_t end) : t_(t), begin_(begin), end_(end) {}

  RownumLimits Plan() {
    RownumLimits plan;
    bool any = false;
    // A statement without ROWNUM costs one scan and gets an empty plan.
    for (size_t i = begin_; i < end_; ++i) any = any || IsRownum(i);
    if (!any) return plan;
    Nest();
    plan.dropped.assign(t_.size(), false);
    for (size_t i = begin_; i < end_; ++i)
      if (t_[i].IsWord("WHERE") && !PrecededByDot(i)) PlanWhere(i, plan);
    return plan;
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  bool PrecededByDot(size_t i) const { return i > begin_ && t_[i - 1].IsSymbol("."); }
  // ROWNUM counts only as a bare word; A.ROWNUM and ROWNUM.X are names.
  bool IsRownum(size_t i) const {
    return t_[i].IsWord("ROWNUM") && !PrecededByDot(i) && !(i + 1 < end_ && t_[i + 1].IsSymbol("."));
  }
  bool IsSubqueryParen(size_t open) const {
    return open + 1 < end_ && (t_[open + 1].IsWord("SELECT") || t_[open + 1].IsWord("WITH"));
  }
  bool AnyWord(size_t i, std::initializer_list<std::string_view> words) const {
    for (std::string_view w : words)
      if (t_[i].IsWord(w)) return true;
    return false;
  }

  // The parenthesis each token is in, and where each one closes.
  void Nest() {
    // Each token gets the innermost open parenthesis around it. A parenthesis itself gets the one
    // it sits in, since "(" is recorded before the push and ")" after the pop. A parenthesis that
    // is never closed closes at end_.
    open_of_.assign(t_.size(), kNone);
    close_of_.assign(t_.size(), end_);
    std::vector<size_t> stack;
    for (size_t i = begin_; i < end_; ++i) {
      if (t_[i].IsSymbol(")") && !stack.empty()) {
        close_of_[stack.back()] = i;
        stack.pop_back();
      }
      open_of_[i] = stack.empty() ? kNone : stack.back();
      if (t_[i].IsSymbol("(")) stack.push_back(i);
    }
  }

  // Whether token i lies directly in the parenthesis `level` (kNone: the statement's level).
  bool AtLevel(size_t i, size_t level) const { return open_of_[i] == level; }

  // Whether token i lies in a subquery within the parenthesis `level`.
  bool InSubquery(size_t i, size_t level) const {
    // Walks outward through the enclosing parentheses until it reaches `level`. If any of them
    // opens a SELECT or WITH, i lies in a subquery, and its ROWNUM belongs to that subquery's own
    // WHERE.
    for (size_t p = open_of_[i]; p != level && p != kNone; p = open_of_[p])
      if (IsSubqueryParen(p)) return true;
    return false;
  }

  void PlanWhere(size_t where, RownumLimits& plan) {
    // The query this WHERE belongs to spans its enclosing parenthesis, or the whole statement at
    // the top level.
    const size_t level = open_of_[where];
    const size_t first = level == kNone ? begin_ : level + 1;
    const size_t last = level == kNone ? end_ : close_of_[level];
    auto here = [&](size_t i) { return AtLevel(i, level); };

    size_t clause_end = where + 1;
    // The clause ends at the first keyword at its own level that starts a later clause or a set
    // operation.
    for (; clause_end < last; ++clause_end) {
      if (here(clause_end) &&
          AnyWord(clause_end, {"GROUP", "HAVING", "ORDER", "UNION", "INTERSECT", "MINUS", "EXCEPT", "RETURNING"}))
        break;
    }
    // The clause's conditions joined by AND, at its own level.
    std::vector<std::pair<size_t, size_t>> conjuncts;  // [from, to)
    std::vector<size_t> ands;                          // the AND before conjunct k (k >= 1)
    bool rownum = false, between = false, in_or = false;
    int cases = 0;
    size_t from = where + 1;
    for (size_t i = where + 1; i < clause_end; ++i) {
      // ROWNUM inside plain parentheses or a CASE is not a separate condition, so it is refused
      // instead of dropped.
      if (IsRownum(i) && !InSubquery(i, level)) {
        if (!here(i) || cases > 0) RefuseRownum("must stand alone, joined to the other conditions by AND");
        rownum = true;
      }
      if (!here(i)) continue;
      if (t_[i].IsWord("CASE")) ++cases;
      if (t_[i].IsWord("END") && cases > 0) --cases;
      if (cases > 0) continue;
      // An OR at this level is only noted here; it is refused later, once ROWNUM is known to be
      // present.
      if (t_[i].IsWord("OR")) in_or = true;
      if (t_[i].IsWord("BETWEEN")) between = true;
      if (!t_[i].IsWord("AND")) continue;
      // The AND of BETWEEN x AND y joins the two bounds, not two conditions.
      if (between) {
        between = false;
        continue;
      }
      conjuncts.emplace_back(from, i);
      ands.push_back(i);
      from = i + 1;
    }
    // A WHERE with no ROWNUM of its own is left unchanged.
    if (!rownum) return;
    conjuncts.emplace_back(from, clause_end);
    if (in_or) RefuseRownum("must stand alone, joined to the other conditions by AND");
    CheckQuery(where, first, last, clause_end);

    long long limit = std::numeric_limits<long long>::max();
    bool kept_any = false;
    // Example: WHERE A = 1 AND ROWNUM <= 10 drops ROWNUM <= 10 and its AND, then adds LIMIT 10,
    // giving WHERE A = 1 LIMIT 10. WHERE ROWNUM < 5 drops everything, WHERE included, giving LIMIT
    // 4.
    for (size_t k = 0; k < conjuncts.size(); ++k) {
      const auto [a, b] = conjuncts[k];
      bool is_rownum = false;
      for (size_t i = a; i < b; ++i) is_rownum = is_rownum || IsRownum(i);
      if (is_rownum) {
        limit = std::min(limit, RowsKept(a, b));
        for (size_t i = a; i < b; ++i) plan.dropped[i] = true;
      }
      // The AND before a dropped condition goes with it, and so does the AND after dropped leading
      // conditions: WHERE ROWNUM = 1 AND A = 1 becomes WHERE A = 1 LIMIT 1.
      if (k > 0 && (is_rownum || !kept_any)) plan.dropped[ands[k - 1]] = true;
      kept_any = kept_any || !is_rownum;
    }
    if (!kept_any) plan.dropped[where] = true;
    // Several ROWNUM conditions, or several WHEREs that end at the same place, keep the smallest
    // limit.
    auto [it, fresh] = plan.limit_before.emplace(last, limit);
    if (!fresh) it->second = std::min(it->second, limit);
  }

  // The rows "ROWNUM op n" keeps from the start.
  long long RowsKept(size_t a, size_t b) const {
    const char* form = "must read ROWNUM <= n, ROWNUM < n or ROWNUM = 1, n a number";
    // Only ROWNUM, then the operator, then one number token is accepted; a reversed form such as
    // 10 >= ROWNUM is refused.
    if (b - a != 3 || !IsRownum(a) || t_[a + 2].kind != TokenKind::Number) RefuseRownum(form);
    const std::string& digits = t_[a + 2].text;
    double n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size()) RefuseRownum(form);
    double rows;
    // Examples: <= 2.5 keeps 2 rows, < 2.5 keeps 2, < 3 keeps 2, = 1 keeps 1, = 0.5 keeps 0, and =
    // 2 is refused.
    if (t_[a + 1].IsSymbol("<=")) rows = std::floor(n);
    else if (t_[a + 1].IsSymbol("<")) rows = std::ceil(n) - 1;
    else if (t_[a + 1].IsSymbol("=") && n <= 1) rows = n == 1 ? 1 : 0;  // never true below 1
    else RefuseRownum(form);
    // A result of zero or fewer rows gives LIMIT 0, and very large bounds are clamped to the
    // largest long long.
    if (rows <= 0) return 0;
    return rows >= 9e18 ? std::numeric_limits<long long>::max() : static_cast<long long>(rows);
  }

  // A LIMIT at the end stands for the ROWNUM condition only in a plain query.
  void CheckQuery(size_t where, size_t first, size_t last, size_t clause_end) const {
    const size_t level = open_of_[where];
    auto here = [&](size_t i) { return AtLevel(i, level); };
    // The last SELECT, UPDATE or DELETE before the WHERE at this level names the statement. An
    // UPDATE or DELETE resets it to kNone, so DML is refused.
    size_t select = kNone;
    for (size_t i = first; i < where; ++i)
      if (here(i) && AnyWord(i, {"SELECT", "UPDATE", "DELETE"})) select = t_[i].IsWord("SELECT") ? i : kNone;
    if (select == kNone) RefuseRownum("limits only a query (SELECT) on the stand-in database");
    for (size_t i = first; i < last; ++i)
      if (here(i) && AnyWord(i, {"UNION", "INTERSECT", "MINUS", "EXCEPT"}))
        RefuseRownum("cannot limit one query of a set operation on the stand-in database: limit it in a subquery");
    bool sorted = false;
    // Grouping after the WHERE is refused. An ORDER BY is allowed but is noted for the select-list
    // check below.
    for (size_t i = clause_end; i < last; ++i) {
      if (!here(i)) continue;
      if (AnyWord(i, {"GROUP", "HAVING"}))
        RefuseRownum("cannot limit a grouped query on the stand-in database: limit the rows in a subquery");
      sorted = sorted || t_[i].IsWord("ORDER");
    }
    // Only the select list is scanned, up to this level's FROM. A function word counts as a call
    // only when a parenthesis follows it, while OVER counts on its own.
    for (size_t i = select + 1; i < where && !(here(i) && t_[i].IsWord("FROM")); ++i) {
      // Oracle numbers the rows it keeps before it sorts them; LIMIT keeps them after
      if (sorted && IsRownum(i) && !InSubquery(i, level))
        RefuseRownum("cannot limit a sorted query that shows ROWNUM on the stand-in database: sort the rows in a "
                      "subquery");
      const bool call = i + 1 < last && t_[i + 1].IsSymbol("(");
      if (InSubquery(i, level) || !(call || t_[i].IsWord("OVER"))) continue;
      if (AnyWord(i, {"COUNT", "SUM", "AVG", "MIN", "MAX", "LISTAGG", "MEDIAN", "STDDEV", "VARIANCE", "OVER"}))
        RefuseRownum("cannot limit a query that aggregates its rows on the stand-in database: limit the rows in a "
                      "subquery");
    }
  }

  const std::vector<Token>& t_;
  size_t begin_, end_;
  std::vector<size_t> open_of_;   // by token: the "(" it is in, kNone at the statement's level
  std::vector<size_t> close_of_;  // by "(": its ")"
};

class Rewriter {
 public:
  Rewriter(const std::vector<Token>& toks, const RoutineRegistry& routines, RownumLimits rownum)
      : t_(toks), routines_(routines), rownum_(std::move(rownum)) {}

  // After the last token, the plan's limit for the statement's end is emitted.
  std::string Run(size_t begin, size_t end) {
    for (size_t i = begin; i < end;) i = Step(i, end);
    Limit(end);
    return out_;
  }

 private:
  bool At(size_t i, size_t end, std::string_view sym) const { return i < end && t_[i].IsSymbol(sym); }
  bool WordAt(size_t i, size_t end) const { return i < end && t_[i].kind == TokenKind::Word; }

  // Spacing depends on the last emitted token and its kind, not on the source; for example,
  // EmitSymbol("(") right after a routine name prints with no space.
  void Emit(const std::string& text, TokenKind kind = TokenKind::Word) {
    Token tok{kind, text};
    if (!out_.empty() && NeedsSpaceBetween(last_, tok)) out_ += ' ';
    out_ += text;
    last_ = tok;
  }
  void EmitSymbol(const std::string& s) { Emit(s, TokenKind::Symbol); }

  // Skips from an opening parenthesis at i to just past its match.
  size_t MatchParen(size_t i, size_t end) const {
    // Counts depth from the parenthesis at i and returns the index of its matching ")". Running
    // out of tokens throws.
    int depth = 0;
    for (; i < end; ++i) {
      if (t_[i].IsSymbol("(")) ++depth;
      if (t_[i].IsSymbol(")") && --depth == 0) return i;
    }
    throw DatabaseError("ORA-00907: missing right parenthesis");
  }

  // A dotted name starting at i: returns the parts.
  std::vector<std::string> DottedName(size_t i, size_t end) const {
    // Takes up to three parts, upper-cased; each further part needs a dot followed by a word.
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

  // Runs before each token and once at the end, so LIMIT lands just before a subquery's closing
  // parenthesis or at the statement's end.
  void Limit(size_t i) {
    auto it = rownum_.limit_before.find(i);
    if (it == rownum_.limit_before.end()) return;
    Emit("LIMIT");
    Emit(std::to_string(it->second), TokenKind::Number);
  }

  size_t Step(size_t i, size_t end) {
    Limit(i);
    // The tokens of a removed ROWNUM condition are skipped.
    if (!rownum_.dropped.empty() && rownum_.dropped[i]) return i + 1;
    const Token& tok = t_[i];
    if (tok.kind == TokenKind::Parameter) {
      // The first character is the parameter marker and is replaced by a colon, and the name is
      // upper-cased, so :cod becomes :COD.
      Emit(":" + UpperAscii(tok.text.substr(1)), TokenKind::Parameter);
      return i + 1;
    }
    if (tok.IsSymbol("/")) {  // Oracle divides exactly; SQLite truncates integers
      // A / B becomes A * 1.0 / B, which is evaluated left to right, so the division is real: 7 /
      // 2 gives 3.5, not 3.
      EmitSymbol("*");
      Emit("1.0", TokenKind::Number);
      EmitSymbol("/");
      return i + 1;
    }
    // Non-words, and words after a dot such as COL in ALIAS.COL, pass through unchanged.
    if (tok.kind != TokenKind::Word || PrecededByDot(i)) {
      Emit(tok.text, tok.kind);
      return i + 1;
    }

    // TABLE(routine(args)): a table function.
    if (tok.IsWord("TABLE") && At(i + 1, end, "(") && WordAt(i + 2, end)) {
      // Only names of two or three parts are tried here, longest first, and only a table routine
      // matches.
      auto parts = DottedName(i + 2, end);
      for (size_t n = parts.size(); n >= 2; --n) {
        const RoutineDef* r = routines_.Find(Join(parts, n));
        if (r && r->table) {
          size_t close = MatchParen(i + 1, end);
          Emit(RoutineRegistry::SqlName(r->name));
          // Example: TABLE(PKG.F(:A)) drops TABLE, its parentheses and the dotted name, giving the
          // routine's SQL name followed by (:A). next is the index of the argument list's "(".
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
      // Example: S.NEXTVAL becomes ORA_NEXTVAL('S'), and SCH.S.CURRVAL becomes
      // ORA_CURRVAL('SCH.S'); 2n+1 tokens are consumed.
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
      // A call written without an argument list gets "()". Otherwise its arguments are rewritten
      // as the tokens that follow.
      if (!At(next, end, "(")) { EmitSymbol("("); EmitSymbol(")"); }
      return next;
    }
    if (parts.size() >= 2 && IsSchemaName(parts[0])) {  // schema.table[.column]
      // The schema and table become one quoted identifier, so SCH.TAB.COL becomes "SCH.TAB".COL,
      // naming a SQLite table whose name contains the dot.
      Emit("\"" + parts[0] + "." + parts[1] + "\"", TokenKind::QuotedName);
      if (parts.size() == 3) {
        EmitSymbol(".");
        Emit(parts[2]);
      }
      return i + 2 * (parts.size() - 1) + 1;
    }
    // The keywords below are rewritten only when no dot follows them.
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
    // SQLite spells set difference EXCEPT.
    if (tok.IsWord("MINUS")) {
      Emit("EXCEPT");
      return i + 1;
    }
    // DELETE followed directly by a table name gets the FROM that SQLite requires.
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
  const RownumLimits rownum_;
  std::string out_;
  Token last_{TokenKind::Space, ""};
};

Translation TranslateSql(const std::vector<Token>& sig, size_t begin, size_t end, const RoutineRegistry& routines) {
  Translation tr;
  tr.kind = StatementKind::Sql;
  // The planner sees the same tokens and range as the rewriter, so its indexes line up with the
  // rewriter's.
  tr.sql = Rewriter(sig, routines, RownumPlanner(sig, begin, end).Plan()).Run(begin, end);
  std::vector<Token> sub(sig.begin() + static_cast<long>(begin), sig.begin() + static_cast<long>(end));
  // Parameter names are taken from this statement's tokens only.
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

[[noreturn]] void RefuseSeveralStatements() {
  throw DatabaseError(
      "ORA-00933: SQL command not properly ended: the text holds more than one statement; run them one by one "
      "or in one BEGIN ... END; block");
}

// The END that closes a block starting at `begin` (a CASE's END or END IF does not), or `end`.
size_t BlockEnd(const std::vector<Token>& sig, size_t begin, size_t end) {
  // Each CASE consumes one later END, and END IF or END LOOP never closes the block.
  int cases = 0;
  for (size_t i = begin + 1; i < end; ++i) {
    if (sig[i].IsWord("CASE")) ++cases;
    if (!sig[i].IsWord("END")) continue;
    if (cases > 0) --cases;
    else if (!(i + 1 < end && (sig[i + 1].IsWord("IF") || sig[i + 1].IsWord("LOOP")))) return i;
  }
  return end;
}

Translation TranslateBlock(const std::vector<Token>& sig, size_t begin, size_t end, const RoutineRegistry& routines) {
  // sig[begin] is BEGIN; the block must close with END [;] and nothing may follow
  const size_t close = BlockEnd(sig, begin, end);
  // Only semicolons may follow the block's closing END.
  for (size_t i = close + 1; i < end; ++i)
    if (!sig[i].IsSymbol(";")) RefuseSeveralStatements();
  size_t last = end;
  if (last > begin && sig[last - 1].IsSymbol(";")) --last;
  // At least one token must also lie between BEGIN and END.
  if (last <= begin + 1 || !sig[last - 1].IsWord("END"))
    throw DatabaseError("PLS-00103: Encountered the end of the block when expecting END");
  Translation tr;
  tr.kind = StatementKind::Block;
  size_t start = begin + 1;
  int depth = 0;
  // The body is split at semicolons outside parentheses, and the last piece ends before END. Each
  // piece goes back through TranslateOne as a statement of a block.
  for (size_t i = begin + 1; i < last; ++i) {
    if (sig[i].IsSymbol("(")) ++depth;
    if (sig[i].IsSymbol(")")) --depth;
    bool boundary = (depth == 0 && sig[i].IsSymbol(";")) || i == last - 1;
    if (!boundary) continue;
    size_t stop = sig[i].IsSymbol(";") ? i : i;  // END itself is not part of a statement
    if (stop > start) tr.block.push_back(TranslateOne(sig, start, stop, routines, true));
    start = i + 1;
  }
  // The block's parameters are the union of its statements' parameters, in first-seen order, each
  // name once.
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
    // Inside a block any BEGIN is refused, and DECLARE is refused everywhere.
    if (in_block || first.IsWord("DECLARE"))
      throw DatabaseError("PLS-00103: nested blocks and declarations are not supported by the stand-in database");
    return TranslateBlock(sig, begin, end, routines);
  }
  // Any semicolon still present here separates two statements.
  for (size_t i = begin; i < end; ++i)
    if (sig[i].IsSymbol(";")) RefuseSeveralStatements();
  if (word(0, "COMMIT")) return Of(StatementKind::Commit);
  if (word(0, "ROLLBACK")) return Of(StatementKind::Rollback);
  if (word(0, "NULL") && end == begin + 1) return Of(StatementKind::Nothing);
  if (word(0, "SET") && word(1, "ROLE")) {
    Translation tr;
    tr.kind = StatementKind::SetRole;
    if (begin + 2 >= end) throw DatabaseError("ORA-00987: missing or invalid role name");
    tr.name = UpperAscii(sig[begin + 2].text);
    // Spaces were already dropped, so the password's tokens are joined exactly as written. A
    // password given as one double-quoted name loses its quotes.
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
    // The name parts are joined with dots and upper-cased.
    while (k + 2 < end && sig[k + 1].IsSymbol(".")) {
      tr.name += "." + UpperAscii(sig[k + 2].text);
      k += 2;
    }
    // START WITH n and INCREMENT BY n read the token two places after the keyword; any other
    // option is skipped.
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
      // A routine call becomes SELECT routine(args), so it runs as a query; the name must be
      // registered.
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
  // The comparison is case-insensitive.
  std::string up = UpperAscii(word);
  for (auto s : kSchemas)
    if (up == s) return true;
  return false;
}

Translation TranslateOracle(std::string_view oracle_sql, const RoutineRegistry& routines) {
  std::vector<Token> sig = Significant(Tokenize(oracle_sql));
  // Text made only of spaces and comments is refused here, before any kind is chosen.
  if (sig.empty()) throw DatabaseError("ORA-00900: invalid SQL statement");
  return TranslateOne(sig, 0, sig.size(), routines, false);
}

std::vector<std::string> SplitScript(std::string_view script) {
  std::vector<std::string> out;
  // Works on all tokens, spaces included, so each piece keeps its original text; only comments are
  // left out.
  std::vector<Token> toks = Tokenize(script);
  std::string cur;
  bool in_block = false, has_code = false;
  for (const Token& t : toks) {
    if (t.kind == TokenKind::Comment) continue;
    if (!has_code && t.kind == TokenKind::Space) continue;
    // A piece that starts with BEGIN or DECLARE runs on to a semicolon that follows END.
    if (!has_code && (t.IsWord("BEGIN") || t.IsWord("DECLARE"))) in_block = true;
    if (t.kind != TokenKind::Space) has_code = true;
    cur += t.text;
    if (!t.IsSymbol(";")) continue;
    if (in_block) {
      // a block ends at "END;"
      std::string trimmed = UpperAscii(cur);
      // Example: in BEGIN X; END; the first semicolon leaves BEGIN X, which does not end in END,
      // so the piece goes on; the second semicolon closes it and is kept.
      while (!trimmed.empty() && (trimmed.back() == ';' || isspace(static_cast<unsigned char>(trimmed.back()))))
        trimmed.pop_back();
      if (trimmed.size() < 3 || trimmed.compare(trimmed.size() - 3, 3, "END") != 0) continue;
    } else {
      // Outside a block, the semicolon itself is cut off.
      cur.pop_back();
    }
    out.push_back(cur);
    cur.clear();
    in_block = has_code = false;
  }
  // A last statement with no semicolon is kept, but trailing spaces alone are not.
  if (has_code) out.push_back(cur);
  return out;
}

}  // namespace cobranca::db
