#include "layouts/record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include "layouts/row.h"
#include "remessa/formatting.h"
#include "text/datetime.h"
#include "text/decimal.h"
#include "text/encoding.h"
#include "text/inscricao.h"

namespace cobranca::layouts {

class Cell::Node {
 public:
  virtual ~Node() = default;
  virtual void Write(const Row& row, int width, std::string& out) const = 0;
  virtual int DeclaredWidth() const = 0;
  virtual char Fill() const { return '\0'; }
  virtual bool Constant(int width, std::string& out) const { return false; }
  virtual bool MayBeEmpty() const { return false; }
  virtual Typing Reads() const = 0;
  virtual void Columns(std::vector<std::string>& out) const = 0;
};

struct Source::Computed {
  Computation fn;
  std::vector<Column> columns;
};

namespace {

// Names interned once: a column or prepared value is an index from then on.
struct Names {
  std::map<std::string, int, std::less<>> ids;
  std::vector<std::string> names;
};

Names& NamesOf(int kind) {
  static Names names[2];
  return names[kind];
}

// A value on its way to its field, and whether all its characters are ASCII
// (one byte each), which spares decoding UTF-8 in nearly every field.
struct Piece {
  std::string_view text;
  bool ascii;
};

using text::IsAscii;

// Characters (code points) of a text.
size_t Length(std::string_view s, bool ascii) { return ascii ? s.size() : text::Utf8Length(s); }

// `count` characters of `v` from character `start` (0-based).
Piece Sub(Piece v, size_t start, size_t count, std::string& scratch) {
  if (v.ascii) return {start >= v.text.size() ? std::string_view() : v.text.substr(start, count), true};
  scratch = text::Utf8Substr(v.text, start, count);
  return {scratch, IsAscii(scratch)};
}

using remessa::Apara;

// The taking modifiers of a picture (Trimmed, First, From, Last); the result
// may live in the scratch texts of the row.
Piece Take(const Picture& p, Piece v, const Row& row) {
  if (p.trimmed) v.text = Apara(v.text);
  if (p.take_from > 0 || p.take_last) {
    size_t start = 0;
    size_t count = text::npos;
    if (p.take_last) {
      size_t n = static_cast<size_t>(p.take_count);
      size_t length = Length(v.text, v.ascii);
      start = length > n ? length - n : 0;
    } else {
      start = static_cast<size_t>(p.take_from - 1);
      if (p.take_count >= 0) count = static_cast<size_t>(p.take_count);
    }
    v = Sub(v, start, count, row.Scratch(1));
  }
  return v;
}

void AsciiUpper(char* first, char* last) {
  for (char* c = first; c != last; ++c) *c = static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - ('a' - 'A') : *c);
}

// The characters R turns into blanks in ASCII text.
bool HasQuote(std::string_view s) {
  return s.find_first_of("\"'") != std::string_view::npos;
}

// U and R on any text; the result lives in the scratch texts of the row.
Piece Case(const Picture& p, Piece v, const Row& row) {
  std::string& out = row.Scratch(2);
  if (v.ascii) {
    out.assign(v.text);
    if (p.upper) AsciiUpper(out.data(), out.data() + out.size());
    if (p.plain)
      for (char& c : out)
        if (c == '"' || c == '\'') c = ' ';
    return {out, true};
  }
  out = p.upper ? text::Utf8Upper(v.text) : std::string(v.text);
  if (p.plain) out = remessa::RemoveAcentos(out);
  return {out, IsAscii(out)};
}

// The first `width` characters of `s`.
void AppendPrefix(std::string_view s, bool ascii, size_t width, std::string& out) {
  if (ascii) {
    out.append(s.substr(0, width));
  } else {
    out += text::Utf8Substr(s, 0, width);
  }
}

void AppendPicture(Picture::Kind kind, size_t width, std::string_view s, bool ascii, std::string& out) {
  using K = Picture::Kind;
  switch (kind) {
    case K::AsIs: out.append(s); return;
    case K::Blank: out.append(width, ' '); return;
    case K::Zero: out.append(width, '0'); return;
    case K::N:
    case K::Z: {
      if (kind == K::N) s = Apara(s);
      size_t length = Length(s, ascii);
      if (length < width) {
        out.append(width - length, '0');
        out.append(s);
      } else if (kind == K::N) {
        AppendPrefix(s, ascii, width, out);
      } else {
        out.append(s);
      }
      return;
    }
    case K::A:
    case K::S: {
      if (kind == K::A) s = Apara(s);
      size_t length = Length(s, ascii);
      if (length < width) {
        out.append(s);
        out.append(width - length, ' ');
      } else if (kind == K::A) {
        AppendPrefix(s, ascii, width, out);
      } else {
        out.append(s);
      }
      return;
    }
  }
}

// Refuses what a numeric picture of `width` positions cannot hold; a text
// that is no number at all keeps the picture's rule (the formatting routines
// also cut and pad texts).
void CheckNumeric(Picture::Kind kind, size_t width, Piece v, const Source& source) {
  std::string_view t = Apara(v.text);
  std::string reason;
  if (t.find('#') != std::string_view::npos) {
    reason = "tem mais dígitos do que o campo comporta";
  } else if (t.size() > 1 && t[0] == '-' && t[1] >= '0' && t[1] <= '9') {
    reason = "é negativo, e o campo não tem sinal";
  } else if (kind == Picture::Kind::Z && Length(v.text, v.ascii) > width) {
    reason = "tem mais caracteres do que as " + std::to_string(width) + " posições do campo";
  } else {
    return;
  }
  throw ValueDoesNotFit(std::string(v.text), std::move(reason), source.column_name());
}

bool Numeric(text::Reading r) { return r == text::Reading::Digits || r == text::Reading::Amount; }

// What a fill reads beside another content: zeros read as any number or as
// no date, blanks as no date or as text.
Typing Beside(char fill, Typing other) {
  if (fill == ' ' && Numeric(other.reading)) return {};
  other.fill = '\0';
  return other;
}

// What a field reads when it may hold either content.
Typing Either(const Typing& a, const Typing& b) {
  if (a.none) return b;
  if (b.none) return a;
  if (a.fill != '\0' && b.fill == '\0') return Beside(a.fill, b);
  if (b.fill != '\0' && a.fill == '\0') return Beside(b.fill, a);
  if (a.reading == b.reading && a.decimals == b.decimals && a.fill == b.fill) return a;
  return {};
}

text::Reading DateReading(DateForm form) {
  switch (form) {
    case DateForm::DdMmYy: return text::Reading::DateDdMmYy;
    case DateForm::DdMmYyyy: return text::Reading::DateDdMmYyyy;
    case DateForm::YyyyMmDd: return text::Reading::DateYyyyMmDd;
  }
  return text::Reading::Text;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

class FormattedNode : public Cell::Node {
 public:
  FormattedNode(Picture p, Source s) : picture_(p), source_(std::move(s)) {}
  void Write(const Row& row, int width, std::string& out) const override {
    if (picture_.value == Picture::Value::Date && !Modified()) {
      // a plain date field, several a record: its digits straight into the record
      char digits[8];
      const size_t n = DateDigits(row, digits);
      const size_t w = static_cast<size_t>(std::max(picture_.width > 0 ? picture_.width : width, 0));
      if (n > w)
        throw ValueDoesNotFit(std::string(digits, n), "tem mais caracteres do que as " + std::to_string(w) +
                                                          " posições do campo", source_.column_name());
      out.append(w - n, '0');
      out.append(digits, n);
      return;
    }
    Piece v{{}, true};
    bool case_after = false;
    if (picture_.kind != Picture::Kind::Blank && picture_.kind != Picture::Kind::Zero) {
      std::string_view fetched =
          picture_.value == Picture::Value::AsText ? source_.Fetch(row, row.Scratch(0)) : Typed(row);
      v = Take(picture_, {fetched, IsAscii(fetched)}, row);
      if (picture_.upper || picture_.plain) {
        // ASCII changes one for one, so upper case may be set where the text
        // lands; R changes nothing in ASCII without quotes
        case_after = v.ascii && !(picture_.plain && HasQuote(v.text));
        if (!case_after) v = Case(picture_, v, row);
      }
    }
    const int w = picture_.width > 0 ? picture_.width : width;
    if (picture_.kind == Picture::Kind::N || picture_.kind == Picture::Kind::Z)
      CheckNumeric(picture_.kind, static_cast<size_t>(w > 0 ? w : 0), v, source_);
    const size_t start = out.size();
    AppendPicture(picture_.kind, static_cast<size_t>(w > 0 ? w : 0), v.text, v.ascii, out);
    if (case_after && picture_.upper) AsciiUpper(out.data() + start, out.data() + out.size());
  }
  int DeclaredWidth() const override {
    if (picture_.width > 0) return picture_.width;
    if (picture_.kind == Picture::Kind::AsIs && source_.kind() == Source::Kind::Literal)
      return static_cast<int>(text::Utf8Length(source_.literal()));
    return -1;
  }
  char Fill() const override {
    if (picture_.width > 0) return '\0';
    if (picture_.kind == Picture::Kind::Blank) return ' ';
    if (picture_.kind == Picture::Kind::Zero) return '0';
    return '\0';
  }
  bool Constant(int width, std::string& out) const override {
    const bool fill = picture_.kind == Picture::Kind::Blank || picture_.kind == Picture::Kind::Zero;
    if (!fill && (source_.kind() != Source::Kind::Literal || Modified() ||
                  picture_.value != Picture::Value::AsText))
      return false;
    const int w = picture_.width > 0 ? picture_.width : width;
    const std::string& text = source_.literal();
    AppendPicture(picture_.kind, static_cast<size_t>(w > 0 ? w : 0), text, IsAscii(text), out);
    return true;
  }
  Typing Reads() const override {
    using R = text::Reading;
    if (picture_.reading_declared) return {picture_.reading, picture_.reading_decimals};
    switch (picture_.kind) {
      case Picture::Kind::Blank: return {R::Text, 0, ' '};
      case Picture::Kind::Zero: return {R::Digits, 0, '0'};
      default: break;
    }
    if (picture_.value == Picture::Value::Date) return {DateReading(picture_.date_form)};
    if (picture_.value == Picture::Value::Amount) return {R::Amount, picture_.decimals};
    if (picture_.value == Picture::Value::Inscription) return {R::Inscription};
    switch (picture_.kind) {
      case Picture::Kind::N:
      case Picture::Kind::Z: return {R::Digits};
      case Picture::Kind::AsIs:
        return {source_.kind() == Source::Kind::Literal && AllDigits(source_.literal()) ? R::Digits : R::Text};
      default: return {};
    }
  }
  void Columns(std::vector<std::string>& out) const override {
    if (picture_.kind != Picture::Kind::Blank && picture_.kind != Picture::Kind::Zero) source_.Columns(out);
  }

 private:
  bool Modified() const {
    return picture_.trimmed || picture_.take_from > 0 || picture_.take_last || picture_.upper || picture_.plain;
  }

  // The date's digits in its form; 0 when there is no date.
  size_t DateDigits(const Row& row, char* out) const {
    CalendarDate date;
    if (!source_.FetchDate(row, date, row.Scratch(0))) return 0;
    size_t at = 0;
    auto digits = [&](int v, int n) {
      for (int i = n - 1; i >= 0; --i, v /= 10) out[at + static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
      at += static_cast<size_t>(n);
    };
    switch (picture_.date_form) {
      case DateForm::DdMmYy: digits(date.day, 2), digits(date.month, 2), digits(date.year % 100, 2); break;
      case DateForm::DdMmYyyy: digits(date.day, 2), digits(date.month, 2), digits(date.year, 4); break;
      case DateForm::YyyyMmDd: digits(date.year, 4), digits(date.month, 2), digits(date.day, 2); break;
    }
    return at;
  }

  // The text of a date, an amount or an inscription, in the row's scratch.
  std::string_view Typed(const Row& row) const {
    std::string& out = row.Scratch(1);
    if (picture_.value == Picture::Value::Inscription) {
      out = text::NormalizaInscricao(source_.Fetch(row, row.Scratch(0)));
      return out;
    }
    if (picture_.value == Picture::Value::Date) {
      char digits[8];
      out.assign(digits, DateDigits(row, digits));
      return out;
    }
    const double n = source_.FetchNumber(row, row.Scratch(0));
    if (n < 0)
      throw ValueDoesNotFit(text::DecimalText(n), "é negativo, e o campo não tem sinal", source_.column_name());
    out = text::ScaledDigits(n, picture_.decimals);
    return out;
  }

  Picture picture_;
  Source source_;
};

// The width two contents agree on: -1 when both take their field's, -2 when
// no field can hold both.
int AgreedWidth(int a, int b) {
  if (a == b || b == -1 || b == 0) return a;
  if (a == -1 || a == 0) return b;
  return -2;
}

// A choice among contents; `Branch` says which one a row writes.
class BranchesNode : public Cell::Node {
 public:
  explicit BranchesNode(std::vector<Cell> branches) : branches_(std::move(branches)) {}
  void Write(const Row& row, int width, std::string& out) const override {
    branches_[Branch(row)].Write(row, width, out);
  }
  int DeclaredWidth() const override {
    int w = branches_.front().DeclaredWidth();
    for (size_t i = 1; i < branches_.size(); ++i) w = AgreedWidth(w, branches_[i].DeclaredWidth());
    return w;
  }
  bool MayBeEmpty() const override {
    for (const Cell& b : branches_)
      if (b.MayBeEmpty()) return true;
    return false;
  }
  Typing Reads() const override {
    Typing t{text::Reading::Text, 0, '\0', true};
    for (const Cell& b : branches_) t = Either(t, b.Reads());
    return t;
  }
  void Columns(std::vector<std::string>& out) const override {
    for (const Cell& b : branches_) b.Columns(out);
  }

 protected:
  virtual size_t Branch(const Row& row) const = 0;
  std::vector<Cell> branches_;
};

class ChoiceNode : public BranchesNode {
 public:
  ChoiceNode(Condition c, Cell then, Cell otherwise)
      : BranchesNode({std::move(then), std::move(otherwise)}), condition_(std::move(c)) {}
  void Columns(std::vector<std::string>& out) const override {
    for (const Column& c : condition_.columns()) out.push_back(c.name());
    BranchesNode::Columns(out);
  }

 private:
  size_t Branch(const Row& row) const override { return condition_(row) ? 0 : 1; }
  Condition condition_;
};

// The branches in the order of their keys, the default last.
std::vector<Cell> Branches(auto& cases, Cell otherwise) {
  std::vector<Cell> branches;
  for (auto& c : cases) branches.push_back(std::move(c.second));
  branches.push_back(std::move(otherwise));
  return branches;
}

class MapNode : public BranchesNode {
 public:
  MapNode(Source key, std::vector<std::pair<std::string, Cell>> cases, Cell otherwise)
      : BranchesNode(Branches(cases, std::move(otherwise))), key_(std::move(key)) {
    for (auto& c : cases) keys_.push_back(std::move(c.first));
  }
  void Columns(std::vector<std::string>& out) const override {
    key_.Columns(out);
    BranchesNode::Columns(out);
  }

 private:
  size_t Branch(const Row& row) const override {
    const std::string_view k = key_.Fetch(row, row.Scratch(0));
    size_t i = 0;
    while (i < keys_.size() && keys_[i] != k) ++i;
    return i;
  }
  Source key_;
  std::vector<std::string> keys_;
};

const Column& BancoRemessa() {
  static const Column c("CODIGO_BANCO_REMESSA");
  return c;
}

class ByBankNode : public BranchesNode {
 public:
  ByBankNode(std::vector<std::pair<std::int64_t, Cell>> banks, Cell otherwise)
      : BranchesNode(Branches(banks, std::move(otherwise))) {
    for (const auto& b : banks) codes_.push_back(static_cast<double>(b.first));
  }
  void Columns(std::vector<std::string>& out) const override {
    out.push_back(BancoRemessa().name());
    BranchesNode::Columns(out);
  }

 private:
  size_t Branch(const Row& row) const override {
    const double code = row.Number(BancoRemessa());
    size_t i = 0;
    while (i < codes_.size() && codes_[i] != code) ++i;
    return i;
  }
  std::vector<double> codes_;
};

class SequenceNode : public Cell::Node {
 public:
  explicit SequenceNode(std::vector<Cell> parts) : parts_(std::move(parts)) {}
  void Write(const Row& row, int, std::string& out) const override {
    for (const Cell& part : parts_) part.Write(row, 0, out);
  }
  bool Constant(int, std::string& out) const override {
    std::string text;
    for (const Cell& part : parts_)
      if (!part.Constant(0, text)) return false;
    out += text;
    return true;
  }
  int DeclaredWidth() const override {
    int sum = 0;
    for (const Cell& part : parts_) {
      int w = part.DeclaredWidth();
      if (w < 0) return -2;  // a part without a width of its own
      sum += w;
    }
    return sum;
  }
  // Digits when every part writes digits, text otherwise.
  Typing Reads() const override {
    for (const Cell& part : parts_) {
      const Typing t = part.Reads();
      if (!t.none && t.reading != text::Reading::Digits) return {};
    }
    return {text::Reading::Digits};
  }
  void Columns(std::vector<std::string>& out) const override {
    for (const Cell& part : parts_) part.Columns(out);
  }

 private:
  std::vector<Cell> parts_;
};

class NothingNode : public Cell::Node {
 public:
  void Write(const Row&, int, std::string&) const override {}
  int DeclaredWidth() const override { return 0; }
  bool Constant(int, std::string&) const override { return true; }
  bool MayBeEmpty() const override { return true; }
  Typing Reads() const override { return {text::Reading::Text, 0, '\0', true}; }
  void Columns(std::vector<std::string>&) const override {}
};

}  // namespace

// --- names ---

int InternName(int kind, std::string_view name) {
  Names& n = NamesOf(kind);
  auto it = n.ids.find(name);
  if (it != n.ids.end()) return it->second;
  n.names.emplace_back(name);
  n.ids.emplace(n.names.back(), static_cast<int>(n.names.size() - 1));
  return static_cast<int>(n.names.size() - 1);
}

const std::string& InternedName(int kind, int id) { return NamesOf(kind).names[static_cast<size_t>(id)]; }

// --- sources ---

Source::Source(Kind kind, int number, std::string text, std::shared_ptr<const Computed> fn)
    : kind_(kind), number_(number), text_(std::move(text)), fn_(std::move(fn)) {}

std::string_view Source::Fetch(const Row& row, std::string& scratch) const {
  switch (kind_) {
    case Kind::Literal: return text_;
    case Kind::ColumnValue: return row.View(Column::WithId(number_), scratch);
    case Kind::Computed: scratch = fn_->fn(row); return scratch;
    case Kind::PreparedValue: return row.Value(Prepared::WithId(number_));
    case Kind::Sequence: scratch = std::to_string(row.RecordNumber() + number_); return scratch;
  }
  return {};
}

namespace {

int TwoDigits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// "dd/mm/yyyy", as the rows statement writes its dates, read without the
// settings' general reader: a file has several dates a record.
bool DayMonthYear(std::string_view t, CalendarDate& date) {
  if (t.size() != 10 || t[2] != '/' || t[5] != '/') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (t[i] < '0' || t[i] > '9') return false;
  date = {TwoDigits(&t[6]) * 100 + TwoDigits(&t[8]), TwoDigits(&t[3]), TwoDigits(&t[0])};
  return date.year >= 1 && date.day >= 1 && date.day <= text::DaysInMonth(date.year, date.month);
}

void FromDayNumber(double day, CalendarDate& date) {
  text::DecodeDate(std::floor(day), date.year, date.month, date.day);
}

}  // namespace

bool Source::FetchDate(const Row& row, CalendarDate& date, std::string& scratch) const {
  if (kind_ == Kind::ColumnValue) {
    const db::Value& v = row.Raw(Column::WithId(number_));
    if (v.IsNull()) return false;
    if (v.IsNumeric()) {
      FromDayNumber(v.AsFloat(), date);
      return true;
    }
    if (v.type() == db::DataType::Text && DayMonthYear(v.AsBlob(), date)) return true;
  }
  const std::string_view t = Apara(Fetch(row, scratch));
  if (t.empty()) return false;
  if (DayMonthYear(t, date)) return true;
  double day = 0;
  if (!text::TryTextToDate(t, day)) throw ValueDoesNotFit(std::string(t), "não é uma data", column_name());
  FromDayNumber(day, date);
  return true;
}

double Source::FetchNumber(const Row& row, std::string& scratch) const {
  if (kind_ == Kind::ColumnValue) return row.Number(Column::WithId(number_));
  const std::string_view t = Fetch(row, scratch);
  double n = 0;
  if (!ParseNumber(t, n)) throw ValueDoesNotFit(std::string(t), "não é um número", column_name());
  return n;
}

std::string Source::column_name() const {
  return kind_ == Kind::ColumnValue ? Column::WithId(number_).name() : std::string();
}

void Source::Columns(std::vector<std::string>& out) const {
  if (kind_ == Kind::ColumnValue) out.push_back(column_name());
  if (kind_ == Kind::Computed)
    for (const Column& c : fn_->columns) out.push_back(c.name());
}

Source Col(std::string_view column) { return Source(Source::Kind::ColumnValue, Column(column).id()); }
Source Lit(std::string text) { return Source(Source::Kind::Literal, 0, std::move(text)); }
Source Calc(ColumnNames reads, Computation fn) {
  auto computed = std::make_shared<Source::Computed>();
  computed->fn = std::move(fn);
  for (std::string_view c : reads) computed->columns.emplace_back(c);
  return Source(Source::Kind::Computed, 0, {}, std::move(computed));
}
Source Use(const Prepared& value) { return Source(Source::Kind::PreparedValue, value.id()); }
Source Sequence(int offset) { return Source(Source::Kind::Sequence, offset); }

// --- pictures ---

Formatted::Formatted(Picture::Kind kind, int width, Source source) : source_(std::move(source)) {
  picture_.kind = kind;
  picture_.width = width;
}

Formatted& Formatted::Trimmed() {
  picture_.trimmed = true;
  return *this;
}

Formatted& Formatted::First(int n) { return From(1, n); }

Formatted& Formatted::From(int first, int n) {
  picture_.take_from = first;
  picture_.take_count = n;
  picture_.take_last = false;
  return *this;
}

Formatted& Formatted::Last(int n) {
  picture_.take_last = true;
  picture_.take_count = n;
  return *this;
}

Formatted& Formatted::U() {
  picture_.upper = true;
  return *this;
}

Formatted& Formatted::R() {
  picture_.plain = true;
  return *this;
}

Formatted& Formatted::ReadAs(text::Reading reading, int decimals) {
  picture_.reading_declared = true;
  picture_.reading = reading;
  picture_.reading_decimals = decimals;
  return *this;
}

Formatted::operator Cell() const { return Cell(std::make_shared<const FormattedNode>(picture_, source_)); }

Formatted N(Source s) { return Formatted(Picture::Kind::N, 0, std::move(s)); }
Formatted N(int width, Source s) { return Formatted(Picture::Kind::N, width, std::move(s)); }
Formatted A(Source s) { return Formatted(Picture::Kind::A, 0, std::move(s)); }
Formatted A(int width, Source s) { return Formatted(Picture::Kind::A, width, std::move(s)); }
Formatted Z(Source s) { return Formatted(Picture::Kind::Z, 0, std::move(s)); }
Formatted Z(int width, Source s) { return Formatted(Picture::Kind::Z, width, std::move(s)); }
Formatted S(Source s) { return Formatted(Picture::Kind::S, 0, std::move(s)); }
Formatted S(int width, Source s) { return Formatted(Picture::Kind::S, width, std::move(s)); }

// Dates, amounts and inscriptions fill with zeros as Z does, and refuse what
// does not fit.
namespace {
Picture ZeroFilled(Picture::Value value, int width = 0) {
  Picture p;
  p.kind = Picture::Kind::Z;
  p.value = value;
  p.width = width;
  return p;
}
}  // namespace

Formatted Date(DateForm form, Source s) {
  Picture p = ZeroFilled(Picture::Value::Date);
  p.date_form = form;
  return Formatted(p, std::move(s));
}

Formatted Amount(int decimals, Source s) {
  Picture p = ZeroFilled(Picture::Value::Amount);
  p.decimals = decimals;
  return Formatted(p, std::move(s));
}

Formatted Cents(Source s) { return Amount(2, std::move(s)); }

Formatted Inscricao(int width, Source s) {
  return Formatted(ZeroFilled(Picture::Value::Inscription, width), std::move(s));
}

Formatted Inscricao(Source s) { return Inscricao(0, std::move(s)); }

// --- cells ---

Cell::Cell(Source source) : Cell(Formatted(Picture::Kind::AsIs, 0, std::move(source))) {}

void Cell::Write(const Row& row, int width, std::string& out) const { node_->Write(row, width, out); }
int Cell::DeclaredWidth() const { return node_->DeclaredWidth(); }
char Cell::Fill() const { return node_->Fill(); }
bool Cell::Constant(int width, std::string& out) const { return node_->Constant(width, out); }
bool Cell::MayBeEmpty() const { return node_->MayBeEmpty(); }
Typing Cell::Reads() const { return node_->Reads(); }
void Cell::Columns(std::vector<std::string>& out) const { node_->Columns(out); }

Cell Blank(int width) { return Formatted(Picture::Kind::Blank, width, Lit("")); }
Cell Zeros(int width) { return Formatted(Picture::Kind::Zero, width, Lit("")); }

Cell When(Condition condition, Cell then, Cell otherwise) {
  return Cell(std::make_shared<const ChoiceNode>(std::move(condition), std::move(then), std::move(otherwise)));
}

Cell Map(Source key, std::vector<std::pair<std::string, Cell>> cases, Cell otherwise) {
  return Cell(std::make_shared<const MapNode>(std::move(key), std::move(cases), std::move(otherwise)));
}

Cell ByBank(std::vector<std::pair<std::int64_t, Cell>> banks, Cell otherwise) {
  return Cell(std::make_shared<const ByBankNode>(std::move(banks), std::move(otherwise)));
}

Cell Seq(std::initializer_list<Cell> parts) { return Cell(std::make_shared<const SequenceNode>(parts)); }

Cell Nothing() { return Cell(std::make_shared<const NothingNode>()); }

// --- conditions ---

Condition::Condition(ColumnNames columns, Test test) : test_(std::move(test)) {
  for (std::string_view c : columns) columns_.emplace_back(c);
}

Condition IntegerIs(std::string_view column, std::int64_t value) {
  return {{column}, [c = Column(column), value](const Row& r) { return r.Integer(c) == value; }};
}

Condition NumberIs(std::string_view column, double value) {
  return {{column}, [c = Column(column), value](const Row& r) { return r.Number(c) == value; }};
}

Condition NumberAbove(std::string_view column, double value) {
  return {{column}, [c = Column(column), value](const Row& r) { return r.Number(c) > value; }};
}

Condition TextIs(std::string_view column, std::string value) {
  return {{column}, [c = Column(column), value = std::move(value)](const Row& r) {
            return r.View(c, r.Scratch(0)) == value;
          }};
}

Condition LayoutIndexIs(int index) {
  return {{}, [index](const Row& r) { return r.LayoutIndex() == index; }};
}

// --- records ---

ValueDoesNotFit::ValueDoesNotFit(std::string v, std::string r, std::string c)
    : std::runtime_error("o valor \"" + v + "\" " + r),
      value(std::move(v)),
      reason(std::move(r)),
      column(std::move(c)) {}

void WriteRecord(const Record& record, const Row& row, std::string& out) { WriteFields(record.fields, row, out); }

void WriteFields(const std::vector<Field>& fields, const Row& row, std::string& out) {
  for (const Field& f : fields) {
    try {
      f.cell.Write(row, f.width(), out);
    } catch (ValueDoesNotFit& e) {
      e.first = f.first;
      e.last = f.last;
      throw;
    }
  }
}

std::vector<Field> WritingPlan(const std::vector<Field>& fields) {
  std::vector<Field> plan;
  std::string run;
  int run_first = 0;
  auto close_run = [&](int last) {
    if (!run.empty()) plan.push_back({run_first, last, {}, Lit(run)});
    run.clear();
  };
  for (const Field& f : fields) {
    const size_t before = run.size();
    if (f.cell.Constant(f.width(), run)) {
      if (before == 0) run_first = f.first;
      continue;
    }
    close_run(f.first - 1);
    plan.push_back(f);
  }
  close_run(fields.empty() ? 0 : fields.back().last);
  return plan;
}

std::vector<Field> Join(std::initializer_list<std::vector<Field>> parts) {
  std::vector<Field> fields;
  for (const std::vector<Field>& part : parts) fields.insert(fields.end(), part.begin(), part.end());
  return fields;
}

text::RecordSpec Describe(const Record& record) {
  text::RecordSpec spec;
  spec.name = record.name;
  spec.width = record.width;
  for (const Field& f : record.fields) {
    if (f.cell.MayBeEmpty() && f.cell.DeclaredWidth() == 0) {  // never writes: the record ends before it
      spec.width = std::min(spec.width, f.first - 1);
      continue;
    }
    if (f.cell.MayBeEmpty() && f.last == record.width) spec.short_width = f.first - 1;
    text::FieldSpec field;
    field.first = f.first;
    field.last = f.last;
    field.label = f.label;
    const Typing typing = f.cell.Reads();
    field.reading = typing.reading;
    field.decimals = typing.decimals;
    f.cell.Constant(f.width(), field.constant);
    spec.fields.push_back(std::move(field));
  }
  return spec;
}

}  // namespace cobranca::layouts
