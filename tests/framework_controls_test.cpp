// The in-house controls driven as a user would: CPF and CNPJ edits, numeric
// input, the numeric edit, the search button and the data control.
#include <gtest/gtest.h>

#include "db/query.h"
#include "framework/application.h"
#include "framework/data_source.h"
#include "framework/detail_grid7.h"
#include "framework/entry_grid7.h"
#include "framework/kx_data_control.h"
#include "framework/kx_db_edit.h"
#include "framework/kx_pesquisa.h"
#include "framework/modal_script.h"
#include "framework/num_edit.h"
#include "framework/pesquisa_global_kx.h"
#include "support/fixtures.h"
#include "support/test_database.h"

namespace cobranca::framework {
namespace {

using db::Value;
using kxdbedit::Tquelvani;

TEST(FrameworkKxDBEdit, CheckDigitsOfCpfAndCnpj) {
  struct Case {
    const char* text;
    bool cpf, cnpj;
  } cases[] = {
      {"529.982.247-25", true, false},
      {"529.982.247-24", false, false},
      {"52998224725", true, false},
      {"111.111.111-11", true, false},  // repeated digits are not refused
      {"529/982.247-25", false, false}, // a slash is no CPF separator
      {"529.982.247-2X", false, false},
      {"", true, true},
      {"   ", true, true},
      {"11.222.333/0001-81", false, true},
      {"11.222.333/0001-80", false, false},
      {"11222333000181", false, true},
      {"1.222.333/0001-81", false, false},  // 13 digits
      {"11.222.333/0001-8a", false, false},
      {"12.ABC.345/01DE-35", false, true},  // alphanumeric CNPJ, either case
      {"12.abc.345/01de-35", false, true},
      {"12ABC34501DE35", false, true},
      {"12.ABC.345/01DE-36", false, false},  // a wrong check digit
      {"12.ABC.345/01DE-3F", false, false},  // check digits stay digits
      {"12.ABC.345/01DÉ-35", false, false},
      {"ABC", false, false},
      {"CPF", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tquelvani::ValidaCPF(c.text), c.cpf);
    EXPECT_EQ(Tquelvani::ValidaCNPJ(c.text), c.cnpj);
  }
}

class FrameworkControls : public ::testing::Test {
 protected:
  FrameworkControls() {
    s_.database().owner().ExecuteScript(cobranca::testing::ReadFixture("framework_tables.sql"));
  }
  Value Stored(int codigo, const char* column) {
    db::Query q(s_.conn(), std::string("SELECT ") + column + " FROM KORAX.ITEM_TESTE WHERE CODIGO = :C");
    q.ParamByName("C").SetInteger(codigo);
    q.Open();
    return q.Eof() ? Value::Text("<no row>") : q.Fields(0).value();
  }
  cobranca::testing::TestSession s_;
  ScopedScriptedUI ui_;
  ScopedModalScript modal_;
};

// A form with a CPF edit, a CNPJ edit and a numeric edit over an in-memory record.
class TF_Cadastro : public TForm {
 public:
  TF_Cadastro() {
    caption = "Cadastro";
    key_preview = false;
    Data.AddFieldDef("CPF", TFieldType::String);
    Data.AddFieldDef("CNPJ", TFieldType::String);
    Data.AddFieldDef("VALOR", TFieldType::Float);
    Data.CreateDataSet();
    Data.Append();
    Source.SetDataSet(&Data);
    for (TkxDBEdit* e : {&Cpf, &Cnpj, &Valor}) {
      e->SetParent(this);
      e->SetDataSource(&Source);
    }
    Cpf.SetDataField("CPF");
    Cpf.QuelvaniOptions.Types = kxdbedit::TTipo::Cpf;
    Cpf.QuelvaniOptions.Validate = true;
    Cnpj.SetDataField("CNPJ");
    Cnpj.QuelvaniOptions.Types = kxdbedit::TTipo::Cnpj;
    Cnpj.QuelvaniOptions.Validate = true;
    Valor.SetDataField("VALOR");
    Valor.QuelvaniOptions.Number = true;
  }
  TClientDataSet Data{this, "Data"};
  TDataSource Source{this, "Source"};
  TkxDBEdit Cpf{this, "Cpf"};
  TkxDBEdit Cnpj{this, "Cnpj"};
  TkxDBEdit Valor{this, "Valor"};
};

TEST_F(FrameworkControls, AnInvalidCpfOrCnpjKeepsTheFocusAfterAWarning) {
  ui_->AnswerAllMessages(ModalResult::Ok);
  TF_Cadastro f;
  f.Show();
  f.TypeText("529.982.247-24");
  f.PressKey(vk::Tab);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "O CPF Informado é Inválido !");
  EXPECT_EQ(ui_->messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(f.ActiveControl(), &f.Cpf);
  EXPECT_EQ(f.Cpf.SelText(), "529.982.247-24");
  EXPECT_EQ(f.Data.FieldByName("CPF").AsString(), "529.982.247-24");  // the usual exit still ran

  f.TypeText("529.982.247-25");
  f.PressKey(vk::Tab);
  EXPECT_EQ(f.ActiveControl(), &f.Cnpj);
  f.TypeText("11.222.333/0001-80\t");
  EXPECT_EQ(ui_->messages.back().text, "O CNPJ Informado é Inválido !");
  EXPECT_EQ(f.ActiveControl(), &f.Cnpj);
  f.TypeText("\b\t");  // an empty field passes
  EXPECT_EQ(f.ActiveControl(), &f.Valor);
  EXPECT_EQ(ui_->messages.size(), 2u);
}

TEST_F(FrameworkControls, ANumberEditTakesDigitsAndOneDecimalSeparator) {
  TF_Cadastro f;
  f.Show();
  f.FocusOn(f.Valor);
  f.TypeText("1,5");
  EXPECT_EQ(f.Valor.text(), "1,5");
  f.TypeText(",");
  EXPECT_EQ(f.Valor.text(), "1,5");
  f.TypeText("a-2.");
  EXPECT_EQ(f.Valor.text(), "1,52");
  f.Valor.SetText("");
  f.TypeText("7.25");  // a point is the decimal separator too
  EXPECT_EQ(f.Valor.text(), "7,25");
  f.PressKey(vk::Tab);
  EXPECT_EQ(f.Data.FieldByName("VALOR").AsFloat(), 7.25);
}

// Types into a numeric edit from a given text, caret and selection.
struct NumCase {
  const char* name;
  int decimals;
  const char* start;
  int caret, selected;
  const char* typed;
  const char* text;
  int caret_after;
  int beeps;
};

TEST_F(FrameworkControls, NumericEditKeys) {
  const NumCase cases[] = {
      {"digits replace the selection", 2, "0,00", 0, 4, "12", "12", 2, 0},
      {"letters beep", 2, "12", 2, 0, "a", "12", 2, 1},
      {"minus makes it negative", 2, "12", 2, 0, "-", "-12", 3, 0},
      {"minus makes it positive again", 2, "-12", 3, 0, "-", "12", 2, 0},
      {"zero has no sign", 2, "0", 1, 0, "-", "0", 1, 0},
      {"minus over the whole text replaces it", 2, "12", 0, 2, "-", "-", 1, 0},
      {"nothing before the minus", 2, "-12", 0, 0, "5", "-12", 0, 1},
      {"no separator without decimals", 0, "12", 2, 0, ",", "12", 2, 1},
      {"a second separator moves the caret", 2, "1,25", 0, 0, ",", "1,25", 2, 0},
      {"the separator cuts the digits after the caret", 2, "12345", 1, 0, ",", "1,23", 2, 0},
      {"a point is the separator", 2, "12", 2, 0, ".5", "12,5", 4, 0},
      {"full decimals shift", 2, "1,23", 3, 0, "9", "1,29", 4, 0},
      {"full decimals at the end beep", 2, "1,23", 4, 0, "9", "1,23", 4, 1},
      {"backspace passes at the end", 2, "1,23", 4, 0, "\b", "1,2", 3, 0},
  };
  for (const NumCase& c : cases) {
    SCOPED_TRACE(c.name);
    TForm f;
    TNumEdit e(&f, "Num");
    e.SetParent(&f);
    e.Decimals = c.decimals;
    f.Show();
    e.SetText(c.start);
    e.SetSelStart(c.caret);
    e.SetSelLength(c.selected);
    int beeps = ui_->beeps;
    f.TypeText(c.typed);
    EXPECT_EQ(e.text(), c.text);
    EXPECT_EQ(e.sel_start(), c.caret_after);
    EXPECT_EQ(ui_->beeps - beeps, c.beeps);
  }
}

TEST_F(FrameworkControls, NumericEditShowsAndChecksItsValue) {
  TForm f;
  TNumEdit num(&f, "Num");
  TEdit other(&f, "Other");
  num.SetParent(&f);
  other.SetParent(&f);
  num.SetValue(1234.5);
  EXPECT_EQ(num.text(), "1234,50");
  EXPECT_EQ(num.DisplayText(), "1.234,50");
  num.ShowSeparator = false;
  EXPECT_EQ(num.DisplayText(), "1234,50");
  num.SetText("-1.2,3,4");
  EXPECT_DOUBLE_EQ(num.Value(), -12.34);  // the digits and the first separator
  num.SetText("");
  EXPECT_EQ(num.Value(), 0);

  num.MinValue = 1;
  num.MaxValue = 10;
  int out_of_range = 0;
  num.OnOutOfRange = [&] { ++out_of_range; };
  f.Show();
  ASSERT_EQ(f.ActiveControl(), &num);
  EXPECT_EQ(num.SelText(), num.text());  // all selected on entry
  f.TypeText("11\t");
  EXPECT_EQ(out_of_range, 1);
  EXPECT_EQ(f.ActiveControl(), &num);
  EXPECT_EQ(num.SelText(), "11");
  num.OnOutOfRange = nullptr;
  int beeps = ui_->beeps;
  f.PressKey(vk::Tab);
  EXPECT_EQ(ui_->beeps, beeps + 1);
  f.TypeText("9,5\t");
  EXPECT_EQ(f.ActiveControl(), &other);
  EXPECT_EQ(num.text(), "9,50");
  num.enabled = false;
  EXPECT_EQ(num.TextColor(), clGrayText);
}

// A screen with a search button on an edit and a description label.
class TF_Escolha : public TCF_Global_Form7 {
 public:
  TF_Escolha() {
    caption = "Escolha";
    Codigo.SetParent(this);
    Outro.SetParent(this);
    Descricao.SetParent(this);
    Botao.SetParent(this);
    auto& o = Botao.QuelvaniOptions;
    o.SetSQL({"SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM KORAX.ITEM_TESTE",
              "WHERE DESCRICAO <> :EXCLUIDA AND CODIGO > :MINIMO"});
    o.Result = 1;
    o.ResultDesc = 2;
    o.Default = 2;
    o.MsgNotFound = "Item não encontrado";
    o.Description = &Descricao;
    Botao.OnParam = [this] {
      ++params;
      Botao.QuelvaniOptions.ParamByName("EXCLUIDA").SetText("Copo d'água");
      Botao.QuelvaniOptions.ParamByName("MINIMO").SetFloat(1.6);  // a whole number: 2
    };
    Botao.OnClick = [this] { ++clicks; };
    Botao.SetReturn(&Codigo);
  }
  TEdit Codigo{this, "Codigo"};
  TEdit Outro{this, "Outro"};
  TLabel Descricao{this, "Descricao"};
  TkxPesquisa Botao{this, "Botao"};
  int params = 0, clicks = 0;
};

TEST_F(FrameworkControls, F3OpensTheLookUpAndTheChoiceFillsEditAndLabel) {
  TF_Escolha f;
  modal_.Then<TF_PesquisaGlobal_kx>([](TF_PesquisaGlobal_kx& d) {
    EXPECT_EQ(d.width, 468);
    EXPECT_EQ(d.ComboBox1.text(), "Descrição");
    EXPECT_EQ(d.ComboBox2.text(), "Contendo");
    std::vector<std::string> codes;
    for (const auto& row : d.cxGrid1DBTableView1.Rows()) codes.push_back(row[0]);
    EXPECT_EQ(codes, (std::vector<std::string>{"120", "312"}));  // both parameters bound
    d.TypeText("bor");  // letter case: upper, stored "Borracha": nothing
    EXPECT_TRUE(d.cxGrid1DBTableView1.Rows().empty());
    d.ClickOn(d.RadioIdentico);
    d.FocusOn(d.Word_Search);  // all of it selected again
    d.TypeText("Bor");
    ASSERT_EQ(d.cxGrid1DBTableView1.Rows().size(), 1u);
    d.PressKey(vk::Return);  // to the grid
    d.PressKey(vk::Return);  // OK
  });
  f.Show();
  ASSERT_EQ(f.ActiveControl(), &f.Codigo);
  f.PressKey(vk::F3);
  EXPECT_EQ(modal_.pending(), 0u);
  EXPECT_EQ(f.Codigo.text(), "312");
  EXPECT_EQ(f.Descricao.caption, "Borracha");
  EXPECT_EQ(f.ActiveControl(), &f.Codigo);
  EXPECT_EQ(f.params, 1);
  EXPECT_EQ(f.clicks, 1);  // the button's own click ran last
  EXPECT_TRUE(f.Botao.QuelvaniOptions.PesquisaBanco);
  ASSERT_NE(f.Botao.QuelvaniOptions.FClientDataSet, nullptr);
  EXPECT_FALSE(f.Botao.QuelvaniOptions.FClientDataSet->Active());
  EXPECT_EQ(f.Botao.dialog()->owner(), &f.Botao);

  // cancelling leaves everything as it was, and the click handler still runs
  modal_.Then([](TForm& d) { d.PressKey(vk::Escape); });
  f.ClickOn(f.Botao);
  EXPECT_EQ(f.Codigo.text(), "312");
  EXPECT_EQ(f.clicks, 2);
}

TEST_F(FrameworkControls, ATypedCodeIsLookedUpWhenTheEditIsLeft) {
  ui_->AnswerAllMessages(ModalResult::Ok);
  TF_Escolha f;
  f.Show();
  f.TypeText("120\t");
  EXPECT_EQ(f.Descricao.caption, "COPO GRANDE");
  EXPECT_EQ(f.ActiveControl(), &f.Outro);
  EXPECT_TRUE(ui_->messages.empty());

  f.FocusOn(f.Codigo);
  f.TypeText("12\t");  // excluded by the parameters
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Item não encontrado");
  EXPECT_EQ(ui_->messages[0].kind, MessageKind::Error);
  EXPECT_EQ(f.Descricao.caption, "Item não encontrado");
  EXPECT_EQ(f.ActiveControl(), &f.Codigo);

  f.Codigo.SetText("1' OR '1'='1");
  f.PressKey(vk::Tab);
  EXPECT_EQ(f.Descricao.caption, "Item não encontrado");
  f.Codigo.SetText("");
  f.PressKey(vk::Tab);  // an empty edit is not looked up
  EXPECT_EQ(ui_->messages.size(), 2u);
  EXPECT_EQ(f.ActiveControl(), &f.Outro);
}

TEST_F(FrameworkControls, TheChoiceGoesIntoTheFieldOfABoundEdit) {
  TForm f;
  TClientDataSet data(&f, "Data");
  data.AddFieldDef("ITEM", TFieldType::Integer);
  data.CreateDataSet();
  data.Append();
  data.FieldByName("ITEM").SetAsInteger(1);
  data.Post();
  TDataSource source(&f, "Source");
  source.SetDataSet(&data);
  TkxDBEdit edit(&f, "Item");
  edit.SetParent(&f);
  edit.SetDataField("ITEM");
  edit.SetDataSource(&source);
  TkxPesquisa button(&f, "Botao");
  button.SetParent(&f);
  button.QuelvaniOptions.SetSQL({"SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM KORAX.ITEM_TESTE"});
  button.QuelvaniOptions.Result = 1;
  button.SetReturn(&edit);
  modal_.Then<TF_PesquisaGlobal_kx>([](TF_PesquisaGlobal_kx& d) {
    d.cdsPesquisa.Locate("CODIGO", Value::Integer(120));
    d.ClickOn(d.B_OK);
  });
  f.Show();
  f.PressKey(vk::F3);
  EXPECT_EQ(data.State(), TDataSetState::Edit);
  EXPECT_EQ(data.FieldByName("ITEM").AsInteger(), 120);
  EXPECT_EQ(edit.text(), "120");
}

TEST_F(FrameworkControls, TheButtonAndItsEditMayGoInEitherOrder) {
  auto edit = std::make_unique<TEdit>(nullptr, "E");
  int old_exits = 0;
  edit->OnExit = [&] { ++old_exits; };
  {
    TkxPesquisa button(nullptr, "B");
    button.SetReturn(edit.get());
  }
  edit->OnExit();  // the button is gone: the edit has its own handler back
  EXPECT_EQ(old_exits, 1);
  TkxPesquisa button(nullptr, "B");
  button.SetReturn(edit.get());
  edit.reset();
  EXPECT_EQ(button.Return(), nullptr);
}

// The list screen, its data control and the detail form with bound edits.
class TF_ItemDetalhe : public TCF_DetailGrid7 {
 public:
  explicit TF_ItemDetalhe(TDataSource& source) {
    caption = "Item";
    for (TDBEdit* e : {&EditCodigo, &EditDescricao}) {
      e->SetParent(this);
      e->SetDataSource(&source);
    }
    EditCodigo.SetDataField("CODIGO");
    EditDescricao.SetDataField("DESCRICAO");
  }
  TDBEdit EditCodigo{this, "EditCodigo"};
  TDBEdit EditDescricao{this, "EditDescricao"};
};

class TF_ItemCadastro : public TCF_EntryGrid7 {
 public:
  TF_ItemCadastro() {
    caption = "Itens";
    Main_QRY.SetSQLText("SELECT CODIGO, DESCRICAO FROM KORAX.ITEM_TESTE ORDER BY CODIGO");
    Main_QRY.AfterOpen = [](TDataSet& ds) { SetFlagKey(ds, {"CODIGO"}); };
    Main_CDS.OnReconcileError = nullptr;  // refusals reach the data control
    B_Novo.OnClick = [this] { events.push_back("novo"); };
    B_Altera.OnClick = [this] { events.push_back("altera"); };
    B_Exclui.OnClick = [this] { events.push_back("exclui"); };
    Control.MainTable = &Main_CDS;
    Control.FormDetail = [this] { return std::make_unique<TF_ItemDetalhe>(Main_DTS); };
    Control.FirstTabField = "EditDescricao";
    Control.SetButtonInsert(&B_Novo);
    Control.SetButtonEdit(&B_Altera);
    Control.SetButtonDelete(&B_Exclui);
  }
  TF_ItemDetalhe& Detalhe() { return static_cast<TF_ItemDetalhe&>(*Control.form_detail()); }
  TkxDataControl Control{this, "Control"};
  std::vector<std::string> events;
};

TEST_F(FrameworkControls, DataControlInsertsThroughTheDetailForm) {
  auto f = MakeForm<TF_ItemCadastro>();
  f->Show();
  modal_.Then<TF_ItemDetalhe>([&](TF_ItemDetalhe& d) {
    f->Control.SetButtonPost(&d.B_Grava);
    f->Control.SetButtonPostInsert(&d.B_Novo);
    EXPECT_EQ(d.ActiveControl(), &d.EditDescricao);  // the first tab field
    EXPECT_EQ(f->Main_CDS.State(), TDataSetState::Insert);
    d.TypeText("Régua");
    d.FocusOn(d.EditCodigo);
    d.TypeText("600");
    d.ClickOn(d.B_Novo);  // save and start the next one
    d.FocusOn(d.EditCodigo);
    d.TypeText("601");
    d.FocusOn(d.EditDescricao);
    d.TypeText("Esquadro");
    d.ClickOn(d.B_Grava);
    EXPECT_FALSE(d.visible);
  });
  f->ClickOn(f->B_Novo);
  EXPECT_EQ(f->events, std::vector<std::string>{"novo"});  // its own handler first
  EXPECT_EQ(Stored(600, "DESCRICAO").AsString(), "Régua");
  EXPECT_EQ(Stored(601, "DESCRICAO").AsString(), "Esquadro");
  EXPECT_EQ(f->Main_CDS.ChangeCount(), 0);
}

TEST_F(FrameworkControls, ClosingTheDetailFormAsksAboutUnsavedData) {
  auto f = MakeForm<TF_ItemCadastro>();
  f->Show();
  ui_->Answer(ModalResult::Cancel);
  ui_->Answer(ModalResult::No);
  modal_.Then<TF_ItemDetalhe>([&](TF_ItemDetalhe& d) {
    EXPECT_EQ(d.EditDescricao.text(), "Caneta azul");
    d.FocusOn(d.EditDescricao);
    d.TypeText("Caneta vermelha");
    d.ClickOn(d.B_Sair);
    EXPECT_TRUE(d.visible);  // Cancel keeps it open
    d.ClickOn(d.B_Sair);
    EXPECT_FALSE(d.visible);  // No drops the change
  });
  f->ClickOn(f->B_Altera);
  EXPECT_EQ(ui_->messages.size(), 2u);
  EXPECT_EQ(ui_->messages[0].text, "Deseja gravar os dados alterados ?");
  EXPECT_EQ(ui_->messages[0].buttons, (std::vector<ModalResult>{ModalResult::Yes, ModalResult::No, ModalResult::Cancel}));
  EXPECT_EQ(f->Main_CDS.FieldByName("DESCRICAO").AsString(), "Caneta azul");
  EXPECT_EQ(f->events, std::vector<std::string>{"altera"});

  ui_->Answer(ModalResult::Yes);
  modal_.Then<TF_ItemDetalhe>([&](TF_ItemDetalhe& d) {
    d.FocusOn(d.EditDescricao);
    d.TypeText("Caneta preta");
    d.CloseByUser();
  });
  f->PressKey(vk::Return, ssAlt);
  EXPECT_EQ(Stored(1, "DESCRICAO").AsString(), "Caneta preta");
  EXPECT_EQ(&f->Detalhe(), f->Control.form_detail());  // the same instance again
}

TEST_F(FrameworkControls, ARefusedDeleteLeavesTheRecordWithNoPendingChange) {
  auto f = MakeForm<TF_ItemCadastro>();
  f->Show();
  ui_->Answer(ModalResult::No);
  f->ClickOn(f->B_Exclui);
  EXPECT_EQ(f->Main_CDS.RecordCount(), 5);
  EXPECT_EQ(f->events, std::vector<std::string>{"exclui"});

  s_.database().owner().ExecuteScript("DELETE FROM KORAX.ITEM_TESTE WHERE CODIGO = 1");  // gone behind the back
  ui_->Answer(ModalResult::Yes);
  ui_->Answer(ModalResult::Ok);
  f->PressKey(vk::Delete, ssCtrl);
  ASSERT_EQ(ui_->messages.size(), 3u);
  EXPECT_EQ(ui_->messages[1].text, "Deseja excluir registro?");
  EXPECT_EQ(ui_->messages[2].kind, MessageKind::Error);
  EXPECT_EQ(f->Main_CDS.RecordCount(), 5);
  EXPECT_EQ(f->Main_CDS.ChangeCount(), 0);
  EXPECT_TRUE(f->Main_CDS.Locate("CODIGO", Value::Integer(1)));
  EXPECT_EQ(f->events.size(), 1u);  // the screen's handler did not run for the refusal

  f->Main_CDS.Locate("CODIGO", Value::Integer(2));
  ui_->Answer(ModalResult::Yes);
  f->PressKey(vk::Delete, ssCtrl);
  EXPECT_EQ(f->Main_CDS.RecordCount(), 4);
  EXPECT_EQ(Stored(2, "DESCRICAO").AsString(), "<no row>");
  EXPECT_EQ(f->events, (std::vector<std::string>{"exclui", "exclui"}));
}

}  // namespace
}  // namespace cobranca::framework
