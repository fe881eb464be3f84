// "cobranca layouts": the catalogue of the layout exports, one row per entry of
// the export table, in the three formats, made from the exports' declarations.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "layouts/catalog.h"
#include "library/export_table.h"
#include "support/run_tool.h"

namespace cobranca {
namespace {

using Row = std::map<std::string, std::string>;

const std::vector<std::string> kColumns = {"exportacao", "sentido", "indices", "banco", "cabecalho_ou_assunto",
                                           "em_poucas_palavras"};

std::string Catalogue(const std::string& format) {
  testing::ToolRun r = testing::RunTool("layouts --format " + format, false);
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

std::vector<Row> FromJson(const std::string& text) {
  std::vector<Row> rows;
  for (const nlohmann::json& o : nlohmann::json::parse(text)) {
    Row row;
    for (const auto& [key, value] : o.items()) row[key] = value.get<std::string>();
    rows.push_back(std::move(row));
  }
  return rows;
}

// RFC 4180: fields quoted when they hold a comma, a quote or a line break, a
// quote inside doubled.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') records.back().back() += c;
      else if (i + 1 < text.size() && text[i + 1] == '"') records.back().back() += text[++i];
      else quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\n') {
      records.emplace_back(1);
    } else if (c != '\r') {
      records.back().back() += c;
    }
  }
  if (records.back() == std::vector<std::string>(1)) records.pop_back();
  return records;
}

std::vector<Row> FromCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records = CsvRecords(text);
  EXPECT_FALSE(records.empty());
  if (records.empty()) return {};
  EXPECT_EQ(records.front(), kColumns);
  std::vector<Row> rows;
  for (size_t r = 1; r < records.size(); ++r) {
    EXPECT_EQ(records[r].size(), kColumns.size()) << "record " << r;
    Row row;
    for (size_t c = 0; c < kColumns.size() && c < records[r].size(); ++c) row[kColumns[c]] = records[r][c];
    rows.push_back(std::move(row));
  }
  return rows;
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = FromJson(Catalogue("json"));
  return rows;
}

const Row* Named(const std::string& exportacao) {
  for (const Row& row : Rows())
    if (row.at("exportacao") == exportacao) return &row;
  return nullptr;
}

// One row per entry, in the table's order: a name under two entries
// (fibrav4) stands on two rows.
TEST(LayoutsCatalogue, ListsEveryEntryOfTheExportTableInItsOrder) {
  std::vector<const library::LayoutExport*> entries;
  for (const library::LayoutExport& e : library::LayoutExports())
    for (int k = 0; k < e.entries; ++k) entries.push_back(&e);
  ASSERT_EQ(Rows().size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i]->name);
    EXPECT_EQ(Rows()[i].at("exportacao"), entries[i]->name);
    EXPECT_EQ(Rows()[i].at("sentido"), entries[i]->kind == library::ExportKind::Generator ? "remessa" : "retorno");
  }
  size_t fibrav4 = 0;
  for (const auto& row : Rows()) fibrav4 += row.at("exportacao") == "ex_importa_retorno_cobranca_fibrav4";
  EXPECT_EQ(fibrav4, 2u);
}

TEST(LayoutsCatalogue, TheFormatsCarryTheSameRows) {
  EXPECT_EQ(FromCsv(Catalogue("csv")), Rows());

  // the table: a heading, a rule, one line per export and the count
  std::istringstream table(Catalogue("table"));
  std::vector<std::string> names;
  for (std::string line; std::getline(table, line);)
    names.push_back(line.substr(0, line.find(' ')));
  ASSERT_EQ(names.size(), Rows().size() + 3);
  EXPECT_EQ(names.front(), "exportacao");
  EXPECT_EQ(names.back(), "(" + std::to_string(Rows().size()));
  for (size_t i = 0; i < Rows().size(); ++i) EXPECT_EQ(names[i + 2], Rows()[i].at("exportacao"));
}

TEST(LayoutsCatalogue, EveryMemberSaysWhatSetsItApart) {
  for (const Row& row : Rows()) EXPECT_FALSE(row.at("em_poucas_palavras").empty()) << row.at("exportacao");
}

