// The base forms driven as a user would: the list screen's permissions, button
// refresh, short-cuts, filter panel and Enter key; the detail, dialog, single
// and filter forms.
#include <gtest/gtest.h>

#include "db/error.h"
#include "framework/db_grid.h"
#include "framework/detail_grid7.h"
#include "framework/dialog_form7.h"
#include "framework/entry_grid7.h"
#include "framework/filter_form.h"
#include "framework/kx_filtro.h"
#include "framework/modal_script.h"
#include "framework/single_form7.h"
#include "support/fixtures.h"
#include "support/test_database.h"

namespace cobranca::framework {
namespace {

// A list screen over KORAX.ITEM_TESTE with a grid, an edit and counters on
// its buttons.
class TF_ItemLista : public TCF_EntryGrid7 {
 public:
  explicit TF_ItemLista(const std::string& where = "") {
    caption = "Itens";
    Main_QRY.SetSQLText("SELECT CODIGO, DESCRICAO, VALOR FROM KORAX.ITEM_TESTE " + where + " ORDER BY CODIGO");
    Main_QRY.AfterOpen = [](TDataSet& ds) { SetFlagKey(ds, {"CODIGO"}); };
    Grid.SetParent(this);
    Grid.SetDataSource(&Main_DTS);
    Edit.SetParent(this);
    B_Novo.OnClick = [this] { ++novo; };
    B_Altera.OnClick = [this] { ++altera; };
    B_Exclui.OnClick = [this] { ++exclui; };
  }
  TDBGrid Grid{this, "Grid"};
  TEdit Edit{this, "Edit"};
  int novo = 0, altera = 0, exclui = 0;
};

// The same screen with a filter panel on the code.
class TF_ItemFiltrado : public TF_ItemLista {
 public:
  TF_ItemFiltrado() : TF_ItemLista("WHERE DESCRICAO LIKE :PADRAO") {
    Filtro.SetParent(this);
    Filtro.QuelvaniOptions.MainTable = &Main_CDS;
    Filtro.QuelvaniOptions.ShowMessage = true;
    Filtro.QuelvaniOptions.MsgNotFound = "Nenhum item";
    Padrao.SetParent(&Filtro);
    Escolha.SetParent(&Filtro);
    Escolha.items = {"Todos", "Ativos"};
    Escolha.item_index = 1;
    Filtro.OnParam = [this] {
      Main_QRY.ParamByName("PADRAO").SetText(Padrao.text().empty() ? "%" : Padrao.text() + "%");
    };
  }
  TkxFiltro Filtro{this, "Filtro"};
  TEdit Padrao{this, "Padrao"};
  TComboBox Escolha{this, "Escolha"};
};

class FrameworkEntryGrid : public ::testing::Test {
 protected:
  FrameworkEntryGrid() {
    s_.database().owner().ExecuteScript(cobranca::testing::ReadFixture("framework_tables.sql"));
  }
  void Permissions(const char* values) {
    s_.database().owner().ExecuteScript(
        std::string("INSERT INTO KORAX.PERMISSAO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('TESTE', ") +
        values + ")");
  }
  cobranca::testing::TestSession s_;
  ScopedScriptedUI ui_;
};

TEST_F(FrameworkEntryGrid, ComponentsCarryTheirCaptionsHintsAndShortCuts) {
  auto f = MakeForm<TF_ItemLista>();
  struct Button {
    TSpeedButton& b;
    const char* caption;
    const char* hint;
  } buttons[] = {
      {f->B_Novo, "&Novo", "Cria um novo registro"},        {f->B_Altera, "&Altera", "Altera o registro corrente"},
      {f->btnIgnorado, "&Ignorado", "Exclui o registro corrente"}, {f->B_Exclui, "&Exclui", "Exclui o registro corrente"},
      {f->B_Localiza, "&Localiza", "Localiza um registro"}, {f->B_Print, "&Imprime", "Imprime relatório de conferência"},
      {f->B_Sair, "&Sair", "Fechar a janela"},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.b.name);
    EXPECT_EQ(b.b.caption, b.caption);
    EXPECT_EQ(b.b.hint, b.hint);
    EXPECT_TRUE(b.b.flat);
    EXPECT_EQ(b.b.parent(), &f->ToolBar1);
  }
  EXPECT_FALSE(f->btnIgnorado.visible);
  std::vector<std::string> menu;
  for (TMenuItem* item : f->Main_PopupMenu.items())
    menu.push_back(item->caption + (item->shortcut ? " " + ShortCutToText(item->shortcut) : ""));
  EXPECT_EQ(menu, (std::vector<std::string>{"&Novo Ins", "&Altera Alt+Enter", "&Exclui Ctrl+Del", "-", "Localizar F9",
                                            "Limpar Filtro F10", "-", "&Imprime Ctrl+P", "-", "&Sair Ctrl+F4"}));
  EXPECT_EQ(f->Localizar.image_index, 0);
  EXPECT_EQ(f->LimparFiltro.image_index, 1);
  EXPECT_EQ(f->Main_DSP.update_mode, TUpdateMode::upWhereKeyOnly);
  EXPECT_EQ(f->Panel_ToolBar.height, 37);
  EXPECT_EQ(f->Panel_ToolBar.color, clWhite);
  EXPECT_EQ(f->ToolBar1.height, 30);
  EXPECT_TRUE(f->key_preview);
  EXPECT_EQ(f->border_style, TBorderStyle::Single);
}

TEST_F(FrameworkEntryGrid, PermissionsDecideTheButtons) {
  struct Case {
    const char* row;  // null: no permission row, the routines give null
    bool no_insert, no_update, no_delete;
  } cases[] = {
      {nullptr, false, false, false},
      {"NULL, NULL, NULL", false, false, false},
      {"1, 1, 1", true, true, true},
      {"2, 0, 1", false, false, true},
      {"0, 1, 2", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row ? c.row : "no row");
    s_.database().owner().ExecuteScript("DELETE FROM KORAX.PERMISSAO_USUARIO");
    if (c.row) Permissions(c.row);
    auto f = MakeForm<TF_ItemLista>();
    f->Show();
    EXPECT_EQ(f->NO_Insert, c.no_insert);
    EXPECT_EQ(f->NO_Update, c.no_update);
    EXPECT_EQ(f->NO_Delete, c.no_delete);
    EXPECT_EQ(f->B_Novo.enabled, !c.no_insert);
    EXPECT_EQ(f->B_Altera.enabled, !c.no_update);
    EXPECT_EQ(f->B_Exclui.enabled, !c.no_delete);
    EXPECT_TRUE(f->B_Print.enabled);
    EXPECT_EQ(f->Novo1.enabled, f->B_Novo.enabled);
    EXPECT_EQ(f->Altera1.enabled, f->B_Altera.enabled);
    EXPECT_EQ(f->Exclui1.enabled, f->B_Exclui.enabled);
    // the short-cuts do what the buttons do, and nothing when they are off
    f->PressKey(vk::Insert);
    f->PressKey(vk::Return, ssAlt);
    f->PressKey(vk::Delete, ssCtrl);
    EXPECT_EQ(f->novo, c.no_insert ? 0 : 1);
    EXPECT_EQ(f->altera, c.no_update ? 0 : 1);
    EXPECT_EQ(f->exclui, c.no_delete ? 0 : 1);
  }
}

TEST_F(FrameworkEntryGrid, AnEmptyListLeavesOnlyNewEnabled) {
  auto f = MakeForm<TF_ItemLista>("WHERE CODIGO < 0");
  f->Show();
  EXPECT_TRUE(f->Main_CDS.IsEmpty());
  EXPECT_TRUE(f->B_Novo.enabled);
  EXPECT_FALSE(f->B_Altera.enabled);
  EXPECT_FALSE(f->B_Exclui.enabled);
  EXPECT_FALSE(f->B_Print.enabled);
  EXPECT_FALSE(f->Imprime1.enabled);
  f->PressKey('P', ssCtrl);
  EXPECT_EQ(f->PrintGrid.preview(), nullptr);

  // a record appears after a post: the refresh runs again
  f->Main_CDS.Append();
  f->Main_CDS.FieldByName("CODIGO").SetAsInteger(9);
  f->Main_CDS.FieldByName("DESCRICAO").SetAsString("Novo");
  f->Main_CDS.Post();
  EXPECT_TRUE(f->B_Altera.enabled);
  EXPECT_TRUE(f->Imprime1.enabled);
  f->Main_CDS.Delete();
  EXPECT_FALSE(f->B_Exclui.enabled);
}

TEST_F(FrameworkEntryGrid, AHiddenButtonIsLeftAsTheScreenSetIt) {
  Permissions("0, 0, 1");
  auto f = MakeForm<TF_ItemLista>();
  f->B_Exclui.visible = false;
  f->B_Exclui.enabled = true;
  f->Show();
  EXPECT_TRUE(f->B_Exclui.enabled);
  EXPECT_TRUE(f->Exclui1.enabled);
  f->B_Exclui.enabled = false;
  f->HabilitaBotoes();
  EXPECT_FALSE(f->Exclui1.enabled);
}

TEST_F(FrameworkEntryGrid, AFailingPermissionReadStopsTheShow) {
  s_.database().owner().ExecuteScript("DROP TABLE KORAX.PERMISSAO_USUARIO");
  auto f = MakeForm<TF_ItemLista>();
  f->B_Altera.enabled = false;
  EXPECT_THROW(f->Show(), db::DatabaseError);
  EXPECT_FALSE(f->Main_CDS.Active());
  EXPECT_FALSE(f->B_Altera.enabled);  // untouched
}

TEST_F(FrameworkEntryGrid, PrintOpensThePreviewOfTheGridAndExitCloses) {
  auto f = MakeForm<TF_ItemLista>();
  f->PrintGrid.grid = &f->Grid;
  f->PrintGrid.title = "Itens";
  f->Show();
  f->PressKey('P', ssCtrl);
  TCF_Preview7* preview = f->PrintGrid.preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->visible);
  EXPECT_FALSE(preview->Modal());
  EXPECT_EQ(preview->window_state, TWindowState::Maximized);
  ASSERT_TRUE(preview->Executed);
  std::vector<std::string> text = preview->ppViewer1.VisibleText();
  ASSERT_GT(text.size(), 5u);
  EXPECT_EQ(text[0], "Itens");
  EXPECT_NE(text[5].find("Lápis"), std::string::npos);
  f->PressKey(vk::F4, ssCtrl);
  EXPECT_FALSE(f->visible);
}

