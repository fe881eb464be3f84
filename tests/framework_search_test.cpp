// The look-up dialogs driven as a user would: the search line, the wrapped
// statement and its markers, server and in-memory searches, sorting, captions
// from aliases, and the shared dialog's life with the library.
#include <gtest/gtest.h>

#include "framework/application.h"
#include "framework/modal_script.h"
#include "framework/pesquisa_global7.h"
#include "framework/pesquisa_global_kx.h"
#include "library/entry_points.h"
#include "session/global_library.h"
#include "support/fixtures.h"
#include "support/test_database.h"

namespace cobranca::framework {
namespace {

using db::Value;

// The tests read the fixture rows as codes 1, 2, 12, 120 and 312: Caneta azul, Lápis, Copo d'água,
// COPO GRANDE and Borracha.
constexpr const char* kItens = "SELECT CODIGO, DESCRICAO, VALOR FROM KORAX.ITEM_TESTE";
// The quoted aliases carry accents, so they must stay quoted wherever the dialog puts them in SQL.
constexpr const char* kItensComApelidos = "SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM KORAX.ITEM_TESTE";

class FrameworkSearch : public ::testing::Test {
 protected:
  FrameworkSearch() {
    s_.database().owner().ExecuteScript(cobranca::testing::ReadFixture("framework_tables.sql"));
    // Every message box is answered OK, so an error shown during a search never blocks the test.
    ui_->AnswerAllMessages(ModalResult::Ok);
  }
  // The search line as the user sets it: column, operator, letter case, text, Enter.
  template <class F>
  static void Search(F& f, const std::string& column, const std::string& op, TRadioButton& letter_case,
                     const std::string& text) {
    f.UserAction(f.ComboBox1, [&] { f.ComboBox1.Choose(f.ComboBox1.IndexOf(column)); });
    f.UserAction(f.ComboBox2, [&] { f.ComboBox2.Choose(f.ComboBox2.IndexOf(op)); });
    f.ClickOn(letter_case);
    f.FocusOn(f.Word_Search);
    // Selecting all first makes the typed text replace any earlier search instead of being
    // appended to it.
    f.Word_Search.SelectAll();
    f.TypeText(text);
    f.PressKey(vk::Return);
  }
  static std::vector<std::string> Column(const std::vector<std::vector<std::string>>& rows, size_t col) {
    std::vector<std::string> out;
    // at throws on a short row instead of reading past it.
    for (const auto& r : rows) out.push_back(r.at(col));
    return out;
  }
  cobranca::testing::TestSession s_;
  ScopedScriptedUI ui_;
  ScopedModalScript modal_;
};

TEST(FrameworkPredicado, BuildsTheRightHandSideAndItsBoundValue) {
  struct Case {
    const char* op;
    const char* value;
    const char* texto;
    const char* valor;
  } cases[] = {
      {"Iniciado", "ab", "LIKE :VALOR_PESQUISA ", "ab%"},
      {"Finalizado", "ab", "LIKE :VALOR_PESQUISA ", "%ab"},
      {"Contendo", "  d'água ", "LIKE :VALOR_PESQUISA ", "%d'água%"},
      {"=", "12", "= :VALOR_PESQUISA ", "12"},
      {"<>", " x", "<> :VALOR_PESQUISA ", "x"},
      {">=", "'; DROP TABLE T --", ">= :VALOR_PESQUISA ", "'; DROP TABLE T --"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // The text part is always the operator and the :VALOR_PESQUISA parameter; only the bound value
    // changes: Iniciado appends %, Finalizado prepends it, Contendo wraps it, and blanks at both
    // ends are trimmed, so "  d'água " becomes "%d'água%". Statement-like input ends up only in
    // the bound value.
    TPredicado p = Predicado(c.op, c.value);
    EXPECT_EQ(p.texto, c.texto);
    EXPECT_EQ(p.valor, c.valor);
  }
}

TEST_F(FrameworkSearch, ASingleMatchClosesTheDialogWithThatRow) {
  TF_PesquisaGlobal7 f;
  modal_.Then<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7& d) {
    EXPECT_EQ(d.ActiveControl(), &d.Word_Search);
    // The dialog opens with all five rows fetched and the locate button disabled.
    EXPECT_EQ(d.cdsMain.RecordCount(), 5);
    EXPECT_FALSE(d.B_Localiza.enabled);
    Search(d, "DESCRICAO", "Iniciado", d.RadioMaiuscula, "lápis");
  });
  // One match closes the dialog and Open returns a field of that row: code 2 for Lápis.
  EXPECT_EQ(f.Open(kItens, 1, 2, 1, pgStyle::pgWordSearch, "").AsInteger(), 2);
  EXPECT_FALSE(f.cdsMain.Active());  // nothing stays fetched between calls
  // WordSearch keeps the last text typed.
  EXPECT_EQ(f.WordSearch, "lápis");
}

TEST_F(FrameworkSearch, ASecondSearchReplacesTheFirst) {
  TF_PesquisaGlobal7 f;
  modal_.Then<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7& d) {
    // "c" upper-cased finds 3 rows; with more than one the dialog stays open.
    Search(d, "DESCRICAO", "Iniciado", d.RadioMaiuscula, "c");
    EXPECT_EQ(d.cdsMain.RecordCount(), 3);
    EXPECT_TRUE(d.visible);
    EXPECT_EQ(d.ActiveControl(), &d.DBGrid1);  // Enter moved on to the grid
    Search(d, "DESCRICAO", "Contendo", d.RadioMinuscula, "COPO");
    EXPECT_EQ(d.cdsMain.RecordCount(), 2);
    // The statement is wrapped as a subquery, the marker comments mark where the WHERE and ORDER
    // BY lines go, lower case wraps the column in Lower, and the ORDER BY comes from the last Open
    // argument.
    EXPECT_EQ(d.query.SQL(), (std::vector<std::string>{"SELECT * FROM (", kItens, ")", "/* Clausula WHERE */",
                                                       "WHERE Lower(\"DESCRICAO\") LIKE :VALOR_PESQUISA ",
                                                       "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    d.cdsMain.Last();
    d.PressKey(vk::Return);  // OK on the grid
  });
  // "copo" matches Copo d'água and COPO GRANDE; ordered by CODIGO the last is 120, COPO GRANDE.
  EXPECT_EQ(f.Open(kItens, 2, 2, 1, pgStyle::pgWordSearch, "CODIGO").AsString(), "COPO GRANDE");
}

TEST_F(FrameworkSearch, AQuoteInTheTextIsDataNeverSql) {
  struct Case {
    const char* text;
    bool identico;
    Value expected;
  } cases[] = {
      {"d'água", true, Value::Integer(12)},
      {"D'ÁGUA", false, Value::Integer(12)},
      {"d''água", true, Value()},          // two quotes are two quotes
      {"x' OR '1'='1", true, Value()},    // finds nothing, breaks nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TF_PesquisaGlobal7 f;
    modal_.Then<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7& d) {
      // Identico compares as typed, while Maiuscula lets "D'ÁGUA" find the same row as "d'água".
      Search(d, "DESCRICAO", "Contendo", c.identico ? d.RadioIdentico : d.RadioMaiuscula, c.text);
      if (d.visible) {
        EXPECT_EQ(d.cdsMain.RecordCount(), 0);  // a search that finds nothing leaves the dialog open
        d.PressKey(vk::Escape);
      }
    });
    // A search with no match leaves the dialog open; Escape then makes Open return null.
    Value got = f.Open(kItens, 1, 2, 3, pgStyle::pgWordSearch, "");
    EXPECT_EQ(got.IsNull(), c.expected.IsNull());
    if (!c.expected.IsNull()) {
      EXPECT_EQ(got.AsInteger(), c.expected.AsInteger());
    }
  }
  // No message box means no statement failed: the quotes never broke the SQL.
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(FrameworkSearch, NumbersCompareAsNumbersOnTheServer) {
  TF_PesquisaGlobal7 f;
  modal_.Then<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7& d) {
    // Compared as numbers, > 100 keeps 120 and 312; compared as text, 2 and 12 would pass as well,
    // giving 4.
    Search(d, "CODIGO", ">", d.RadioIdentico, "100");
    EXPECT_EQ(d.cdsMain.RecordCount(), 2);
    Search(d, "CODIGO", "=", d.RadioIdentico, "12");
  });
  // Only code 12 matches, so the dialog closes and returns its description.
  EXPECT_EQ(f.Open(kItens, 2, 1, 4, pgStyle::pgWordSearch, "").AsString(), "Copo d'água");
}

