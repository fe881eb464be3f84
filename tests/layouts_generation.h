// Generating a remittance layout on a test database, as the generation driver
// calls it: the batch's rows opened, a layout index chosen, the file named, and
// the export reached through the one pointer. Shared by the layout suites.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "db/query.h"
#include "framework/user_interaction.h"
#include "layouts/catalog.h"
#include "layouts/generation_source.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "support/fixtures.h"
#include "support/golden.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

namespace cobranca::testing {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The records of a file: every one must end with CR LF, and no other CR or LF
// may stand anywhere.
inline std::vector<std::string> SplitRecords(const std::string& bytes) {
  std::vector<std::string> records;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a record without CR LF at byte " << start;
    if (end == std::string::npos) break;
    std::string record = bytes.substr(start, end - start);
    EXPECT_EQ(record.find_first_of("\r\n"), std::string::npos) << "a stray line break in record " << records.size() + 1;
    records.push_back(std::move(record));
    start = end + 2;
  }
  return records;
}

// Positions first..last (1-based, inclusive) of a record.
inline std::string At(const std::string& record, int first, int last) {
  if (static_cast<size_t>(first) > record.size()) return {};
  return record.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

class LayoutGeneration : public ::testing::Test {
 protected:
  // Fixture scripts run in order on a fresh database.
  void Load(std::initializer_list<const char*> fixtures) {
    database_.OpenSession(conn_);
    for (const char* f : fixtures) conn_.ExecuteScript(ReadFixture(f));
  }

  void SetUp() override { ui_->AnswerAllMessages(framework::ModalResult::Ok); }

  void Exec(const std::string& sql) { db::Query(conn_, sql).ExecSQL(); }

  // Opens the batch's rows, chooses the layout index, names the file and runs
  // the export; gives the file's bytes.
  std::string Generate(const char* export_name, double banco, double remessa, int indice) {
    form_.rgLayout.item_index = indice;
    form_.AbreRemessa(banco, remessa);
    form_.nome_arquivo = Path();
    remessa::TF_ArquivoRemessaDetalhe* variavel = &form_;
    layouts::GeraRemessa(export_name, &variavel);
    return ReadBytes(Path());
  }

  std::vector<std::string> GenerateRecords(const char* export_name, double banco, double remessa, int indice) {
    return SplitRecords(Generate(export_name, banco, remessa, indice));
  }

  // What a refused layout index leaves after a generation: no file, and one
  // error box with `texto`.
  void ExpectRefused(const std::string& texto) {
    EXPECT_FALSE(std::filesystem::exists(Path()));
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, texto);
    EXPECT_EQ(ui_->messages[0].kind, framework::MessageKind::Error);
  }
  // Runs `gera` (a generation at a refused index) from a clean state and
  // expects no records and the refusal above.
  void ExpectRefused(const std::function<std::vector<std::string>()>& gera, const std::string& texto) {
    ui_->messages.clear();
    std::filesystem::remove(Path());
    EXPECT_TRUE(gera().empty());
    ExpectRefused(texto);
  }

  // Compares with a golden file of tests/fixtures (support/golden.h).
  void ExpectGolden(const std::string& bytes, const std::string& golden) { testing::ExpectGolden(bytes, golden); }

  std::string Path() const { return (dir_ / "remessa.rem").string(); }

  testing::TestDatabase database_;
  db::Connection conn_;
  remessa::TF_ArquivoRemessaDetalhe form_{conn_};
  layouts::FormSource source_{form_};
  framework::ScopedScriptedUI ui_;
  testing::TempFolder temp_{"cobranca_layouts"};
  const std::filesystem::path dir_ = temp_.path();
};

}  // namespace cobranca::testing