TEST_F(FrameworkEntryGrid, WithoutAFilterPanelF9AndF10DoNothing) {
  auto f = MakeForm<TF_ItemLista>();
  EXPECT_FALSE(f->Localizar.visible);
  EXPECT_FALSE(f->LimparFiltro.visible);
  f->Show();
  f->PressKey(vk::F9);
  f->PressKey(vk::F10);
  EXPECT_TRUE(f->Main_CDS.Active());
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(FrameworkEntryGrid, F9SearchesAndF10ClearsThroughTheFilterPanel) {
  ui_->AnswerAllMessages(ModalResult::Ok);
  auto f = MakeForm<TF_ItemFiltrado>();
  EXPECT_TRUE(f->Localizar.visible);
  EXPECT_TRUE(f->LimparFiltro.visible);
  f->Show();
  EXPECT_EQ(f->Main_CDS.RecordCount(), 0);  // the parameter had no value yet
  f->FocusOn(f->Padrao);
  f->TypeText("C");
  f->PressKey(vk::F9);
  EXPECT_EQ(f->Main_CDS.RecordCount(), 3);
  EXPECT_TRUE(f->B_Altera.enabled);

  f->Padrao.SetText("Nada");
  f->PressKey(vk::F9);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Nenhum item");
  EXPECT_EQ(ui_->messages[0].kind, MessageKind::Error);

  f->PressKey(vk::F10);
  EXPECT_EQ(f->Padrao.text(), "");
  EXPECT_EQ(f->Escolha.item_index, 0);
  EXPECT_FALSE(f->Main_CDS.Active());
  EXPECT_EQ(f->Filtro.BtnClear.hint, "Limpar Filtro");

  f->Filtro.QuelvaniOptions.MainTable = nullptr;
  f->PressKey(vk::F9);
  EXPECT_EQ(ui_->messages.back().text, "Propriedade MainTable não Informada");
}

TEST_F(FrameworkEntryGrid, EnterMovesToTheNextFieldOrTheNextGridColumn) {
  auto f = MakeForm<TF_ItemLista>();
  f->Show();
  ASSERT_EQ(f->ActiveControl(), &f->Grid);
  EXPECT_EQ(f->Grid.columns.size(), 3u);
  std::vector<int> selected;
  for (int i = 0; i < 4; ++i) {
    selected.push_back(f->Grid.selected_index);
    f->PressKey(vk::Return);
  }
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 2, 0}));  // from the last column back to the first
  EXPECT_EQ(f->ActiveControl(), &f->Grid);
  EXPECT_EQ(f->Main_CDS.RecNo(), 1);  // the same row

  f->FocusOn(f->Edit);
  f->TypeText("ab\r");
  EXPECT_EQ(f->Edit.text(), "ab");  // Enter never reached the field
  EXPECT_EQ(f->ActiveControl(), &f->Grid);
}

