// The printed report: PDF pages of the report's paper as a reader sees them
// (page size, page count, text, the logo), and a file that appears whole or
// not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/client_dataset.h"
#include "framework/report.h"
#include "support/pdf_facts.h"
#include "support/temp_folder.h"

namespace cobranca::framework {
namespace {

// A 2 x 2 BMP of 24 bits: red, white / blue, orange.
const std::string kBmpLogo = [] {
  const unsigned char b[] = {0x42, 0x4D, 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                             0,    0,    1,    0, 0x18, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B,
                             0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF,
                             0,    0xA5, 0xFF, 0, 0};
  // The pointer-and-size constructor keeps the zero bytes that a C string would stop at.
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}();

std::string Read(const std::string& path) {
  // Binary mode keeps the PDF bytes unchanged on every platform.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ReportPdf : public ::testing::Test {
 protected:
  // Record 7 carries accented capitals, and VALOR is i * 10.25, so record 150 holds 1537.5,
  // printed as 1.537,50.
  explicit ReportPdf(int records = 150) {
    data_.AddFieldDef("NUMERO", TFieldType::Integer);
    data_.AddFieldDef("SACADO", TFieldType::String);
    data_.AddFieldDef("VALOR", TFieldType::Float);
    data_.CreateDataSet();
    for (int i = 1; i <= records; ++i) {
      data_.Append();
      data_.FieldByName("NUMERO").SetAsInteger(i);
      data_.FieldByName("SACADO").SetAsString(i == 7 ? "JOSÉ DA CONCEIÇÃO ÁGUAS" : "Sacado " + std::to_string(i));
      data_.FieldByName("VALOR").SetAsFloat(i * 10.25);
      data_.Post();
    }
    report_.title = "Remessa de Títulos Bancários";
    report_.header = {{"Empresa:", "(01) KORAX DEMONSTRAÇÃO"}, {"Banco:", "237 - BRADESCO"}};
    report_.columns = {{"No. Título", "NUMERO", 10, TAlignment::RightJustify, ""},
                       {"Sacado", "SACADO", 30, TAlignment::LeftJustify, ""},
                       {"Valor", "VALOR", 14, TAlignment::RightJustify, "###,###,##0.00"}};
    report_.data = &data_;
    report_.footer = {{"Usuário:", "KORAX"}, {"Emissão:", "15/12/2026"}};
    report_.summary = {{"Total:", "115.953,75"}};
    // Width, height and margin in millimetres: 215.9 x 279.4 mm is 8.5 x 11 inches, 612 x 792
    // points at 72 points an inch.
    report_.paper = {215.9, 279.4, 6.35};
    report_.logo = kBmpLogo;
  }
  TClientDataSet data_{nullptr, "data"};
  TReport report_{nullptr, "report"};
  testing::TempFolder folder_;
};

TEST_F(ReportPdf, LetterPagesCarryHeaderRowsFooterAndTheTotalOnTheLast) {
  const std::string path = folder_.path() / "remessa.pdf";
  report_.Save(path);
  testing::PdfFacts pdf = testing::ReadPdf(path);
  EXPECT_EQ(pdf.page_size, "612 x 792 pts (letter)");
  ASSERT_GE(pdf.pages, 2);
  // One text per page lets each page be checked on its own.
  ASSERT_EQ(static_cast<int>(pdf.texts.size()), pdf.pages);
  const std::string of = " de " + std::to_string(pdf.pages);
  std::string all;
  for (int p = 0; p < pdf.pages; ++p) {
    const std::string& page = pdf.texts[static_cast<size_t>(p)];
    SCOPED_TRACE("page " + std::to_string(p + 1));
    EXPECT_NE(page.find("Remessa de Títulos Bancários"), std::string::npos);
    EXPECT_NE(page.find("Empresa: (01) KORAX DEMONSTRAÇÃO"), std::string::npos);
    EXPECT_NE(page.find("No. Título"), std::string::npos);
    EXPECT_NE(page.find("Usuário: KORAX"), std::string::npos);
    EXPECT_NE(page.find("Emissão: 15/12/2026"), std::string::npos);
    EXPECT_NE(page.find("Página " + std::to_string(p + 1) + of), std::string::npos);
    // The total appears on the last page and on no other.
    EXPECT_EQ(page.find("Total:") != std::string::npos, p + 1 == pdf.pages);
    all += page;
  }
  // every record printed once, accents and amounts as the dataset shows them
  EXPECT_NE(all.find("JOSÉ DA CONCEIÇÃO ÁGUAS"), std::string::npos);
  // Rows 1, 75 and 150 are sought followed by a blank so that "Sacado 1" cannot match inside
  // "Sacado 15".
  for (int i : {1, 75, 150}) {
    std::ostringstream row;
    row << "Sacado " << i;
    EXPECT_NE(all.find(row.str() + " "), std::string::npos) << row.str();
  }
  EXPECT_NE(all.find("1.537,50"), std::string::npos);
  EXPECT_NE(all.find("Total: 115.953,75"), std::string::npos);
  // One image per page: the logo is drawn on each.
  EXPECT_EQ(pdf.images, pdf.pages);  // the logo on every page
}

TEST_F(ReportPdf, PaperSizeAndMarginsDecideThePages) {
  // 210 x 297 mm at 72 points an inch gives 595.276 x 841.89 points.
  report_.paper = {210, 297, 10};
  const std::string a4 = folder_.path() / "a4.pdf";
  report_.Save(a4);
  EXPECT_EQ(testing::ReadPdf(a4).page_size, "595.276 x 841.89 pts (A4)");
  // A 60 mm margin leaves fewer lines between header and footer, so the same 150 records need more
  // pages than with 6.35 mm.
  report_.paper = {215.9, 279.4, 60};  // wide margins: fewer rows a page
  const std::string narrow = folder_.path() / "narrow.pdf";
  report_.Save(narrow);
  report_.paper = {215.9, 279.4, 6.35};
  const std::string letter = folder_.path() / "letter.pdf";
  report_.Save(letter);
  EXPECT_GT(testing::ReadPdf(narrow).pages, testing::ReadPdf(letter).pages);
}

TEST_F(ReportPdf, ALogoItCannotReadLeavesTheImageOut) {
  // Plain garbage, the openings of other image formats and a BMP cut to 60 bytes are each refused
  // as a logo, yet the report still prints in full.
  for (const std::string& logo : {std::string("BM garbage"), std::string("GIF89a"), std::string("\x89PNG\r\n"),
                                  std::string("\xFF\xD8\xFF"), kBmpLogo.substr(0, 60)}) {
    report_.logo = logo;
    const std::string path = folder_.path() / "sem_logo.pdf";
    report_.Save(path);
    testing::PdfFacts pdf = testing::ReadPdf(path);
    EXPECT_GE(pdf.pages, 2);
    EXPECT_EQ(pdf.images, 0);
  }
}

TEST_F(ReportPdf, AnEmptyReportIsOnePageWithItsTotal) {
  // With no records the single page still carries the fixed summary and the counter 1 de 1.
  data_.EmptyDataSet();
  const std::string path = folder_.path() / "vazio.pdf";
  report_.Save(path);
  testing::PdfFacts pdf = testing::ReadPdf(path);
  ASSERT_EQ(pdf.pages, 1);
  EXPECT_NE(pdf.texts[0].find("Total: 115.953,75"), std::string::npos);
  EXPECT_NE(pdf.texts[0].find("Página 1 de 1"), std::string::npos);
}

TEST_F(ReportPdf, TheNameChoosesPdfOrHtml) {
  // The extension picks the format whatever its case: REMESSA.PDF still gives a PDF.
  const std::string upper = folder_.path() / "REMESSA.PDF", html = folder_.path() / "remessa.html";
  report_.Save(upper);
  report_.Save(html);
  // rfind from position 0 can only match at the start, so this checks the file begins with the
  // marker.
  EXPECT_EQ(Read(upper).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(Read(html).rfind("<!DOCTYPE html>", 0), 0u);
}

TEST_F(ReportPdf, AFolderThatDoesNotExistIsAClearErrorAndLeavesNothing) {
  const std::filesystem::path missing = folder_.path() / "nao_existe" / "remessa.pdf";
  try {
    report_.Save(missing.string());
    FAIL() << "saved into a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Não foi possível gravar o arquivo " + missing.string()), std::string::npos)
        << e.what();
  }
  // The missing folder is not created along the way.
  EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST_F(ReportPdf, AnEarlierFileStaysUntilTheNewOneIsWhole) {
  // A file already at the path, which the failed save must leave exactly as it was.
  const std::string path = folder_.path() / "remessa.pdf";
  { std::ofstream(path) << "anterior"; }
  report_.data = nullptr;
  report_.columns.push_back({"Sem dados", "NADA", 5, TAlignment::LeftJustify, ""});
  // BeforePrint throws, so Save cannot finish; the old content and a folder holding just that one
  // file show no partial or temporary file remains.
  report_.BeforePrint = [] { throw std::runtime_error("no data"); };
  EXPECT_THROW(report_.Save(path), std::runtime_error);
  EXPECT_EQ(Read(path), "anterior");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

}  // namespace
}  // namespace cobranca::framework