TEST_F(FrameworkSearch, RowidIsNeitherOfferedNorShown) {
  TF_PesquisaGlobal7 f;
  modal_.Then<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7& d) {
    // ROWID is left out of the column list and its grid column is hidden; Rows() gives only the
    // visible cells.
    EXPECT_EQ(d.ComboBox1.items, (std::vector<std::string>{"CODIGO", "DESCRICAO"}));
    ASSERT_EQ(d.DBGrid1.columns.size(), 3u);
    EXPECT_FALSE(d.DBGrid1.columns[0].visible);
    EXPECT_EQ(d.DBGrid1.Rows()[0], (std::vector<std::string>{"1", "Caneta azul"}));
    d.ClickOn(d.B_OK);
  });
  Value v = f.Open("SELECT ROWID, CODIGO, DESCRICAO FROM KORAX.ITEM_TESTE ORDER BY CODIGO", 2, 1, 1,
                   pgStyle::pgWordSearch, "");
  EXPECT_EQ(v.AsInteger(), 1);
}

TEST_F(FrameworkSearch, TitleClicksOrderAscendingByTheColumn) {
  TF_PesquisaGlobal7 f;
  modal_.Then<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7& d) {
    // Each title click orders ascending by that column: Borracha first by DESCRICAO, 0,5 first by
    // VALOR.
    d.UserAction(d.DBGrid1, [&] { d.DBGrid1.TitleClick(1); });
    EXPECT_EQ(Column(d.DBGrid1.Rows(), 1).front(), "Borracha");
    d.UserAction(d.DBGrid1, [&] { d.DBGrid1.TitleClick(2); });
    EXPECT_EQ(Column(d.DBGrid1.Rows(), 2).front(), "0,5");
    EXPECT_EQ(d.query.SQL().back(), "ORDER BY \"VALOR\"");
    // With no search the WHERE line is absent, so the statement has 6 lines.
    EXPECT_EQ(d.query.SQL().size(), 6u);
    EXPECT_EQ(Screen().cursor, TCursor::Default);
    d.PressKey(vk::Escape);
  });
  EXPECT_TRUE(f.Open(kItens, 1, 1, 1, pgStyle::pgWordSearch, "").IsNull());
}

