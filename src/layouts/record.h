// A bank record declared as data: a list of fields, each with its 1-based
// inclusive positions as the bank's manual counts them, its label as the
// manual names it, and the picture and source of its value. Layout files
// declare records with the builders below, so that a declaration reads like
// the bank's position table:
//
//   {38, 62, "Uso da empresa", A(Col("SEU_NUMERO")).U()},
//   {93, 93, "Emissão do boleto", When(IntegerIs("IMPRIME_BOLETO", 1), Lit("2"), Lit("1"))},
//
// Pictures (the routines of remessa/formatting.h, written without copies):
//   N(w)  value trimmed, zeros on the left up to w, cut to its first w characters
//   A(w)  value trimmed, spaces on the right up to w, cut to its first w characters
//   Z(w)  zeros on the left up to w; a longer value is written whole
//   S(w)  spaces on the right up to w; a longer value is written whole
//   Date(form, s)   the value read as a date, written DDMMYY, DDMMYYYY or
//                   YYYYMMDD; no date writes zeros
//   Amount(d, s)    the value read as a number, written as whole units of
//                   10^-d (Cents: d = 2) with zeros on the left
//   Inscricao(s)    a CPF or CNPJ: the value normalised (text/inscricao.h:
//                   punctuation dropped, the letters of an alphanumeric CNPJ
//                   kept in upper case), zeros on the left as Z; a longer
//                   value is refused, never cut, as it would name another
//                   company
//   Blank() and Zeros(): w spaces or zeros; Lit("x"): the text as it stands;
//   a bare source (a column, a computed value) is written as it comes.
// Modifiers, applied in this order: Trimmed(), First(n) / From(k, n) / Last(n),
// U() upper case, R() accents replaced one for one (RemoveAcentos).
// ReadAs() and InCents() say how the written characters read when the picture
// cannot show it (a column that arrives already in cents, a date the database
// formats); the layout's description (Layout::Describe) gives it.
// A picture takes its width from its field's positions; inside Seq() each part
// names its own width.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/position_table.h"

namespace cobranca::layouts {

class Row;

// A name interned once, so that a field finds what it names by index while a
// file is written. Each kind of name has its own list.
int InternName(int kind, std::string_view name);
const std::string& InternedName(int kind, int id);

template <int kKind>
class Interned {
 public:
  explicit Interned(std::string_view name) : id_(InternName(kKind, name)) {}
  static Interned WithId(int id) { return Interned(id, 0); }
  int id() const { return id_; }
  const std::string& name() const { return InternedName(kKind, id_); }

 private:
  Interned(int id, int) : id_(id) {}
  int id_;
};

// A column of the rows a layout reads.
using Column = Interned<0>;
// A value of the whole file worked out once, on the first row, before the
// header (Bradesco's beneficiary identification, a guarantor's address).
using Prepared = Interned<1>;

// The names of the columns a rule reads, so that a layout's columns can be
// checked against its rows statement without data.
using ColumnNames = std::initializer_list<std::string_view>;

// A test on the current row, with the columns it reads.
class Condition {
 public:
  using Test = std::function<bool(const Row&)>;
  Condition() = default;
  Condition(ColumnNames columns, Test test);
  explicit operator bool() const { return static_cast<bool>(test_); }
  bool operator()(const Row& row) const { return test_(row); }
  const std::vector<Column>& columns() const { return columns_; }

 private:
  std::vector<Column> columns_;
  Test test_;
};

using Computation = std::function<std::string(const Row&)>;

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Where a field's value comes from, before its picture.
class Source {
 public:
  enum class Kind { ColumnValue, Literal, Computed, PreparedValue, Sequence };
  struct Computed;

  Source(Kind kind, int number, std::string text = {}, std::shared_ptr<const Computed> fn = {});

