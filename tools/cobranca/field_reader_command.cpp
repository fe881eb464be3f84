#include "field_reader_command.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "library/field_reader.h"
#include "output.h"
#include "text/encoding.h"

namespace cobranca::tool {

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

const library::PositionTables* Named(const InspectOptions& o) {
  if (o.layout.empty() && o.importer.empty()) return nullptr;
  const std::string& name = o.layout.empty() ? o.importer : o.layout;
  const library::PositionTables* t = library::FindPositionTables(name);
  const library::ExportKind kind = o.layout.empty() ? library::ExportKind::Importer : library::ExportKind::Generator;
  if (!t || t->kind != kind)
    throw std::runtime_error("'" + name + "' is not " + (o.layout.empty() ? "an importer" : "a layout") +
                             " of the library (cobranca layouts lists them)");
  return t;
}

// Bank files are Windows-1252; the terminal and JSON want UTF-8.
std::string Shown(std::string_view bytes) { return text::Cp1252ToUtf8(bytes); }

void PrintTableRecord(const library::InspectedRecord& r, std::ostream& out) {
  out << "registro " << r.number << ": " << (r.kind ? r.kind->name : "?") << " (" << r.line.size()
      << " caracteres)\n";
  for (const std::string& p : r.problems) out << "  ! " << TerminalText(p) << "\n";
  if (r.fields.empty()) {
    if (!r.kind) out << "  " << TerminalText(Shown(r.line)) << "\n";
    return;
  }
  TablePrinter table({"posições", "campo", "texto", "valor", "problema"});
  std::vector<std::vector<std::string>> rows;
  rows.reserve(r.fields.size());
  for (const library::InspectedField& f : r.fields) {
    rows.push_back({text::Positions(*f.spec), f.spec->label, Shown(f.raw), f.value.text,
                    f.value.problem});
    table.Measure(rows.back());
  }
  table.PrintHeading(out);
  for (const auto& row : rows) table.PrintRow(row, out);
}

nlohmann::json JsonRecord(const library::InspectedRecord& r) {
  nlohmann::json j = {{"numero", r.number},
                      {"tipo", r.kind ? nlohmann::json(r.kind->name) : nlohmann::json()},
                      {"tamanho", r.line.size()},
                      {"problemas", r.problems}};
  if (!r.kind) j["texto"] = Shown(r.line);
  nlohmann::json campos = nlohmann::json::array();
  for (const library::InspectedField& f : r.fields) {
    nlohmann::json c = {{"inicio", f.spec->first}, {"fim", f.spec->last}, {"rotulo", f.spec->label},
                        {"texto", Shown(f.raw)}};
    if (!f.value.text.empty()) c["valor"] = f.value.text;
    if (!f.value.problem.empty()) c["problema"] = f.value.problem;
    campos.push_back(std::move(c));
  }
  j["campos"] = std::move(campos);
  return j;
}

}  // namespace

CLI::App* AddInspectCommand(CLI::App& app, InspectOptions& o) {
  CLI::App* cmd = app.add_subcommand("inspect", "print a bank file field by field, as its layout reads it");
  cmd->add_option("file", o.file, "the remittance or return file")->required();
  auto* layout = cmd->add_option("--layout", o.layout, "read by this generator export");
  auto* importer = cmd->add_option("--importer", o.importer, "read by this importer export");
  layout->excludes(importer);
  cmd->add_option("--format", o.format, "table or json")->check(CLI::IsMember({"table", "json"}));
  cmd->add_option("--record", o.record, "print only this record (from 1)")->check(CLI::PositiveNumber);
  return cmd;
}

int RunInspect(const InspectOptions& o, std::ostream& out) {
  const std::string bytes = ReadWholeFile(o.file);
  const library::FileInspection inspection(bytes, library::AllPositionTables(), Named(o));
  if (o.record > 0 && static_cast<size_t>(o.record) > inspection.size())
    throw std::runtime_error("the file has " + std::to_string(inspection.size()) + " records");

  bool flagged = !inspection.problems().empty();
  const size_t first = o.record > 0 ? static_cast<size_t>(o.record - 1) : 0;
  const size_t end = o.record > 0 ? first + 1 : inspection.size();
  const bool json = o.format == "json";

  if (json) {
    nlohmann::json head = {{"arquivo", o.file}, {"registros", inspection.size()}, {"problemas", inspection.problems()}};
    head["layout"] = inspection.tables() ? nlohmann::json(inspection.tables()->export_name) : nlohmann::json();
    nlohmann::json fitting = nlohmann::json::array();
    for (const library::PositionTables* t : inspection.fitting()) fitting.push_back(t->export_name);
    head["layouts_possiveis"] = std::move(fitting);
    // The records are written one by one, so a long file is never held as JSON.
    std::string text = head.dump();
    text.pop_back();
    out << text << ",\"lidos\":[";
    for (size_t i = first; i < end; ++i) {
      const library::InspectedRecord r = inspection.Read(i);
      flagged = flagged || r.Flagged();
      out << (i > first ? "," : "") << JsonRecord(r).dump();
    }
    out << "]}\n";
  } else {
    out << "arquivo: " << TerminalText(o.file) << " (" << inspection.size() << " registros)\n";
    for (const std::string& p : inspection.problems()) out << "! " << TerminalText(p) << "\n";
    if (inspection.tables()) out << "lido por: " << inspection.tables()->export_name << "\n";
    if (inspection.fitting().size() > 1) {
      out << "podem ter escrito este arquivo:";
      for (const library::PositionTables* t : inspection.fitting()) out << " " << t->export_name;
      out << "\n";
    }
    for (size_t i = first; i < end; ++i) {
      const library::InspectedRecord r = inspection.Read(i);
      flagged = flagged || r.Flagged();
      out << "\n";
      PrintTableRecord(r, out);
    }
  }
  return flagged ? 2 : 0;
}

}  // namespace cobranca::tool