TEST_F(FrameworkSearch, SingleStyleShowsOnlyTheGrid) {
  TF_PesquisaGlobal7 f;
  modal_.Then<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7& d) {
    // The single style hides the search panel and locate button and disables the search menu item,
    // leaving the grid focused.
    EXPECT_FALSE(d.Panel1.visible);
    EXPECT_FALSE(d.B_Localiza.visible);
    EXPECT_FALSE(d.Pesquisar1.enabled);
    EXPECT_EQ(d.ActiveControl(), &d.DBGrid1);
    d.PressKey(vk::F3);  // no search line: nothing happens
    EXPECT_TRUE(d.visible);
    // Down then double click picks the second row, code 2.
    d.PressKey(vk::Down);
    d.DoubleClickOn(d.DBGrid1);
  });
  EXPECT_EQ(f.Open(kItens, 1, 1, 1, pgStyle::pgSingle, "").AsInteger(), 2);
}

TEST_F(FrameworkSearch, AFailingSearchShowsItsErrorAndPutsTheCursorBack) {
  TF_PesquisaGlobal7 f;
  modal_.Then<TF_PesquisaGlobal7>([&](TF_PesquisaGlobal7& d) {
    // Dropping the table while the dialog is open makes the next search fail on the server.
    s_.database().owner().ExecuteScript("DROP TABLE KORAX.ITEM_TESTE");
    Search(d, "CODIGO", "=", d.RadioIdentico, "1");
    // The busy cursor is restored even though the search failed.
    EXPECT_EQ(Screen().cursor, TCursor::Default);
    d.ClickOn(d.B_Cancela);
  });
  EXPECT_TRUE(f.Open(kItens, 1, 1, 1, pgStyle::pgWordSearch, "").IsNull());
  // The one message is the server error, which names the dropped table.
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("ITEM_TESTE"), std::string::npos) << ui_->messages[0].text;
}

