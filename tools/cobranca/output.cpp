/*
 * Turns query results and row lists into terminal tables, CSV or JSON. PrintRows reads a db::Query
 * once from First to Eof. For JSON it streams each row as it goes. For table and CSV it first
 * collects every cell as display text, because a table must know each column's widest cell before
 * printing its heading. TablePrinter keeps that two-pass order itself: Measure every row, then
 * PrintHeading, PrintRow for each row, and PrintCount. Every table cell and column name passes
 * through TerminalText, while CSV and JSON keep the text unescaped apart from their own quoting.
 */
#include "output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "text/encoding.h"

namespace cobranca::tool {

namespace {

std::string Display(const db::Field& f) {
  const db::Value& v = f.value();
  // A NULL shows as an empty cell, and a blob shows only its size, e.g. "<blob 12 bytes>". The
  // same text is used for table, CSV and non-numeric JSON values.
  if (v.IsNull()) return "";
  if (v.type() == db::DataType::Blob) return "<blob " + std::to_string(v.AsBlob().size()) + " bytes>";
  if (v.type() == db::DataType::Float && !std::isfinite(v.AsFloat())) return v.AsString();  // "inf", "-inf"
  return f.AsString();
}

std::string CsvQuote(const std::string& s) {
  // A field is quoted only when it holds a comma, a double quote, CR or LF. Inner quotes are
  // doubled, so a"b becomes "a""b" and abc stays abc.
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string r = "\"";
  for (char c : s) r += c == '"' ? std::string("\"\"") : std::string(1, c);
  return r + "\"";
}

std::string JsonString(const std::string& s) {
  std::string r = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': r += "\\\""; break;
      case '\\': r += "\\\\"; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          r += buf;
        } else {
          r += static_cast<char>(c);
        }
    }
  }
  return r + "\"";
}

std::string JsonValue(const db::Field& f) {
  const db::Value& v = f.value();
  switch (v.type()) {
    case db::DataType::Null: return "null";
    // Integers and finite floats are written bare as JSON numbers. Every other type, including
    // blobs, becomes a JSON string of its display text.
    case db::DataType::Integer: return v.AsString();
    case db::DataType::Float: return std::isfinite(v.AsFloat()) ? v.AsString() : "null";  // JSON has no infinity
    default: return JsonString(Display(f));
  }
}

}  // namespace

OutputFormat ParseOutputFormat(const std::string& name) {
  if (name == "table") return OutputFormat::Table;
  if (name == "csv") return OutputFormat::Csv;
  if (name == "json") return OutputFormat::Json;
  throw std::runtime_error("unknown output format '" + name + "' (table, csv or json)");
}

std::string TerminalText(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  char buf[8];
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t') r += "\\t";
    else if (c == '\n') r += "\\n";
    else if (c == '\r') r += "\\r";
    else if (c < 0x20 || c == 0x7f) {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      r += buf;
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0 &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80) {  // U+0080 to U+009F
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(text[++i]));
      r += buf;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

TablePrinter::TablePrinter(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    names_.push_back(TerminalText(name));
    // Widths are counted in UTF-8 characters of the escaped text, so an escape such as \t counts
    // as 2.
    width_.push_back(text::Utf8Length(names_.back()));
  }
}

std::vector<std::string> TablePrinter::Shown(const std::vector<std::string>& row) const {
  std::vector<std::string> r;
  // A short row is padded with empty cells and a long row is cut to the number of names, so every
  // shown row has exactly one cell per column.
  for (size_t i = 0; i < names_.size(); ++i) r.push_back(TerminalText(i < row.size() ? row[i] : std::string()));
  return r;
}

void TablePrinter::Measure(const std::vector<std::string>& row) {
  const std::vector<std::string> shown = Shown(row);
  // Widths only grow. Line pads each cell by its width minus the cell's length, so every row
  // printed must have been measured first.
  for (size_t i = 0; i < shown.size(); ++i) width_[i] = std::max(width_[i], text::Utf8Length(shown[i]));
}

void TablePrinter::Line(const std::vector<std::string>& shown, std::ostream& out) const {
  for (size_t i = 0; i < shown.size(); ++i) {
    out << (i ? " | " : "") << shown[i];
    // The last column gets no padding, so lines carry no trailing spaces. With widths 4 and 2, the
    // cells "ab" and "x" print as "ab   | x".
    if (i + 1 < shown.size()) out << std::string(width_[i] - text::Utf8Length(shown[i]), ' ');
  }
  out << "\n";
}

void TablePrinter::PrintHeading(std::ostream& out) const {
  Line(names_, out);
  // "-+-" lines up under the " | " separator, giving e.g. "----+--" for widths 4 and 2.
  for (size_t i = 0; i < names_.size(); ++i) out << (i ? "-+-" : "") << std::string(width_[i], '-');
  out << "\n";
}

void TablePrinter::PrintRow(const std::vector<std::string>& row, std::ostream& out) {
  Line(Shown(row), out);
  ++rows_;
}

void TablePrinter::PrintCount(std::ostream& out) const {
  // rows_ counts PrintRow calls, giving "(1 row)" for one and "(3 rows)" or "(0 rows)" otherwise.
  out << "(" << rows_ << (rows_ == 1 ? " row)\n" : " rows)\n");
}

void PrintTable(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows,
                std::ostream& out) {
  TablePrinter table(names);
  for (const auto& row : rows) table.Measure(row);
  table.PrintHeading(out);
  for (const auto& row : rows) table.PrintRow(row, out);
  table.PrintCount(out);
}

void PrintCsvLine(const std::vector<std::string>& values, std::ostream& out) {
  for (size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << CsvQuote(values[i]);
  out << "\n";
}

void PrintCsv(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows,
              std::ostream& out) {
  PrintCsvLine(names, out);
  for (const auto& row : rows) PrintCsvLine(row, out);
}

void PrintRows(db::Query& q, OutputFormat format, std::ostream& out) {
  size_t n = q.FieldCount();
  if (format == OutputFormat::Json) {
    out << "[";
    bool first_row = true;
    for (q.First(); !q.Eof(); q.Next()) {
      // Each object starts on its own indented line, with a comma before every object except the
      // first.
      out << (first_row ? "\n  {" : ",\n  {");
      for (size_t i = 0; i < n; ++i)
        out << (i ? ", " : "") << JsonString(q.Fields(i).name()) << ": " << JsonValue(q.Fields(i));
      out << "}";
      first_row = false;
    }
    // An empty result prints "[]" on one line. Otherwise the closing bracket goes on a line of its
    // own.
    out << (first_row ? "]\n" : "\n]\n");
    return;
  }
  std::vector<std::string> names;
  for (size_t i = 0; i < n; ++i) names.push_back(q.Fields(i).name());
  std::vector<std::vector<std::string>> rows;
  for (q.First(); !q.Eof(); q.Next()) {
    std::vector<std::string> row;
    // Every cell is held as text before printing, so a large result stays in memory until it has
    // been printed.
    for (size_t i = 0; i < n; ++i) row.push_back(Display(q.Fields(i)));
    rows.push_back(std::move(row));
  }
  if (format == OutputFormat::Csv) PrintCsv(names, rows, out);
  else PrintTable(names, rows, out);
}

}  // namespace cobranca::tool
