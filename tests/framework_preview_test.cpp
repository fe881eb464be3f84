// The report model and its preview driven as a user would: pages, the page
// field and its keys, zoom, printing to a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "framework/client_dataset.h"
#include "framework/modal_script.h"
#include "framework/preview7.h"
#include "framework/report.h"

namespace cobranca::framework {
namespace {

// 40 records in pages of 14 lines: 6 records a page, 7 pages.
class FrameworkPreview : public ::testing::Test {
 protected:
  // VALOR is i * 1000.5, so record 1 holds 1000.5 and prints as 1.000,50 under the column's mask.
  FrameworkPreview() {
    data_.AddFieldDef("NUMERO", TFieldType::Integer);
    data_.AddFieldDef("SACADO", TFieldType::String);
    data_.AddFieldDef("VALOR", TFieldType::Float);
    data_.CreateDataSet();
    for (int i = 1; i <= 40; ++i) {
      data_.Append();
      data_.FieldByName("NUMERO").SetAsInteger(i);
      // Record 3 carries <, >, & and double quotes so the HTML check can see each one escaped.
      data_.FieldByName("SACADO").SetAsString(i == 3 ? "Sacado <3> & \"Cia\"" : "Sacado " + std::to_string(i));
      data_.FieldByName("VALOR").SetAsFloat(i * 1000.5);
      data_.Post();
    }
    report_.title = "Remessa de Títulos Bancários";
    report_.header = {{"Empresa:", "Empresa Demo"}, {"Banco:", "237"}};
    report_.columns = {{"No. Título", "NUMERO", 10, TAlignment::RightJustify, ""},
                       {"Sacado", "SACADO", 24, TAlignment::LeftJustify, ""},
                       {"Valor", "VALOR", 14, TAlignment::RightJustify, "###,###,##0.00"}};
    report_.data = &data_;
    report_.footer = {{"Usuário:", "TESTE"}};
    // The summary is a fixed label and text pair printed as given; nothing here computes it from
    // VALOR.
    report_.summary = {{"Total:", "820.020,00"}};
    report_.lines_per_page = 14;
  }
  TClientDataSet data_{nullptr, "data"};
  TReport report_{nullptr, "report"};
  // ui_ and modal_ last for the whole test, so answers and modal steps queued in a test stay in
  // force while Execute runs.
  ScopedScriptedUI ui_;
  ScopedModalScript modal_;
};

TEST_F(FrameworkPreview, ReportLaysOutPagesWithHeaderDetailSummaryAndFooter) {
  std::vector<TReportPage> pages = report_.Produce();
  ASSERT_EQ(pages.size(), 7u);
  const auto& first = pages[0].lines;
  EXPECT_EQ(first[0], "Remessa de Títulos Bancários");
  EXPECT_EQ(first[1], "Empresa: Empresa Demo   Banco: 237");
  // columns of 10, 24 and 14 characters, one blank apart
  EXPECT_EQ(first[3], "No. Título Sacado" + std::string(18 + 1 + 9, ' ') + "Valor");
  // Record 1 traced through the widths: "1" right-justified in 10 takes 9 blanks, "Sacado 1" is 8
  // characters left-justified in 24 so 16 blanks follow, then the one-blank gap, then "1.000,50"
  // right-justified in 14 takes 6 blanks.
  EXPECT_EQ(first[5], std::string(9, ' ') + "1 Sacado 1" + std::string(16 + 1 + 6, ' ') + "1.000,50");
  EXPECT_EQ(first.back(), "Página 1 de 7");
  // The footer sits directly above the page counter, which is the last line of the page.
  EXPECT_EQ(first[first.size() - 2], "Usuário: TESTE");
  // Six pages of 6 take 36 records, so the seventh gets the remaining 4 and the summary.
  EXPECT_EQ(pages[6].rows.size(), 4u);
  EXPECT_NE(std::find(pages[6].lines.begin(), pages[6].lines.end(), "Total: 820.020,00"), pages[6].lines.end());
  EXPECT_EQ(data_.RecNo(), 40);  // the cursor stays

  // Html works from the pages already produced, so it shows the same 7 pages; the next checks
  // prove the raw text of record 3 never reaches the markup.
  std::string html = report_.Html(pages);
  EXPECT_NE(html.find("<h1>Remessa de Títulos Bancários</h1>"), std::string::npos);
  EXPECT_NE(html.find("Sacado &lt;3&gt; &amp; &quot;Cia&quot;"), std::string::npos);
  EXPECT_EQ(html.find("<3>"), std::string::npos);
  EXPECT_NE(html.find("Página 7 de 7"), std::string::npos);

  // With no records Produce still returns one page, so title, header and summary still print.
  data_.EmptyDataSet();
  pages = report_.Produce();
  ASSERT_EQ(pages.size(), 1u);  // an empty report still has its page
  EXPECT_TRUE(pages[0].rows.empty());
}

TEST_F(FrameworkPreview, PageFieldButtonsAndKeysMoveThroughThePages) {
  TCF_Preview7 preview;
  // The step is queued before Execute because it runs while Execute keeps the preview open.
  modal_.Then<TCF_Preview7>([](TCF_Preview7& p) {
    TppViewer& v = p.ppViewer1;
    // On opening the page field has the focus, page 1 is shown and the zoom list starts on page
    // width.
    EXPECT_EQ(p.ActiveControl(), &p.NumEdit1);
    EXPECT_TRUE(p.Executed);
    EXPECT_EQ(v.AbsolutePageNo(), 1);
    EXPECT_EQ(p.L_Status.caption, "Página 1 de 7");
    EXPECT_EQ(p.AdrockComboBox1.text(), "Largura da Página");

    p.TypeText("3\r");  // page 3 by Enter
    EXPECT_EQ(v.AbsolutePageNo(), 3);
    EXPECT_EQ(p.NumEdit1.text(), "3");
    EXPECT_EQ(v.VisibleText()[0], "Remessa de Títulos Bancários");

    // From page 3 the buttons move as the checks show: 6 to the last page, 4 back one, 3 to the
    // first, 5 forward one; each move also rewrites the page field.
    p.ClickOn(p.SpeedButton6);
    EXPECT_EQ(v.AbsolutePageNo(), 7);
    p.ClickOn(p.SpeedButton4);
    EXPECT_EQ(v.AbsolutePageNo(), 6);
    p.ClickOn(p.SpeedButton3);
    EXPECT_EQ(v.AbsolutePageNo(), 1);
    p.ClickOn(p.SpeedButton5);
    EXPECT_EQ(v.AbsolutePageNo(), 2);
    EXPECT_EQ(p.NumEdit1.text(), "2");

    p.FocusOn(p.NumEdit1);
    // With the page field focused, Ctrl+End and Ctrl+Home jump to the last and first page.
    p.PressKey(vk::End, ssCtrl);
    EXPECT_EQ(v.AbsolutePageNo(), 7);
    p.PressKey(vk::Home, ssCtrl);
    EXPECT_EQ(v.AbsolutePageNo(), 1);
    p.PressKey(vk::Escape);
  });
  preview.Execute(report_);
  // Escape closes the preview, and Execute returns with it hidden.
  EXPECT_FALSE(preview.visible);
}

TEST_F(FrameworkPreview, ScrollKeysWithinAndAcrossPages) {
  report_.lines_per_page = 40;  // 34 records a page: pages of 40 and 15 lines
  TCF_Preview7 preview;
  // A 20-line window over a 40-line page scrolls from 0 to 40 - 20 = 20; each Page Down moves 10
  // lines here, so two presses reach the bottom.
  preview.ppViewer1.window_lines = 20;
  modal_.Then<TCF_Preview7>([](TCF_Preview7& p) {
    TppViewer& v = p.ppViewer1;
    ASSERT_EQ(v.PageCount(), 2);
    p.PressKey(vk::Next);
    EXPECT_EQ(v.ScrollY(), 10);
    p.PressKey(vk::Next);
    EXPECT_EQ(v.ScrollY(), 20);
    EXPECT_TRUE(v.AtBottom());
    p.PressKey(vk::Next);  // at the bottom: the next page, from its top
    EXPECT_EQ(v.AbsolutePageNo(), 2);
    EXPECT_EQ(v.ScrollY(), 0);
    p.PressKey(vk::Prior);  // at the top: the page before, from its bottom
    EXPECT_EQ(v.AbsolutePageNo(), 1);
    EXPECT_TRUE(v.AtBottom());
    // Up moves a single line: 20 to 19.
    p.PressKey(vk::Up);
    EXPECT_EQ(v.ScrollY(), 19);
    p.PressKey(vk::Home);
    EXPECT_EQ(v.ScrollY(), 0);
    p.PressKey(vk::End);
    EXPECT_TRUE(v.AtBottom());
    // Two steps right and one left leave the horizontal scroll at 1.
    p.PressKey(vk::Right);
    p.PressKey(vk::Right);
    p.PressKey(vk::Left);
    EXPECT_EQ(v.ScrollX(), 1);
    p.PressKey(vk::Down);
    EXPECT_EQ(v.ScrollY(), 20);  // no further than the bottom

    p.PressKey(vk::End, ssCtrl);
    ASSERT_EQ(v.AbsolutePageNo(), 2);
    // Page 2 has 15 lines, so with a 10-line window its bottom is a scroll of 5; Page Down there
    // has no next page to move to.
    v.window_lines = 10;
    p.PressKey(vk::End);
    EXPECT_TRUE(v.AtBottom());
    p.PressKey(vk::Next);  // the bottom of the last page: its top again
    EXPECT_EQ(v.AbsolutePageNo(), 2);
    EXPECT_EQ(v.ScrollY(), 0);
    p.PressKey(vk::Escape);
  });
  preview.Execute(report_);
}

TEST_F(FrameworkPreview, ZoomEntriesAndMenuShortCuts) {
  TCF_Preview7 preview;
  // With a window of 10 lines the entries give: whole page 14 lines, the full page; normal size
  // 10; 50% twice as many, 20; 150% 10 / 1.5 rounded down, 6.
  preview.ppViewer1.window_lines = 10;
  modal_.Then<TCF_Preview7>([](TCF_Preview7& p) {
    TppViewer& v = p.ppViewer1;
    struct Case {
      const char* entry;
      TppZoomSetting setting;
      int visible_lines;
    } cases[] = {
        {"Página Inteira", TppZoomSetting::WholePage, 14}, {"Tamanho Normal", TppZoomSetting::Percentage, 10},
        {"50%", TppZoomSetting::Percentage, 20},           {"150%", TppZoomSetting::Percentage, 6},
        {"Largura da Página", TppZoomSetting::PageWidth, 10},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.entry);
      // Ctrl+Z moves the focus to the zoom list; choosing an entry sends it back to the page
      // field.
      p.PressKey('Z', ssCtrl);
      EXPECT_EQ(p.ActiveControl(), &p.AdrockComboBox1);
      p.UserAction(p.AdrockComboBox1, [&] { p.AdrockComboBox1.Choose(p.AdrockComboBox1.IndexOf(c.entry)); });
      EXPECT_EQ(v.zoom_setting, c.setting);
      EXPECT_EQ(v.VisibleLines(), c.visible_lines);
      EXPECT_EQ(p.ActiveControl(), &p.NumEdit1);  // back to the page field
    }
    // Ctrl+G also puts the focus in the page field.
    p.PressKey('G', ssCtrl);
    EXPECT_EQ(p.ActiveControl(), &p.NumEdit1);
    p.ClickOn(p.B_Sair);
  });
  preview.Execute(report_);
  // After closing, the zoom list holds 9 entries and the page field takes whole page numbers only.
  EXPECT_EQ(preview.AdrockComboBox1.items.size(), 9u);
  EXPECT_EQ(preview.NumEdit1.hint, "Ir para a página ...");
  EXPECT_EQ(preview.NumEdit1.Decimals, 0);
}

TEST_F(FrameworkPreview, PrintingWritesAFileAPersonCanOpen) {
  std::string path = ::testing::TempDir() + "framework_preview_print.html";
  // Removing the file first means finding it afterwards proves this print wrote it.
  std::remove(path.c_str());
  // The answers are used in order: Ctrl+P gets the path, then the print button gets no file, as a
  // cancelled dialog would give.
  ui_->AnswerFile(path);
  ui_->AnswerFile(std::nullopt);
  report_.title = "Divergências Homologação Remessa/Retorno";
  TCF_Preview7 preview;
  modal_.Then<TCF_Preview7>([](TCF_Preview7& p) {
    p.PressKey('P', ssCtrl);
    p.ClickOn(p.B_Imprime);  // the print dialog cancelled: nothing happens
    p.PressKey(vk::Escape);
  });
  preview.Execute(report_);
  ASSERT_EQ(ui_->file_requests.size(), 2u);
  EXPECT_TRUE(ui_->file_requests[0].save);
  // The title's slash becomes a hyphen in the suggested name and .pdf is added; the answered path
  // ends in .html, so the file written is HTML.
  EXPECT_EQ(ui_->file_requests[0].file_name, "Divergências Homologação Remessa-Retorno.pdf");
  EXPECT_EQ(ui_->file_requests[0].filter, "Documento PDF (*.pdf)|*.pdf|Página HTML (*.html)|*.html");
  std::ifstream in(path);
  ASSERT_TRUE(in.good());
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("<!DOCTYPE html>"), std::string::npos);
  // Record 40 is on page 7 while page 1 was shown, so the file holds the whole report, not the
  // visible page.
  EXPECT_NE(ss.str().find("Sacado 40"), std::string::npos);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace cobranca::framework
