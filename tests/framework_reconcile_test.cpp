// The reconcile dialog: columns by update kind, the actions offered, the values
// shown per action, the typed correction and Esc; and through a list screen,
// a refused change that the user corrects.
#include <gtest/gtest.h>

#include "db/query.h"
#include "framework/entry_grid7.h"
#include "framework/modal_script.h"
#include "framework/reconcile_form.h"
#include "support/fixtures.h"
#include "support/test_database.h"

namespace cobranca::framework {
namespace {

using db::Value;

// A record with three fields; `conflict` gives VALOR a current value.
TDeltaRecord Record(TUpdateKind kind, bool conflict) {
  // Builds a delta record as each update kind carries it: a delete has old values only, an insert
  // new values only, a modify both, with std::nullopt for a field left unchanged.
  TDeltaRecord r;
  r.dataset_name = "Main_CDS";
  auto field = [&](const char* name, TFieldType type, Value old_v, std::optional<Value> new_v) {
    TDeltaField f;
    f.name = name;
    f.type = type;
    if (kind != TUpdateKind::ukInsert) f.old_value = old_v;
    // For an insert every field gets a new value, falling back to old_v; a delete never gets one.
    if (kind == TUpdateKind::ukInsert) f.new_value = new_v.value_or(old_v);
    else if (kind == TUpdateKind::ukModify) f.new_value = new_v;
    r.fields.push_back(f);
  };
  field("CODIGO", TFieldType::Integer, Value::Integer(2), std::nullopt);
  // DESCRICAO gets a null new value, so under a modify it counts as changed and shows as an empty
  // cell, while CODIGO and VALOR stay unchanged.
  field("DESCRICAO", TFieldType::String, Value::Text("Lápis"), Value());
  field("VALOR", TFieldType::Float, Value::Float(2.25), std::nullopt);
  // fields[2] is VALOR, the only field that can get a current value, so with a conflict it is the
  // one conflicting field.
  if (conflict) r.fields[2].cur_value = Value::Float(3.5);
  TDeltaField calc;
  calc.name = "TOTAL";
  calc.kind = TFieldKind::Calculated;
  // A calculated field with no values, which the form must leave out of FDataFields.
  r.fields.push_back(calc);
  return r;
}

// Reads row 0 of the grid, the column titles.
std::vector<std::string> Titles(const TReconcileErrorForm& f) {
  std::vector<std::string> out;
  // col_count depends on kind and conflict: 2 to 4 columns in the cases below.
  for (int c = 0; c < f.UpdateData.col_count(); ++c) out.push_back(f.UpdateData.Cell(c, 0));
  return out;
}

std::vector<std::string> RowOf(const TReconcileErrorForm& f, int row) {
  std::vector<std::string> out;
  for (int c = 0; c < f.UpdateData.col_count(); ++c) out.push_back(f.UpdateData.Cell(c, row));
  return out;
}

// A delete shows only the original, an insert the new value, a modify new and original; a conflict
// adds the conflicting-value column and the two extra actions Atualizar and Juntar, and the first
// action is selected each time.
TEST(FrameworkReconcile, ColumnsAndActionsFollowTheKindAndTheConflict) {
  struct Case {
    TUpdateKind kind;
    bool conflict;
    std::vector<std::string> titles;
    std::vector<std::string> actions;
    const char* kind_text;
  } cases[] = {
      {TUpdateKind::ukDelete, false, {"Nome do Campo", "Valor Original"}, {"Pular", "Cancelar", "Corrigir"}, "Exclusão"},
      {TUpdateKind::ukInsert, false, {"Nome do Campo", "Inclusão do Valor"}, {"Pular", "Cancelar", "Corrigir"}, "Inclusão"},
      {TUpdateKind::ukInsert, true, {"Nome do Campo", "Inclusão do Valor", "Valor Conflitante"},
       {"Pular", "Cancelar", "Corrigir", "Atualizar", "Juntar"}, "Inclusão"},
      {TUpdateKind::ukModify, false, {"Nome do Campo", "Alteração do Valor", "Valor Original"},
       {"Pular", "Cancelar", "Corrigir"}, "Alteração"},
      {TUpdateKind::ukModify, true, {"Nome do Campo", "Alteração do Valor", "Valor Conflitante", "Valor Original"},
       {"Pular", "Cancelar", "Corrigir", "Atualizar", "Juntar"}, "Alteração"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind_text) + (c.conflict ? " with conflict" : ""));
    TDeltaRecord r = Record(c.kind, c.conflict);
    TReconcileErrorForm f(&r, c.kind, EReconcileError("ORA-00001: unique constraint violated"));
    EXPECT_EQ(Titles(f), c.titles);
    EXPECT_EQ(f.ActionGroup.items, c.actions);
    EXPECT_EQ(f.ActionGroup.item_index, 0);
    EXPECT_EQ(f.UpdateType.caption, c.kind_text);
    EXPECT_EQ(f.caption, "Erro na Atualização - Main_CDS");
    // Conflicts-only is enabled and checked exactly when a current value exists; changed-only is
    // enabled for every kind but a delete.
    EXPECT_EQ(f.ConflictsOnly.enabled, c.conflict);
    EXPECT_EQ(f.ConflictsOnly.checked, c.conflict);
    EXPECT_EQ(f.ChangedOnly.enabled, c.kind != TUpdateKind::ukDelete);
    EXPECT_EQ(f.FDataFields.size(), 3u);  // the calculated field is left out
    // The row height is the font's text height plus 7.
    EXPECT_EQ(f.UpdateData.default_row_height, f.UpdateData.font.TextHeight() + 7);
  }
}

// An absent value reads "<Inalterado>", a null one an empty string, a float with a comma as
// decimal mark, the binary kinds "(Binary)", ADT and array fields their kind in brackets; quotes
// pass through as typed.
TEST(FrameworkReconcile, ValuesAsTheDialogShowsThem) {
  struct Case {
    std::optional<Value> v;
    TFieldType type;
    const char* text;
  } cases[] = {
      {std::nullopt, TFieldType::String, "<Inalterado>"},
      {Value(), TFieldType::String, ""},
      {Value::Float(1234.5), TFieldType::Float, "1234,5"},
      {Value::DateTime(45292), TFieldType::DateTime, "01/01/2024"},
      {Value::Blob("\x01\x02"), TFieldType::Blob, "(Binary)"},
      {Value::Blob("x"), TFieldType::Graphic, "(Binary)"},
      {Value::Text("x"), TFieldType::TypedBinary, "(Binary)"},
      {Value::Text("x"), TFieldType::ADT, "(ADT)"},
      {Value::Text("x"), TFieldType::Array, "(Array)"},
      {Value::Text("d'água"), TFieldType::String, "d'água"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReconcileValueText(c.v, c.type), c.text);
}

TEST(FrameworkReconcile, TheGridShowsTheValuesOfTheChosenAction) {
  TDeltaRecord r = Record(TUpdateKind::ukModify, true);
  auto f = MakeForm<TReconcileErrorForm>(&r, TUpdateKind::ukModify,
                                         EReconcileError("Record not found or changed by another user", "UPDATE"));
  // The second argument of EReconcileError follows the message after CR LF.
  EXPECT_EQ(f->ErrorMsg.text(), "Record not found or changed by another user\r\nUPDATE");
  ScopedModalScript modal;
  modal.Then<TReconcileErrorForm>([](TReconcileErrorForm& d) {
    // conflicts only: VALOR alone
    EXPECT_EQ(d.UpdateData.row_count(), 2);
    // VALOR has no new value, current 3,5 and original 2,25.
    EXPECT_EQ(RowOf(d, 1), (std::vector<std::string>{"VALOR", "<Inalterado>", "3,5", "2,25"}));
    d.ClickOn(d.ConflictsOnly);
    // Unchecking conflicts-only shows the title row and all three data fields: 4 rows.
    EXPECT_EQ(d.UpdateData.row_count(), 4);
    // DESCRICAO: its null new value is empty, it has no current value so that column reads
    // "<Inalterado>", and its original is Lápis.
    EXPECT_EQ(RowOf(d, 2), (std::vector<std::string>{"DESCRICAO", "", "<Inalterado>", "Lápis"}));
    d.ClickOn(d.ChangedOnly);  // only DESCRICAO has a new value
    EXPECT_EQ(d.UpdateData.row_count(), 2);
    EXPECT_EQ(RowOf(d, 1)[0], "DESCRICAO");
    d.ClickOn(d.ChangedOnly);
    d.UserAction(d.ActionGroup, [&] { d.ActionGroup.Choose(4); });  // Juntar: the current value as original
    EXPECT_EQ(RowOf(d, 3), (std::vector<std::string>{"VALOR", "<Inalterado>", "3,5", "3,5"}));
    d.UserAction(d.ActionGroup, [&] { d.ActionGroup.Choose(1); });  // Cancelar
    // Cancelar shows every new value as unchanged and restores the originals: VALOR back to 2,25
    // after Juntar.
    EXPECT_EQ(RowOf(d, 2)[1], "<Inalterado>");
    EXPECT_EQ(RowOf(d, 3)[3], "2,25");
    EXPECT_FALSE(d.UpdateData.EditCell(1, 2, "Borracha"));  // editing only under Corrigir
    d.ClickOn(d.CancelBtn);
  });
  EXPECT_EQ(f->ShowModal(), ModalResult::Cancel);
}

TEST(FrameworkReconcile, NothingToShowLeavesTheNoRecordsRow) {
  TDeltaRecord r = Record(TUpdateKind::ukDelete, false);
  TReconcileErrorForm f(&r, TUpdateKind::ukDelete, EReconcileError("x"));
  f.ChangedOnly.checked = true;  // a delete has no new values at all
  f.DisplayFieldValues();
  // The checked changed-only box filters nothing for a delete: all three fields still show, 4
  // rows.
  EXPECT_EQ(f.UpdateData.row_count(), 4);
  f.ConflictsOnly.checked = true;
  f.DisplayFieldValues();
  // No field of the delete has a current value, so conflicts-only leaves nothing and the grid
  // shows a placeholder row instead of titles alone.
  EXPECT_EQ(f.UpdateData.row_count(), 2);
  EXPECT_EQ(RowOf(f, 1), (std::vector<std::string>{"<Sem Registros>", ""}));
}

TEST(FrameworkReconcile, EscAbortsAndOkReturnsTheChosenAction) {
  // The three steps are taken in order, one by each HandleReconcileError call below.
  ScopedModalScript modal;
  modal.Then<TReconcileErrorForm>([](TReconcileErrorForm& d) { d.PressKey(vk::Escape); });
  modal.Then<TReconcileErrorForm>([](TReconcileErrorForm& d) {
    d.UserAction(d.ActionGroup, [&] { d.ActionGroup.Choose(1); });
    d.PressKey(vk::Return);  // OK is the default button
  });
  modal.Then<TReconcileErrorForm>([](TReconcileErrorForm& d) { d.ClickOn(d.OKBtn); });
  TDeltaRecord r = Record(TUpdateKind::ukModify, true);
  // Escape gives raAbort; Cancelar at index 1 confirmed with Enter gives raCancel; OK with the
  // first action, Pular, still selected gives raSkip.
  EXPECT_EQ(HandleReconcileError(r, TUpdateKind::ukModify, EReconcileError("x")), TReconcileAction::raAbort);
  EXPECT_EQ(HandleReconcileError(r, TUpdateKind::ukModify, EReconcileError("x")), TReconcileAction::raCancel);
  EXPECT_EQ(HandleReconcileError(r, TUpdateKind::ukModify, EReconcileError("x")), TReconcileAction::raSkip);
}

// A list screen whose change the database refuses: DESCRICAO may not be null.
class FrameworkReconcileScreen : public ::testing::Test {
 protected:
  // Each test starts with one pending change in Main_CDS: record 1 gets a null DESCRICAO, which
  // the database refuses, and VALOR 1.
  FrameworkReconcileScreen() {
    s_.database().owner().ExecuteScript(cobranca::testing::ReadFixture("framework_tables.sql"));
    f_ = MakeForm<TCF_EntryGrid7>();
    f_->Main_QRY.SetSQLText("SELECT CODIGO, DESCRICAO, VALOR FROM KORAX.ITEM_TESTE ORDER BY CODIGO");
    // SetFlagKey runs after each open, once the fields exist, to mark CODIGO as the key.
    f_->Main_QRY.AfterOpen = [](TDataSet& ds) { TCF_Global_Form7::SetFlagKey(ds, {"CODIGO"}); };
    f_->Show();
    f_->Main_CDS.Edit();
    f_->Main_CDS.FieldByName("DESCRICAO").Clear();
    f_->Main_CDS.FieldByName("VALOR").SetAsFloat(1);
    f_->Main_CDS.Post();
  }
  // Stored reads a column of record 1 through its own query, so it sees what the database holds
  // rather than what Main_CDS shows.
  Value Stored(const char* column) {
    db::Query q(s_.conn(), std::string("SELECT ") + column + " FROM KORAX.ITEM_TESTE WHERE CODIGO = 1");
    q.Open();
    return q.Fields(0).value();
  }
  cobranca::testing::TestSession s_;
  ScopedModalScript modal_;
  std::unique_ptr<TCF_EntryGrid7> f_;
};

TEST_F(FrameworkReconcileScreen, ATypedCorrectionIsWhatGetsApplied) {
  modal_.Then<TReconcileErrorForm>([](TReconcileErrorForm& d) {
    // A modify with no current value: no conflicting column.
    EXPECT_EQ(Titles(d), (std::vector<std::string>{"Nome do Campo", "Alteração do Valor", "Valor Original"}));
    EXPECT_NE(d.ErrorMsg.text().find("NOT NULL"), std::string::npos);
    // Under Corrigir, row 2 is DESCRICAO and only column 1, the new value, accepts typing.
    d.UserAction(d.ActionGroup, [&] { d.ActionGroup.Choose(2); });  // Corrigir
    ASSERT_EQ(RowOf(d, 2)[0], "DESCRICAO");
    EXPECT_FALSE(d.UpdateData.EditCell(2, 2, "x"));  // only the new values can be typed
    EXPECT_TRUE(d.UpdateData.EditCell(1, 2, "Caneta corrigida"));
    EXPECT_EQ(RowOf(d, 2)[1], "Caneta corrigida");
    d.ClickOn(d.OKBtn);
  });
  // The typed value replaces the refused one and the change is sent again: ApplyUpdates returns 0,
  // the database holds the correction and VALOR 1, and Main_CDS shows it with no change left
  // pending.
  EXPECT_EQ(f_->Main_CDS.ApplyUpdates(0), 0);
  EXPECT_EQ(Stored("DESCRICAO").AsString(), "Caneta corrigida");
  EXPECT_EQ(Stored("VALOR").AsFloat(), 1);
  EXPECT_EQ(f_->Main_CDS.FieldByName("DESCRICAO").AsString(), "Caneta corrigida");
  EXPECT_EQ(f_->Main_CDS.ChangeCount(), 0);
}

TEST_F(FrameworkReconcileScreen, EscAbortsTheWholeApply) {
  // Escape aborts: ApplyUpdates returns 1, both stored columns keep their earlier values and the
  // change stays pending.
  modal_.Then<TReconcileErrorForm>([](TReconcileErrorForm& d) { d.PressKey(vk::Escape); });
  EXPECT_EQ(f_->Main_CDS.ApplyUpdates(0), 1);
  EXPECT_EQ(Stored("DESCRICAO").AsString(), "Caneta azul");
  EXPECT_EQ(Stored("VALOR").AsFloat(), 1234.5);
  EXPECT_EQ(f_->Main_CDS.ChangeCount(), 1);
}

}  // namespace
}  // namespace cobranca::framework
