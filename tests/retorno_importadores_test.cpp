// The declared importers as a whole: every one builds a reader for each layout
// it declares, and describes its record kinds for the file inspector.
#include <gtest/gtest.h>

#include <set>

#include "retorno/importadores.h"
#include "retorno_test_support.h"
#include "support/fixtures.h"
#include "text/position_table.h"

namespace cobranca {
namespace {

using text::Reading;

const text::RecordSpec& Tipo(const std::vector<text::RecordSpec>& registros, const std::string& nome) {
  for (const text::RecordSpec& r : registros)
    if (r.name == nome) return r;
  throw std::runtime_error("no record kind " + nome);
}

const text::FieldSpec& Campo(const text::RecordSpec& r, int primeiro) {
  for (const text::FieldSpec& f : r.fields)
    if (f.first == primeiro) return f;
  throw std::runtime_error("no field at " + std::to_string(primeiro) + " of " + r.name);
}

// What the inspector relies on: kinds told apart by their codes, fields in
// order within the record, each with a label.
TEST(RetornoDescricaoTest, EveryImporterDescribesKindsTheInspectorCanTellApart) {
  for (const std::string& exportacao : retorno::ExportacoesDeImportadores()) {
    const std::vector<text::RecordSpec> registros = retorno::DescreveImportador(exportacao);
    ASSERT_GE(registros.size(), 3u) << exportacao;  // header, event, trailer at least
    std::set<std::vector<std::pair<int, std::string>>> codigos;
    for (const text::RecordSpec& r : registros) {
      EXPECT_FALSE(r.name.empty()) << exportacao;
      std::vector<std::pair<int, std::string>> codigo;
      int anterior = 0;
      for (const text::FieldSpec& f : r.fields) {
        EXPECT_GE(f.first, anterior) << exportacao << " " << r.name << " " << f.label;
        EXPECT_LE(f.first, f.last) << exportacao << " " << r.name << " " << f.label;
        EXPECT_LE(f.last, r.width) << exportacao << " " << r.name << " " << f.label;
        EXPECT_FALSE(f.label.empty()) << exportacao << " " << r.name << " " << f.first;
        if (!f.constant.empty()) codigo.emplace_back(f.first, f.constant);
        anterior = f.first;
      }
      EXPECT_FALSE(codigo.empty()) << exportacao << " " << r.name;
      EXPECT_TRUE(codigos.insert(codigo).second) << exportacao << ": two kinds with the codes of " << r.name;
    }
  }
  EXPECT_THROW(retorno::DescreveImportador("ex_gera_remessa_cobranca_bradesco"), std::invalid_argument);
}

TEST(RetornoDescricaoTest, CodesAndTypedFieldsOfTheReferenceLayouts) {
  const std::vector<text::RecordSpec> bradesco = retorno::DescreveImportador("ex_importa_retorno_cobranca_bradesco");
  std::vector<std::string> nomes;
  for (const text::RecordSpec& r : bradesco) nomes.push_back(r.name);
  EXPECT_EQ(nomes, (std::vector<std::string>{"header", "detalhe", "rateio de crédito", "trailer"}));
  const text::RecordSpec& header = Tipo(bradesco, "header");
  EXPECT_EQ(Campo(header, 1).constant, "0");
  EXPECT_EQ(Campo(header, 2).constant, "2");
  EXPECT_EQ(Campo(header, 380).reading, Reading::DateDdMmYy);
  const text::RecordSpec& detalhe = Tipo(bradesco, "detalhe");
  EXPECT_EQ(detalhe.width, 400);
  EXPECT_EQ(Campo(detalhe, 1).constant, "1");
  EXPECT_EQ(Campo(detalhe, 1).last, 1);
  const text::FieldSpec& pago = Campo(detalhe, 254);
  EXPECT_EQ(pago.last, 266);
  EXPECT_EQ(pago.reading, Reading::Amount);
  EXPECT_EQ(pago.decimals, 2);
  EXPECT_EQ(pago.label, "Valor pago");
  // DATA_MOVIMENTO and DATA_OPERACAO read the same characters: one field of the manual
  int ocorrencia = 0;
  for (const text::FieldSpec& f : detalhe.fields) ocorrencia += f.first == 111;
  EXPECT_EQ(ocorrencia, 1);

  // a field of the reference file as the inspector shows it
  const std::string arquivo = testing::ReadFixture("retorno_bradesco.ret");
  const std::string linha = arquivo.substr(arquivo.find('\n') + 1, 400);
  EXPECT_EQ(text::ReadField(pago, text::FieldText(pago, linha)).text, "1.500,00");
  EXPECT_EQ(text::ReadField(Campo(detalhe, 111), text::FieldText(Campo(detalhe, 111), linha)).text, "16/12/2026");

  // a member's own positions
  const std::vector<text::RecordSpec> factoring_na = retorno::DescreveImportador("ex_importa_retorno_cobranca_factoring_na");
  EXPECT_EQ(Campo(Tipo(factoring_na, "detalhe"), 63).last, 79);

  const std::vector<text::RecordSpec> cnab240 = retorno::DescreveImportador("ex_importa_retorno_cobranca_cnab240");
  const text::RecordSpec& t = Tipo(cnab240, "segmento T");
  EXPECT_EQ(t.width, 240);
  EXPECT_EQ(Campo(t, 8).constant, "3");
  EXPECT_EQ(Campo(t, 14).constant, "T");
  EXPECT_EQ(Campo(t, 38).last, 57);
  const text::RecordSpec& u = Tipo(cnab240, "segmento U");
  EXPECT_EQ(Campo(u, 14).constant, "U");
  EXPECT_EQ(Campo(u, 138).reading, Reading::DateDdMmYyyy);
  EXPECT_EQ(Campo(Tipo(cnab240, "header de lote"), 8).constant, "1");
  EXPECT_EQ(Campo(Tipo(cnab240, "trailer de arquivo"), 8).constant, "9");
}

class RetornoImportadoresTest : public testing::RetornoTeste {};

// A declaration mistake (a kind without all its codes, reasons without a
// table) shows when the reader is built, so every layout of every importer is
// built here.
TEST_F(RetornoImportadoresTest, EveryImporterBuildsAReaderForTheLayoutsItDeclares) {
  for (const retorno::Importador& importador : retorno::Importadores()) {
    for (const retorno::LeituraDoIndice& leitura : importador.leituras) {
      tela().codigo_banco = leitura.banco.value_or(237);
      for (int indice : leitura.indices)
        EXPECT_NE(retorno::NovoLeitor(tela(), importador, indice), nullptr) << importador.exportacao << " " << indice;
    }
    EXPECT_EQ(retorno::NovoLeitor(tela(), importador, 3), nullptr) << importador.exportacao;
  }
}

}  // namespace
}  // namespace cobranca