TEST_F(FrameworkEntryGrid, FlagHelpersSetProviderFlags) {
  auto f = MakeForm<TF_ItemLista>();
  f->Main_QRY.AfterOpen = nullptr;
  f->Main_QRY.Open();
  TCF_Global_Form7::SetFlagKey(f->Main_QRY, {"codigo"});
  TCF_Global_Form7::SetFlagField(f->Main_QRY, {"VALOR"}, 0);
  f->Main_QRY.FieldByName("VALOR").required = true;
  EXPECT_EQ(f->Main_QRY.FieldByName("CODIGO").provider_flags, pfInUpdate | pfInWhere | pfInKey);
  EXPECT_EQ(f->Main_QRY.FieldByName("DESCRICAO").provider_flags, pfInUpdate);
  TCF_Global_Form7::SetFlagField(f->Main_QRY, {"VALOR"}, pfHidden);
  EXPECT_EQ(f->Main_QRY.FieldByName("VALOR").provider_flags, pfHidden);
  EXPECT_FALSE(f->Main_QRY.FieldByName("VALOR").required);
}

TEST(FrameworkDetailGrid, NewRunsTheShowHandlerAgainAndTheMenuFollowsTheButtons) {
  TCF_DetailGrid7 f;
  int shows = 0, saves = 0;
  f.OnShow = [&] { ++shows; };
  f.B_Grava.OnClick = [&] { ++saves; };
  EXPECT_EQ(f.border_icons, biSystemMenu | biMinimize);
  EXPECT_EQ(f.B_Novo.hint, "Gravar e inserir um registro");
  EXPECT_EQ(f.B_Grava.hint, "Gravar e fechar a tela");
  f.Show();
  f.ClickOn(f.B_Novo);
  f.PressKey(vk::Insert);
  f.PressKey('S', ssCtrl);
  EXPECT_EQ(shows, 3);
  EXPECT_EQ(saves, 1);
  f.PressKey(vk::F4, ssCtrl);  // Sair1 has no handler
  EXPECT_TRUE(f.visible);
  f.PressKey(vk::Insert, ssCtrl);  // the child menu belongs to no control yet
  EXPECT_EQ(f.Adiciona1.shortcut, TextToShortCut("Ctrl+Ins"));
  EXPECT_EQ(f.Modifica1.shortcut, TextToShortCut("Ctrl+Enter"));
  f.ClickOn(f.B_Sair);
  EXPECT_FALSE(f.visible);
}

