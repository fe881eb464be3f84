#include "output.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "text/encoding.h"

namespace cobranca::tool {

namespace {

std::string Display(const db::Field& f) {
  if (f.IsNull()) return "";
  if (f.value().type() == db::DataType::Blob) return "<blob " + std::to_string(f.value().AsBlob().size()) + " bytes>";
  return f.AsString();
}

std::string CsvQuote(const std::string& s) {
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
    case db::DataType::Integer:
    case db::DataType::Float: return v.AsString();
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

void PrintRows(db::Query& q, OutputFormat format, std::ostream& out) {
  size_t n = q.FieldCount();
  if (format == OutputFormat::Json) {
    out << "[";
    bool first_row = true;
    for (q.First(); !q.Eof(); q.Next()) {
      out << (first_row ? "\n  {" : ",\n  {");
      for (size_t i = 0; i < n; ++i)
        out << (i ? ", " : "") << JsonString(q.Fields(i).name()) << ": " << JsonValue(q.Fields(i));
      out << "}";
      first_row = false;
    }
    out << (first_row ? "]\n" : "\n]\n");
    return;
  }
  if (format == OutputFormat::Csv) {
    for (size_t i = 0; i < n; ++i) out << (i ? "," : "") << CsvQuote(q.Fields(i).name());
    out << "\n";
    for (q.First(); !q.Eof(); q.Next()) {
      for (size_t i = 0; i < n; ++i) out << (i ? "," : "") << CsvQuote(Display(q.Fields(i)));
      out << "\n";
    }
    return;
  }
  std::vector<size_t> width(n);
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 0; i < n; ++i) width[i] = text::Utf8Length(q.Fields(i).name());
  for (q.First(); !q.Eof(); q.Next()) {
    std::vector<std::string> row;
    for (size_t i = 0; i < n; ++i) {
      row.push_back(Display(q.Fields(i)));
      width[i] = std::max(width[i], text::Utf8Length(row.back()));
    }
    cells.push_back(std::move(row));
  }
  auto line = [&](const std::vector<std::string>& values) {
    for (size_t i = 0; i < n; ++i) {
      out << (i ? " | " : "") << values[i];
      if (i + 1 < n) out << std::string(width[i] - text::Utf8Length(values[i]), ' ');
    }
    out << "\n";
  };
  std::vector<std::string> names;
  for (size_t i = 0; i < n; ++i) names.push_back(q.Fields(i).name());
  line(names);
  for (size_t i = 0; i < n; ++i) out << (i ? "-+-" : "") << std::string(width[i], '-');
  out << "\n";
  for (const auto& row : cells) line(row);
  out << "(" << cells.size() << (cells.size() == 1 ? " row)\n" : " rows)\n");
}

}  // namespace cobranca::tool