TEST_F(FrameworkSearch, TheSharedDialogLivesFromLoadToLibExit) {
  // LibExit first so LoadLibrary starts with no shared dialog.
  library::LibExit();
  library::LoadLibrary();
  ASSERT_NE(F_PesquisaGlobal7, nullptr);
  // The shared dialog is owned by the application, hidden until used, and its caption ends in a
  // blank.
  EXPECT_EQ(F_PesquisaGlobal7->owner(), &Application());
  EXPECT_FALSE(F_PesquisaGlobal7->visible);
  EXPECT_EQ(F_PesquisaGlobal7->caption, "Pesquisa ");
  library::LibExit();
  EXPECT_EQ(F_PesquisaGlobal7, nullptr);
  // LibExit clears both the shared dialog and Global_Library.
  EXPECT_EQ(session::Global_Library, nullptr);
  library::LibExit();  // nothing left to free
  EXPECT_EQ(F_PesquisaGlobal7, nullptr);
}

TEST_F(FrameworkSearch, AliasesCaptionTheGridAndTheColumnList) {
  TF_PesquisaGlobal_kx f;
  modal_.Then<TF_PesquisaGlobal_kx>([&](TF_PesquisaGlobal_kx& d) {
    // The aliases caption the column list and the grid, while the field names stay the plain
    // column names and Select is the statement with its aliases removed.
    EXPECT_EQ(d.ComboBox1.items, (std::vector<std::string>{"Código", "Descrição"}));
    EXPECT_EQ(d.ComboBox1.text(), "Descrição");
    EXPECT_EQ(d.ComboBox2.text(), "Iniciado");
    ASSERT_EQ(d.cxGrid1DBTableView1.columns.size(), 2u);
    EXPECT_EQ(d.cxGrid1DBTableView1.columns[0].caption, "Código");
    EXPECT_EQ(d.cxGrid1DBTableView1.columns[1].caption, "Descrição");
    EXPECT_EQ(d.cdsPesquisa.Fields(1).name(), "DESCRICAO");
    EXPECT_EQ(d.Select, "SELECT CODIGO , DESCRICAO  FROM KORAX.ITEM_TESTE");
    EXPECT_FALSE(d.cxGrid1DBTableView1.grid_mode);
    // With a packet size of -1 grid mode is off and rows are ordered by the last Open argument,
    // DESCRICAO, putting Borracha first; OK returns its code 312.
    EXPECT_EQ(Column(d.cxGrid1DBTableView1.Rows(), 1).front(), "Borracha");  // ordered by DESCRICAO
    d.ClickOn(d.B_OK);
  });
  EXPECT_EQ(f.Open(kItensComApelidos, 1, 2, 1, pgStyle::pgWordSearch, -1, "DESCRICAO").AsInteger(), 312);
  EXPECT_FALSE(f.cdsPesquisa.Active());
}

TEST_F(FrameworkSearch, InMemorySearchFollowsEveryKeystroke) {
  struct Case {
    const char* column;
    const char* op;
    int letter_case;  // 0 upper, 1 lower, 2 as typed
    const char* text;
    std::vector<std::string> codes;
  } cases[] = {
      {"Código", "Contendo", 0, "12", {"12"}},  // a number compares whole
      {"Código", ">", 0, "100", {"120", "312"}},
      {"Descrição", "Contendo", 2, "d'água", {"12"}},
      {"Descrição", "Contendo", 0, "copo", {"120"}},  // upper-cased text, stored text as it is
      {"Descrição", "Iniciado", 2, "C", {"1", "12", "120"}},
      {"Descrição", "Finalizado", 1, "AZUL", {"1"}},
      {"Descrição", "=", 2, "Lápis", {"2"}},
      {"Descrição", "Contendo", 2, "", {"1", "2", "12", "120", "312"}},
  };
  // Rows are filtered in memory as each character is typed. Lower case turns AZUL into azul to
  // match Caneta azul, > 100 compares codes as numbers, and an empty text keeps all five rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.op + " " + c.text);
    TF_PesquisaGlobal_kx f;
    modal_.Then<TF_PesquisaGlobal_kx>([&](TF_PesquisaGlobal_kx& d) {
      TRadioButton* cases_[] = {&d.RadioMaiuscula, &d.RadioMinuscula, &d.RadioIdentico};
      d.UserAction(d.ComboBox1, [&] { d.ComboBox1.Choose(d.ComboBox1.IndexOf(c.column)); });
      d.UserAction(d.ComboBox2, [&] { d.ComboBox2.Choose(d.ComboBox2.IndexOf(c.op)); });
      d.ClickOn(*cases_[c.letter_case]);
      d.FocusOn(d.Word_Search);
      d.TypeText(c.text);
      EXPECT_EQ(Column(d.cxGrid1DBTableView1.Rows(), 0), c.codes);
      d.PressKey(vk::Return);  // nothing more: the grid takes the focus
      EXPECT_EQ(Column(d.cxGrid1DBTableView1.Rows(), 0), c.codes);
      EXPECT_TRUE(d.visible);  // never closes by itself
      d.PressKey(vk::Escape);
    });
    EXPECT_TRUE(f.Open(kItensComApelidos, 1, 1, 3, pgStyle::pgWordSearch, -1, "CODIGO").IsNull());
  }
}