TEST(FrameworkDialogForm, OkAndCancelEndTheModalRun) {
  ScopedModalScript modal;
  modal.Then<TCF_Dialog_Form7>([](TCF_Dialog_Form7& d) { d.ClickOn(d.B_OK); });
  modal.Then<TCF_Dialog_Form7>([](TCF_Dialog_Form7& d) { d.ClickOn(d.B_Cancela); });
  TCF_Dialog_Form7 d;
  EXPECT_EQ(d.B_OK.hint, "Confirma a operação");
  EXPECT_EQ(d.B_Cancela.hint, "Cancelar a operação");
  EXPECT_EQ(d.ShowModal(), ModalResult::Ok);
  EXPECT_EQ(d.ShowModal(), ModalResult::Cancel);
}

TEST(FrameworkSingleForm, ClosesAndHidesTheFilterItemsWithoutAPanel) {
  auto f = MakeForm<TCF_Single_Form7>();
  EXPECT_EQ(f->caption, "<coloque um título aqui>");
  EXPECT_FALSE(f->Localizar.visible);
  EXPECT_FALSE(f->LimparFiltro.visible);
  f->Show();
  f->PressKey(vk::F4, ssCtrl);
  EXPECT_FALSE(f->visible);
}

TEST(FrameworkFilterForm, EnterKeepsLineBreaksInAMemoAndButtonsOnlyClose) {
  ScopedModalScript modal;
  modal.Then<TFilter>([](TFilter& f) {
    auto& memo = *f.Find<TMemo>("Memo");
    auto& edit = *f.Find<TEdit>("Edit");
    EXPECT_EQ(f.ActiveControl(), &edit);
    f.TypeText("x\r");
    EXPECT_EQ(edit.text(), "x");
    EXPECT_EQ(f.ActiveControl(), &memo);
    f.TypeText("a\rb");
    EXPECT_EQ(memo.text(), "a\r\nb");
    f.ClickOn(f.B_OK);
  });
  TFilter f;
  TEdit edit(&f, "Edit");
  TMemo memo(&f, "Memo");
  edit.SetParent(&f);
  memo.SetParent(&f);
  EXPECT_EQ(f.caption, "Filter");
  EXPECT_FALSE(f.B_OK.show_hint);
  EXPECT_EQ(f.ShowModal(), ModalResult::Cancel);  // closed without a result of its own
  EXPECT_EQ(modal.pending(), 0u);
}

}  // namespace
}  // namespace cobranca::framework