// A member's words are its own: one that says none shows none, never its reference's.
TEST(LayoutsCatalogue, AMemberDoesNotInheritItsReferencesWords) {
  const layouts::Layout* bradesco = layouts::FindLayout("ex_gera_remessa_cobranca_bradesco");
  ASSERT_NE(bradesco, nullptr);
  EXPECT_FALSE(bradesco->summary().empty());
  EXPECT_EQ(bradesco->Member("ex_gera_remessa_cobranca_x").summary(), "");
}

TEST(LayoutsCatalogue, RowsAsTheDeclarationsGiveThem) {
  const Row cases[] = {
      {{"exportacao", "ex_gera_remessa_cobranca_bradesco"},
       {"indices", "1, 2"},
       {"banco", "237"},
       {"cabecalho_ou_assunto", "\"237BRADESCO       \""}},
      {{"exportacao", "ex_gera_remessa_cobranca_sicoob"},
       {"indices", "0, 1"},
       {"banco", "756"},
       {"cabecalho_ou_assunto", "\"756BANCOOBCED\", brancos(5)"}},
      {{"exportacao", "ex_gera_remessa_cobranca_itau"},
       {"indices", "qualquer"},
       {"banco", "341"},
       {"cabecalho_ou_assunto", "\"341\", \"BANCO ITAU SA  \""}},
      {{"exportacao", "ex_gera_remessa_cobranca_cnab240"},
       {"indices", "0, 1"},
       {"banco", ""},
       {"cabecalho_ou_assunto", "1-3: CODIGO_BANCO_REMESSA (3); 103-132: NOME_BANCO_REMESSA (30)"}},
      {{"exportacao", "ex_gera_remessa_cobranca_correspondente_autbank"},
       {"indices", "1"},
       {"banco", ""},
       {"cabecalho_ou_assunto", "DESC_BANCO_CORRESPONDENTE (18)"}},
      // a header whose bank field lies elsewhere, or names the configured bank
      {{"exportacao", "ex_gera_remessa_cobranca_votorantim"},
       {"banco", "655"},
       {"cabecalho_ou_assunto", "77-99: \"655BANCO VOTORANTIM S/A\""}},
      {{"exportacao", "ex_gera_remessa_cobranca_zfac"}, {"banco", ""}, {"cabecalho_ou_assunto", "78-95: brancos(18)"}},
      {{"exportacao", "ex_gera_remessa_cobranca_rural"},
       {"banco", ""},
       {"cabecalho_ou_assunto", "CODIGO_BANCO_REMESSA (3), \"RURAL          \""}},
      {{"exportacao", "ex_importa_retorno_cobranca_bradesco"},
       {"indices", "1, 2"},
       {"banco", "237"},
       {"cabecalho_ou_assunto", "arquivo \"o Banco Bradesco\"; layout \"o Bradesco.\""}},
      {{"exportacao", "ex_importa_retorno_cobranca_cnab240"},
       {"indices", "0, 1"},
       {"banco", "do lote"},
       {"cabecalho_ou_assunto", "arquivo \"o Banco <código do lote>\""}},
      {{"exportacao", "ex_importa_retorno_cobranca_sicoob"},
       {"indices", "0, 1"},
       {"banco", "756"},
       {"cabecalho_ou_assunto", "arquivo \"o Banco do Sicoob\""}},
      {{"exportacao", "ex_importa_retorno_cobranca_banestes"},
       {"indices", "1"},
       {"banco", "21 (consultas: 604)"}},
      {{"exportacao", "ex_importa_retorno_cobranca_creditpartners"},
       {"banco", "237 (título: 341, conta: sem consulta, liquidação: nenhum)"}},
      {{"exportacao", "ex_importa_retorno_cobranca_trend_bank"},
       {"banco", "237 (título: como lido, conta: nenhum, liquidação: nenhum)"}},
  };
  for (const Row& expected : cases) {
    SCOPED_TRACE(expected.at("exportacao"));
    const Row* row = Named(expected.at("exportacao"));
    ASSERT_NE(row, nullptr);
    for (const auto& [column, value] : expected) EXPECT_EQ(row->at(column), value) << column;
  }
}

// The plain list of before: the names the plug-in exports, one a line.
TEST(LayoutsCatalogue, TheListGivesTheExportedNames) {
  std::string expected;
  for (const library::LayoutExport& e : library::LayoutExports()) expected += e.name + "\n";
  EXPECT_EQ(Catalogue("list"), expected);
}

}  // namespace
}  // namespace cobranca