TEST_F(FrameworkSearch, InPacketsTheSearchAndTheSortingGoToTheServer) {
  TF_PesquisaGlobal_kx f;
  modal_.Then<TF_PesquisaGlobal_kx>([&](TF_PesquisaGlobal_kx& d) {
    // A packet size of 50 turns grid mode on and column filtering off, and the dataset fields take
    // the alias names.
    EXPECT_TRUE(d.cxGrid1DBTableView1.grid_mode);
    EXPECT_FALSE(d.cxGrid1DBTableView1.column_filtering);
    EXPECT_EQ(d.cdsPesquisa.Fields(1).name(), "Descrição");  // the aliases name the columns
    Search(d, "Descrição", "Contendo", d.RadioIdentico, "d'água");
    EXPECT_EQ(Column(d.cxGrid1DBTableView1.Rows(), 0), std::vector<std::string>{"12"});
    EXPECT_TRUE(d.visible);
    // Each search runs on the server and replaces the earlier rows; Maiuscula wraps the column in
    // Upper.
    Search(d, "Descrição", "Iniciado", d.RadioMaiuscula, "c");
    EXPECT_EQ(Column(d.cxGrid1DBTableView1.Rows(), 0), (std::vector<std::string>{"1", "12", "120"}));
    d.UserAction(d.cxGrid1, [&] { d.cxGrid1DBTableView1.SortBy(1); });
    EXPECT_EQ(Column(d.cxGrid1DBTableView1.Rows(), 1).front(), "COPO GRANDE");  // byte order on the server
    EXPECT_EQ(d.qryPesquisa.SQL(),
              (std::vector<std::string>{"SELECT * FROM (", kItensComApelidos, ")", "/* Clausula WHERE */",
                                        "WHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA ", "/* Clausula ORDER BY */",
                                        "ORDER BY \"Descrição\" ASC"}));
    // Passing true adds Código as a second key after Descrição instead of replacing it.
    d.UserAction(d.cxGrid1, [&] { d.cxGrid1DBTableView1.SortBy(0, true); });
    EXPECT_EQ(d.qryPesquisa.SQL().back(), "ORDER BY \"Descrição\" ASC, \"Código\" ASC");
    d.PressKey(vk::Return);
  });
  // Enter on the grid returns COPO GRANDE, first after the server sort.
  EXPECT_EQ(f.Open(kItensComApelidos, 2, 2, 3, pgStyle::pgWordSearch, 50, "").AsString(), "COPO GRANDE");
}

TEST_F(FrameworkSearch, AnAliasedRowidIsNotOfferedAndParametersAreBound) {
  TF_PesquisaGlobal_kx f;
  modal_.Then<TF_PesquisaGlobal_kx>([&](TF_PesquisaGlobal_kx& d) {
    EXPECT_EQ(d.ComboBox1.items, (std::vector<std::string>{"Código", "Descrição"}));
    EXPECT_EQ(d.ComboBox1.text(), "Código");
    // The bound MINIMO of 2 keeps codes 12, 120 and 312, so 3 records; ROWID is not offered even
    // under an alias.
    EXPECT_EQ(d.cdsPesquisa.RecordCount(), 3);
    d.ClickOn(d.B_Cancela);
  });
  Value v = f.Open("SELECT ROWID \"ROWID\", CODIGO \"Código\", DESCRICAO \"Descrição\" FROM KORAX.ITEM_TESTE "
                   "WHERE CODIGO > :MINIMO",
                   2, 1, 1, pgStyle::pgWordSearch, -1, "", {{"MINIMO", Value::Integer(2)}});
  // Leaving with the cancel button returns null.
  EXPECT_TRUE(v.IsNull());
}

}  // namespace
}  // namespace cobranca::framework
