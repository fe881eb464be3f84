// The remittance reports as a user gets them: a batch's print report from the
// batches screen, the divergence report of the last homologation check, and a
// batch's PlugBoleto failure list.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/modal_script.h"
#include "framework/pesquisa_global7.h"
#include "framework/preview7.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/relacao_falhas.h"
#include "remessa/relatorio_divergencias.h"
#include "remessa/relatorio_remessa.h"
#include "support/fixtures.h"
#include "support/pdf_facts.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

namespace cobranca::remessa {
namespace {

using framework::ModalResult;
using framework::TCF_Preview7;
using framework::TReportPage;

class RelatoriosRemessa : public ::testing::Test {
 protected:
  RelatoriosRemessa() {
    // Runs the two SQL fixture scripts as the owner, in this order, before every test of this
    // suite.
    for (const char* f : {"arquivo_remessa.sql", "relatorios_remessa.sql"})
      s_.database().owner().ExecuteScript(cobranca::testing::ReadFixture(f));
    framework::CreatePesquisaGlobal7();
    // Every message box is answered with Ok, so information or confirmation dialogs raised by the
    // screens return at once instead of waiting for a user.
    ui_->AnswerAllMessages(ModalResult::Ok);
  }
  // Frees the global search the constructor created, so each test builds its own; this runs before
  // the members below are destroyed.
  ~RelatoriosRemessa() override { framework::FreePesquisaGlobal7(); }

  // Flattens one column over every row of every page, page by page and row by row; each row must
  // have more than `column` cells. Pass a single page as {pages[i]} to look at that page alone.
  static std::vector<std::string> Coluna(const std::vector<TReportPage>& pages, size_t column) {
    std::vector<std::string> out;
    for (const TReportPage& p : pages)
      for (const auto& row : p.rows) out.push_back(row[column]);
    return out;
  }
  static std::string Cabecalho(const TReportPage& page, const std::string& caption) {
    for (const auto& l : page.header)
      if (l.caption == caption) return l.value;
    return "<none>";
  }

  // Declared first, so the session and its database exist before the constructor body runs the
  // scripts; members are constructed in this order and destroyed in reverse.
  cobranca::testing::TestSession s_;
  framework::ScopedScriptedUI ui_;
  // Handlers queued with Then<Form> run when a form of that type is shown modally; pending()
  // counts those not yet run, so a 0 proves every queued form appeared.
  framework::ScopedModalScript modal_;
  // Temporary folder; `pasta_ / name` builds the path of a file inside it, used as the PDF target.
  cobranca::testing::TempFolder pasta_;
};

TEST_F(RelatoriosRemessa, TheBatchReportListsItsInstructionsByTitleAndCode) {
  // Batch key 50 comes from the fixture scripts; its four rows cover NF1 twice (entry and rebate),
  // NF2 and NF3.
  RelatorioRemessa r(50);
  framework::TReport& rel = r.relatorio();
  std::vector<TReportPage> pages = rel.Produce();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(rel.title, "Remessa de Títulos Bancários");
  EXPECT_EQ(Cabecalho(pages[0], "Empresa:"), "(01) MATRIZ LTDA");
  EXPECT_EQ(Cabecalho(pages[0], "Banco:"), "237 - BANCO BRADESCO S.A.");
  EXPECT_EQ(Cabecalho(pages[0], "Remessa:"), "7");
  EXPECT_EQ(Cabecalho(pages[0], "Data:"), "09/06/2026");
  std::vector<std::string> captions;
  for (const auto& c : rel.columns) captions.push_back(c.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"No. Título", "Sacado", "Emissão", "Vencimento", "Valor", "Instrução",
                                                "Valor Abatimento"}));
  EXPECT_EQ(Coluna(pages, 0), (std::vector<std::string>{"NF1", "NF1", "NF2", "NF3"}));
  EXPECT_EQ(Coluna(pages, 1), (std::vector<std::string>{"JOSÉ DA CONCEIÇÃO", "JOSÉ DA CONCEIÇÃO", "ÁGUAS CLARAS LTDA",
                                                        "ÁGUAS CLARAS LTDA"}));
  EXPECT_EQ(Coluna(pages, 2)[0], "01/06/2026");
  EXPECT_EQ(Coluna(pages, 3)[0], "01/07/2026");
  // NF1's entry went out in batch 40: no value; its rebate carries its complement
  EXPECT_EQ(Coluna(pages, 4), (std::vector<std::string>{"0,00", "100,00", "50,25", "75,50"}));
  EXPECT_EQ(Coluna(pages, 5), (std::vector<std::string>{"ENTRADA DE TÍTULO", "CONCESSÃO DE ABATIMENTO",
                                                        "ENTRADA DE TÍTULO", "PEDIDO DE BAIXA"}));
  EXPECT_EQ(Coluna(pages, 6), (std::vector<std::string>{"0,00", "10,00", "0,00", "0,00"}));
  ASSERT_EQ(rel.summary.size(), 1u);
  EXPECT_EQ(rel.summary[0].caption, "Total:");
  // 225,75 is the sum of the Valor column, 0,00 + 100,00 + 50,25 + 75,50; the 10,00 of Valor
  // Abatimento is not added.
  EXPECT_EQ(rel.summary[0].value, "225,75");
  EXPECT_EQ(rel.footer[0].caption, "Usuário:");
  EXPECT_FALSE(rel.footer[0].value.empty());
  EXPECT_EQ(rel.footer[1].caption, "Emissão:");
  // 215.9 mm by 279.4 mm is US Letter (8.5 by 11 inches), and 6.35 mm is a quarter inch.
  EXPECT_EQ(rel.paper.width_mm, 215.9);
  EXPECT_EQ(rel.paper.margin_mm, 6.35);