  Kind kind() const { return kind_; }
  const std::string& literal() const { return text_; }
  // The column's name for a column's value, otherwise empty.
  std::string column_name() const;
  // Appends the names of the columns the value reads.
  void Columns(std::vector<std::string>& out) const;
  // The value's text on the current row; `scratch` holds it when it has to be
  // built, otherwise the view points into the row.
  std::string_view Fetch(const Row& row, std::string& scratch) const;
  // The value read as a date (a date-time, a day number, or a text in the
  // short date format); false when there is none (null, empty).
  bool FetchDate(const Row& row, CalendarDate& date, std::string& scratch) const;
  // The value read as a number; null and empty read 0.
  double FetchNumber(const Row& row, std::string& scratch) const;

 private:
  Kind kind_;
  int number_;  // the column or prepared value, or the sequence's offset
  std::string text_;
  std::shared_ptr<const Computed> fn_;
};

// Sources.
Source Col(std::string_view column);              // the column's text on the current row
Source Lit(std::string text);                     // a literal, exactly as given
Source Calc(ColumnNames reads, Computation fn);   // a value computed from the columns it reads
Source Use(const Prepared& value);                // a value prepared before the header
Source Sequence(int offset = 0);                  // this record's number in the file, plus offset

// The forms of a date picture.
enum class DateForm : std::uint8_t { DdMmYy, DdMmYyyy, YyyyMmDd };
inline constexpr DateForm DDMMYY = DateForm::DdMmYy;
inline constexpr DateForm DDMMYYYY = DateForm::DdMmYyyy;
inline constexpr DateForm YYYYMMDD = DateForm::YyyyMmDd;

// How a value becomes the characters of its field.
struct Picture {
  enum class Kind : std::uint8_t { AsIs, N, A, Z, S, Blank, Zero };
  // What the value is read as before the picture: its text, a date, a number.
  enum class Value : std::uint8_t { AsText, Date, Amount, Inscription };
  Kind kind = Kind::AsIs;
  Value value = Value::AsText;
  DateForm date_form = DateForm::DdMmYy;
  int decimals = 0;     // of an amount
  int width = 0;        // 0: the width of the field
  bool trimmed = false;
  int take_from = 0;    // 1-based first character taken; 0: the whole value
  int take_count = -1;  // characters taken; -1: to the end
  bool take_last = false;
  bool upper = false;
  bool plain = false;   // RemoveAcentos
  bool reading_declared = false;  // ReadAs: the reading below, not the picture's
  text::Reading reading = text::Reading::Text;
  int reading_decimals = 0;
};

// How a field's characters read (text/position_table.h), as far as its
// content shows it. A fill (blanks, zeros) defers to what the other branch
// of a choice reads.
struct Typing {
  text::Reading reading = text::Reading::Text;
  int decimals = 0;
  char fill = '\0';  // ' ' or '0' for a fill, '\0' otherwise
  bool none = false;  // writes nothing: no opinion
};

class Cell;

// A picture being declared: a source and its picture with modifiers.
class Formatted {
 public:
  Formatted(Picture::Kind kind, int width, Source source);
  Formatted(Picture picture, Source source) : picture_(picture), source_(std::move(source)) {}
  Formatted& Trimmed();
  Formatted& First(int n);
  Formatted& From(int first, int n);  // n characters from the first-th on
  Formatted& Last(int n);
  Formatted& U();
  Formatted& R();
  Formatted& ReadAs(text::Reading reading, int decimals = 0);
  Formatted& InCents() { return ReadAs(text::Reading::Amount, 2); }
  operator Cell() const;  // NOLINT: a declaration reads better without a cast

