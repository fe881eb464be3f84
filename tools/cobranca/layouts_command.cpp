#include "layouts_command.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "layouts/catalog.h"
#include "library/export_table.h"
#include "output.h"
#include "plugin.h"
#include "retorno/importadores.h"

namespace cobranca::tool {

namespace {

using Row = std::vector<std::string>;

// The names of the columns in every format.
const std::vector<std::string> kColumns = {"exportacao", "sentido", "indices", "banco", "cabecalho_ou_assunto",
                                           "em_poucas_palavras"};

std::string Joined(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

std::string Positions(int first, int last) { return std::to_string(first) + "-" + std::to_string(last); }

// A header field as its declaration shows it: the characters of one that never
// varies, otherwise the columns it reads and its width.
std::string Declared(const layouts::Field& f) {
  std::string constant;
  if (f.cell.Constant(f.width(), constant)) {
    if (constant.find_first_not_of(' ') == std::string::npos) return "brancos(" + std::to_string(f.width()) + ")";
    return "\"" + constant + "\"";
  }
  std::vector<std::string> columns;
  f.cell.Columns(columns);
  std::string text;
  for (size_t i = 0; i < columns.size(); ++i)
    if (std::find(columns.begin(), columns.begin() + i, columns[i]) == columns.begin() + i)
      text += (text.empty() ? "" : " ou ") + columns[i];
  return (text.empty() ? f.label : text) + " (" + std::to_string(f.width()) + ")";
}

// The header's bank field: each run of adjacent fields with its positions,
// unless it is the usual 77-94.
std::string HeaderBankField(const std::vector<layouts::Field>& fields) {
  std::string text;
  for (size_t i = 0; i < fields.size();) {
    size_t end = i + 1;
    while (end < fields.size() && fields[end].first == fields[end - 1].last + 1) ++end;
    std::string run;
    for (size_t k = i; k < end; ++k) run += (k > i ? ", " : "") + Declared(fields[k]);
    const int first = fields[i].first, last = fields[end - 1].last;
    if (!text.empty()) text += "; ";
    text += (first == 77 && last == 94) ? run : Positions(first, last) + ": " + run;
    i = end;
  }
  return text;
}

// The bank's number at the start of the header's bank field, when it never varies.
std::string HeaderBankCode(const std::vector<layouts::Field>& fields) {
  if (fields.empty()) return {};
  std::string constant;
  if (!fields.front().cell.Constant(fields.front().width(), constant) || constant.size() < 3) return {};
  const std::string code = constant.substr(0, 3);
  if (!std::all_of(code.begin(), code.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) return {};
  return std::to_string(std::stoi(code));
}

Row LayoutRow(const std::string& name, const layouts::Layout& l) {
  const std::optional<std::vector<int>> indexes = l.Indexes();
  const std::vector<layouts::Field> bank = l.HeaderBankFields();
  const std::string accepted = indexes ? Joined(*indexes) : "qualquer";
  return {name, "remessa", accepted, HeaderBankCode(bank), HeaderBankField(bank), l.summary()};
}

std::string Bank(double code) {
  if (code == retorno::kBancoDoLote) return "do lote";
  if (code == retorno::kNenhumBanco) return "nenhum";
  if (code == retorno::kTituloComoLido) return "como lido";
  if (code == retorno::kSemConta) return "sem consulta";
  return std::to_string(static_cast<long long>(code));
}

// The bank the file name is checked with, and the look-ups that use another.
std::string ImporterBank(const retorno::Bancos& b) {
  std::string others;
  auto add = [&](const char* what, double code) {
    if (code != b.nome) others += std::string(others.empty() ? "" : ", ") + what + ": " + Bank(code);
  };
  if (b.titulo == b.conta)
    add("consultas", b.titulo);
  else {
    add("título", b.titulo);
    add("conta", b.conta);
  }
  add("liquidação", b.liquida);
  return Bank(b.nome) + (others.empty() ? "" : " (" + others + ")");
}

// The subjects of the file-name message and of the layout message (none for
// an importer that reads CNAB 240 at index 0).
std::string Subjects(const retorno::Importador& i) {
  std::string file_subject = i.assunto_arquivo;
  if (file_subject.empty())
    file_subject = "o Banco " + (i.bancos.nome == retorno::kBancoDoLote ? "<código do lote>" : Bank(i.bancos.nome));
  std::string text = "arquivo \"" + file_subject + "\"";
  if (!i.assunto_layout.empty()) text += "; layout \"" + i.assunto_layout + "\"";
  return text;
}

Row ImporterRow(const std::string& name, const retorno::Importador& i) {
  std::vector<int> indexes;
  for (const retorno::LeituraDoIndice& l : i.leituras)
    indexes.insert(indexes.end(), l.indices.begin(), l.indices.end());
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  return {name, "retorno", Joined(indexes), ImporterBank(i.bancos), Subjects(i), i.resumo};
}

std::vector<Row> CatalogueRows() {
  std::vector<Row> rows;
  for (const library::LayoutExport& e : library::LayoutExports()) {
    if (e.kind == library::ExportKind::Generator) {
      const layouts::Layout* l = layouts::FindLayout(e.name);
      if (!l) throw std::logic_error("export " + e.name + " has no layout");
      rows.push_back(LayoutRow(e.name, *l));
    } else {
      const retorno::Importador* i = retorno::ImportadorPorExportacao(e.name);
      if (!i) throw std::logic_error("export " + e.name + " has no importer");
      // a name exported under two entries (one routine) stands on two rows
      for (int k = 0; k < e.entries; ++k) rows.push_back(ImporterRow(e.name, *i));
    }
  }
  return rows;
}

// The names the plug-in really exports, one a line, as scripts read them.
void ListNames(const std::string& library, std::ostream& out) {
  Plugin plugin(library.empty() ? DefaultPluginPath() : library);
  for (const library::LayoutExport& e : library::LayoutExports())
    if (plugin.Find(e.name)) out << e.name << "\n";
  plugin.LibExit();
}

}  // namespace

CLI::App* AddLayoutsCommand(CLI::App& app, LayoutsOptions& options) {
  CLI::App* cmd = app.add_subcommand("layouts", "the catalogue of the generator and importer exports of the library");
  cmd->add_option("--format", options.format, "table, csv, json, or list (the exported names only)")
      ->check(CLI::IsMember({"table", "csv", "json", "list"}));
  cmd->add_option("--library", options.library, "path of libcobranca.so (for the list)");
  return cmd;
}

void RunLayouts(const LayoutsOptions& options, std::ostream& out) {
  if (options.format == "list") return ListNames(options.library, out);
  const std::vector<Row> rows = CatalogueRows();
  switch (ParseOutputFormat(options.format)) {
    case OutputFormat::Table:
      PrintTable(kColumns, rows, out);
      break;
    case OutputFormat::Csv:
      PrintCsv(kColumns, rows, out);
      break;
    case OutputFormat::Json: {
      nlohmann::ordered_json all = nlohmann::ordered_json::array();
      for (const Row& row : rows) {
        nlohmann::ordered_json o;
        for (size_t c = 0; c < kColumns.size(); ++c) o[kColumns[c]] = row[c];
        all.push_back(std::move(o));
      }
      out << all.dump(2) << "\n";
      break;
    }
  }
}

}  // namespace cobranca::tool