  // A batch key with no batch makes the constructor throw rather than build an empty report.
  EXPECT_THROW(RelatorioRemessa(9999), std::runtime_error);
}

TEST_F(RelatoriosRemessa, PrintOnTheScreenShowsTheCurrentBatchAndPrintsItAsPdf) {
  auto f = framework::MakeForm<TF_ArquivoRemessa>(nullptr);
  f->Show();
  f->FocusOn(f->EDT_ContaCorrente);
  f->TypeText("1111");
  f->FocusOn(f->Grid);
  // Locate makes batch 50 the current record, so B_Print prints that batch and not whichever row
  // the grid opened on.
  ASSERT_TRUE(f->Main_CDS.Locate("SEQUENCIAL_REMESSA", db::Value::Integer(50)));
  const std::string pdf = pasta_ / "remessa.pdf";
  // The next file dialog returns this path, so the preview's print writes its PDF there; the
  // dialog's suggested name is checked below.
  ui_->AnswerFile(pdf);
  std::vector<std::string> shown;
  // Runs inside the preview: it copies the first page's lines before printing, then leaves with
  // B_Sair so the modal call returns.
  modal_.Then<TCF_Preview7>([&](TCF_Preview7& p) {
    for (const std::string& line : p.ppViewer1.pages().at(0).lines) shown.push_back(line);
    p.ClickOn(p.B_Imprime);
    p.ClickOn(p.B_Sair);
  });
  EXPECT_TRUE(f->ClickOn(f->B_Print));
  // Zero pending handlers proves the preview was actually shown by the print button.
  EXPECT_EQ(modal_.pending(), 0u);
  EXPECT_EQ(shown.at(0), "Remessa de Títulos Bancários");
  EXPECT_EQ(ui_->file_requests.at(0).file_name, "Remessa de Títulos Bancários.pdf");

  cobranca::testing::PdfFacts facts = cobranca::testing::ReadPdf(pdf);
  // 612 x 792 points is 8.5 x 11 inches at 72 points per inch, the same Letter size the report's
  // paper declares.
  EXPECT_EQ(facts.page_size, "612 x 792 pts (letter)");
  ASSERT_EQ(facts.pages, 1);
  const std::string& text = facts.texts[0];
  for (const char* expected : {"Remessa de Títulos Bancários", "Empresa: (01) MATRIZ LTDA", "CONCESSÃO DE ABATIMENTO",
                               "JOSÉ DA CONCEIÇÃO", "Total: 225,75", "Página 1 de 1", "Usuário:", "Emissão:"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(RelatoriosRemessa, TheDivergenceReportPrintsEachPairsChangedFieldsByLabel) {
  RelatorioDivergencias r;
  framework::TReport& rel = r.relatorio();
  std::vector<TReportPage> pages = rel.Produce();
  EXPECT_EQ(rel.title, "Divergências Homologação Remessa/Retorno");
  // the divergence of a title that is gone is not printed; each kind has its page
  ASSERT_EQ(pages.size(), 2u);
  // Page 0 holds the three fields changed under kind 1; page 1 holds the single changed field
  // under kind 2, per the Espécie Cobrança headers below.
  EXPECT_EQ(Coluna({pages[0]}, 0), (std::vector<std::string>{"Agência", "Carteira", "Layout"}));
  EXPECT_EQ(Coluna({pages[0]}, 1), (std::vector<std::string>{"3381", "09", "CNAB400"}));
  EXPECT_EQ(Coluna({pages[0]}, 2), (std::vector<std::string>{"3382", "06", "CNAB240"}));
  EXPECT_EQ(Coluna({pages[1]}, 0), (std::vector<std::string>{"Espécie"}));
  // This header has no space after "(01)", unlike the batch report's; each report builds its own
  // company caption.
  EXPECT_EQ(Cabecalho(pages[0], "Empresa:"), "(01)MATRIZ LTDA");
  EXPECT_EQ(Cabecalho(pages[0], "Banco:"), "237 - BANCO BRADESCO S.A.");
  EXPECT_EQ(Cabecalho(pages[0], "Agência:"), "3381 - AG. PAULISTA");
  EXPECT_EQ(Cabecalho(pages[0], "Conta Corrente:"), "1111-7 - BRADESCO COBRANÇA");
  EXPECT_EQ(Cabecalho(pages[0], "Espécie Cobrança:"), "1 - COBRANÇA SIMPLES");
  EXPECT_EQ(Cabecalho(pages[1], "Espécie Cobrança:"), "2 - COBRANÇA CAUCIONADA");
  std::vector<std::string> captions;
  for (const auto& c : rel.columns) captions.push_back(c.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Campo Alterado", "Valor Antigo", "Valor Novo"}));
  EXPECT_EQ(rel.paper.height_mm, 279.4);

  // as the driver shows it: in the preview, which prints it as a Letter PDF
  const std::string pdf = pasta_ / "divergencias.pdf";
  ui_->AnswerFile(pdf);
  modal_.Then<TCF_Preview7>([](TCF_Preview7& p) {
    p.ClickOn(p.B_Imprime);
    p.ClickOn(p.B_Sair);
  });
  // Shows the report in the modal preview, which the handler queued above consumes, printing two
  // Letter pages to the answered path.
  MostraRelatorioDivergencias();
  cobranca::testing::PdfFacts facts = cobranca::testing::ReadPdf(pdf);
  EXPECT_EQ(facts.page_size, "612 x 792 pts (letter)");
  ASSERT_EQ(facts.pages, 2);
  EXPECT_NE(facts.texts[0].find("Conta Corrente: 1111-7 - BRADESCO COBRANÇA"), std::string::npos) << facts.texts[0];
  EXPECT_NE(facts.texts[1].find("Espécie Cobrança: 2 - COBRANÇA CAUCIONADA"), std::string::npos) << facts.texts[1];
  // The account header is printed without any Convênio caption.
  EXPECT_EQ(facts.texts[0].find("Convênio"), std::string::npos);
}

TEST_F(RelatoriosRemessa, TheFailureListShowsTheBatchsErrorsAndClosesWithTheForm) {
  std::vector<std::string> erros;
  // Reads every ERRO of the form's query, then closes the form so MostraRelacaoFalhas can return.
  modal_.Then<TF_RelacaoFalhas>([&](TF_RelacaoFalhas& f) {
    EXPECT_EQ(f.caption, "Relação de Falhas - Remessa");
    ASSERT_EQ(f.Grid.columns.size(), 1u);
    EXPECT_EQ(f.Grid.columns[0].title, "Mensagem");
    for (f.Q_Falhas.First(); !f.Q_Falhas.Eof(); f.Q_Falhas.Next()) erros.push_back(f.Q_Falhas.FieldByName("ERRO").AsString());
    f.Close();
  });
  // Opens the failure list of batch 50 modally; the handler above runs before this call returns.
  MostraRelacaoFalhas(50);
  EXPECT_EQ(modal_.pending(), 0u);
  // The query's row order is not asserted, so both sides are compared sorted.
  std::sort(erros.begin(), erros.end());
  EXPECT_EQ(erros, (std::vector<std::string>{"CPF/CNPJ do pagador inválido", "Data de vencimento anterior à emissão"}));
}

}  // namespace
}  // namespace cobranca::remessa