 private:
  Picture picture_;
  Source source_;
};

Formatted N(Source s);
Formatted N(int width, Source s);
Formatted A(Source s);
Formatted A(int width, Source s);
Formatted Z(Source s);
Formatted Z(int width, Source s);
Formatted S(Source s);
Formatted S(int width, Source s);
Formatted Date(DateForm form, Source s);
Formatted Amount(int decimals, Source s);
Formatted Cents(Source s);
Formatted Inscricao(Source s);
Formatted Inscricao(int width, Source s);

// What a field holds: a formatted value, a choice between contents, or a
// sequence of parts with widths of their own.
class Cell {
 public:
  class Node;
  Cell(Source source);  // NOLINT: a bare source is written as it comes
  explicit Cell(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

  // Appends the field's characters for the current row; `width` is the field's.
  void Write(const Row& row, int width, std::string& out) const;
  // The width the content fixes by itself (a literal's length, an explicit
  // width, the sum of a sequence's parts), or -1 when it takes its field's.
  int DeclaredWidth() const;
  // ' ' or '0' for a blank or zero fill that takes its field's width (which a
  // member may cut around a field of its own); '\0' for anything else.
  char Fill() const;
  // Appends the characters of a field that reads nothing from the row (a
  // literal, a fill); false, and nothing appended, for any other.
  bool Constant(int width, std::string& out) const;
  // Whether the content may write no character at all (an optional tail).
  bool MayBeEmpty() const;
  // How the characters it writes read.
  Typing Reads() const;
  // Appends the names of the columns it reads.
  void Columns(std::vector<std::string>& out) const;

 private:
  std::shared_ptr<const Node> node_;
};

Cell Blank(int width = 0);
Cell Zeros(int width = 0);
Cell When(Condition condition, Cell then, Cell otherwise);
// The cell of the value `key` has (its text exactly as it comes), or `otherwise`.
Cell Map(Source key, std::vector<std::pair<std::string, Cell>> cases, Cell otherwise);
// The cell of the remittance bank (CODIGO_BANCO_REMESSA read as a number), or `otherwise`.
Cell ByBank(std::vector<std::pair<std::int64_t, Cell>> banks, Cell otherwise);
Cell Seq(std::initializer_list<Cell> parts);
Cell Nothing();  // writes no character: the optional tail of a record

// Conditions on the current row, read as the generators read them: "read as
// an integer", "read as a number", the text exactly as it comes.
Condition IntegerIs(std::string_view column, std::int64_t value);
Condition NumberIs(std::string_view column, double value);
Condition NumberAbove(std::string_view column, double value);
Condition TextIs(std::string_view column, std::string value);
Condition LayoutIndexIs(int index);

struct Field {
  int first;  // 1-based, inclusive, as in the bank's table
  int last;
  std::string label;  // as the bank's manual names the field
  Cell cell;
  int width() const { return last - first + 1; }
};

struct Record {
  std::string name;
  int width;  // characters of the record without its line break
  std::vector<Field> fields;  // by position
};

// Field lists joined in order: a record's skeleton and its own fields.
std::vector<Field> Join(std::initializer_list<std::vector<Field>> parts);

// A value that a numeric field (N, Z) cannot hold: Oracle's mark of a number
// too long for its picture ("#"), a negative number, or more characters than
// the field has. The file is not written: a bank would reject the record or
// book the wrong amount. The writer adds the field's positions, the layout the
// record and the title.
class ValueDoesNotFit : public std::runtime_error {
 public:
  ValueDoesNotFit(std::string value, std::string reason, std::string column);
  std::string value;
  std::string reason;  // completes "o valor ..." in Portuguese
  std::string column;  // empty when the value is not a column's
  int first = 0;
  int last = 0;
};

// Writes one record for the current row, field after field; the line break is
// the file's.
void WriteRecord(const Record& record, const Row& row, std::string& out);

// The fields of a record as they are written: each run of fields that read
// nothing from the row joined into one literal, written at once.
std::vector<Field> WritingPlan(const std::vector<Field>& fields);
void WriteFields(const std::vector<Field>& fields, const Row& row, std::string& out);

// The record as a position table: each field's positions, label, reading and,
// for a field that never varies, its characters. A tail that may write
// nothing gives the record its short width; one that never writes is left out.
text::RecordSpec Describe(const Record& record);

}  // namespace cobranca::layouts
