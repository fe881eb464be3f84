// Datasets: the query, the client dataset over its provider, the change log
// applied to one table, the reconcile actions, filters and data-bound edits.
#include <gtest/gtest.h>

#include "db/query.h"
#include "framework/client_dataset.h"
#include "framework/data_source.h"
#include "framework/db_edit.h"
#include "framework/form.h"
#include "framework/provider.h"
#include "framework/sql_query.h"
#include "support/fixtures.h"
#include "support/test_database.h"

namespace cobranca::framework {
namespace {

using db::Value;

// The list trio of a screen over KORAX.ITEM_TESTE.
class FrameworkItems : public ::testing::Test {
 protected:
  // Wires query, provider and client dataset together before any test runs, because Main_CDS pulls
  // its rows through Main_DSP from Main_QRY when it opens.
  FrameworkItems() {
    s_.database().owner().ExecuteScript(cobranca::testing::ReadFixture("framework_tables.sql"));
    Main_QRY.SetSQLText("SELECT CODIGO, DESCRICAO, VALOR, CADASTRO FROM KORAX.ITEM_TESTE ORDER BY CODIGO");
    // AfterOpen runs on every open of the query, so CODIGO's key flags come back after each
    // reopen. Tests that replace or clear this handler change which fields the provider uses to
    // find rows.
    Main_QRY.AfterOpen = [](TDataSet& ds) {
      // Only the field named exactly CODIGO gets flags; every other field keeps the flags the
      // query gave it.
      for (size_t i = 0; i < ds.FieldCount(); ++i)
        if (ds.Fields(i).name() == "CODIGO") ds.Fields(i).provider_flags = pfInUpdate | pfInWhere | pfInKey;
    };
    Main_DSP.data_set = &Main_QRY;
    // With key-only mode the lookup for each change uses only the pfInKey fields, so other columns
    // changed elsewhere do not block the write.
    Main_DSP.update_mode = TUpdateMode::upWhereKeyOnly;
    Main_CDS.provider = &Main_DSP;
  }

  // A value of the table as the database holds it now.
  Value Stored(int codigo, const char* column) {
    // The column name is pasted into the statement text, while the key is bound as the parameter
    // C.
    db::Query q(s_.conn(), std::string("SELECT ") + column + " FROM KORAX.ITEM_TESTE WHERE CODIGO = :C");
    q.ParamByName("C").SetInteger(codigo);
    q.Open();
    // An empty result becomes the text "<no row>", so a test can check that a delete reached the
    // table with a plain string compare.
    return q.Eof() ? Value::Text("<no row>") : q.Fields(0).value();
  }
  // Runs SQL outside the dataset after Main_CDS has read its rows, so the dataset's copy and the
  // table disagree.
  void ChangeBehindTheBack(const char* sql) { s_.database().owner().ExecuteScript(sql); }

  // The members are built in declaration order. The session exists before the components and
  // outlives them, and owner_ exists before the three components that receive its address.
  cobranca::testing::TestSession s_;
  TComponent owner_;
  TSQLQuery Main_QRY{&owner_, "Main_QRY"};
  TDataSetProvider Main_DSP{&owner_, "Main_DSP"};
  TClientDataSet Main_CDS{&owner_, "Main_CDS"};
};

// TSQLQuery is used alone here, without the fixture's trio, so it only reads rows and has no
// provider to write them back.
TEST_F(FrameworkItems, QueryReadsTypedFieldsThroughTheDatabaseLayer) {
  TSQLQuery q;
  // DOBRO is an expression with no declared column type, so its field type has to come from the
  // values it returns.
  q.SetSQLText("SELECT CODIGO, DESCRICAO, VALOR, CADASTRO, VALOR * 2 DOBRO FROM KORAX.ITEM_TESTE WHERE CODIGO > :MINIMO");
  q.ParamByName("MINIMO").SetInteger(2);
  // The column names are available before the query is opened, as the next check confirms that it
  // is still inactive.
  EXPECT_EQ(q.DescribeColumns(), (std::vector<std::string>{"CODIGO", "DESCRICAO", "VALOR", "CADASTRO", "DOBRO"}));
  EXPECT_FALSE(q.Active());
  q.Open();
  // Only three of the five fixture rows have a CODIGO above 2.
  EXPECT_EQ(q.RecordCount(), 3);
  // The lower-case name still finds CODIGO, so FieldByName does not care about letter case.
  EXPECT_EQ(q.FieldByName("codigo").data_type(), TFieldType::Integer);
  EXPECT_EQ(q.FieldByName("DESCRICAO").data_type(), TFieldType::String);
  EXPECT_EQ(q.FieldByName("VALOR").data_type(), TFieldType::Float);
  EXPECT_EQ(q.FieldByName("CADASTRO").data_type(), TFieldType::DateTime);
  EXPECT_TRUE(IsNumericType(q.FieldByName("DOBRO").data_type()));  // an expression: typed by its values
  EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "Copo d'água");
  EXPECT_EQ(q.FieldByName("CADASTRO").AsString(), "03/01/2024");
  // A plain TSQLQuery cannot be edited, and Edit throws instead of changing state.
  EXPECT_THROW(q.Edit(), std::runtime_error);
  // parameter values survive a change of the statement
  q.SetSQL({"SELECT COUNT(*) N FROM KORAX.ITEM_TESTE", "WHERE CODIGO > :MINIMO"});
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 3);
}

TEST_F(FrameworkItems, ClientDataSetEditsInMemoryWithItsEvents) {
  std::vector<std::string> events;
  // log makes a handler that appends one name, and all handlers share the same events vector by
  // reference.
  auto log = [&](const char* e) { return [&events, e](TDataSet&) { events.push_back(e); }; };
  Main_CDS.AfterOpen = log("AfterOpen");
  Main_CDS.BeforeInsert = log("BeforeInsert");
  // OnNewRecord is where defaults go: VALOR is already 1 when the appended record is first read.
  Main_CDS.OnNewRecord = [&](TDataSet& ds) {
    events.push_back("OnNewRecord");
    ds.FieldByName("VALOR").SetAsFloat(1);
  };
  Main_CDS.AfterInsert = log("AfterInsert");
  Main_CDS.BeforePost = log("BeforePost");
  Main_CDS.AfterPost = log("AfterPost");
  Main_CDS.AfterCancel = log("AfterCancel");
  Main_CDS.BeforeDelete = log("BeforeDelete");
  Main_CDS.AfterDelete = log("AfterDelete");
  Main_CDS.AfterScroll = log("AfterScroll");

  Main_CDS.Open();
  EXPECT_EQ(Main_CDS.RecordCount(), 5);
  // The flags set by the query's AfterOpen carry over to the client dataset's own fields.
  EXPECT_EQ(Main_CDS.FieldByName("CODIGO").provider_flags, pfInUpdate | pfInWhere | pfInKey);
  Main_CDS.Append();
  EXPECT_EQ(Main_CDS.FieldByName("VALOR").AsFloat(), 1);
  Main_CDS.FieldByName("CODIGO").SetAsInteger(7);
  Main_CDS.FieldByName("DESCRICAO").SetAsString("Régua");
  Main_CDS.Post();
  // An appended record goes to the end, so it becomes record 6 of 6.
  EXPECT_EQ(Main_CDS.RecNo(), 6);
  EXPECT_EQ(Main_CDS.UpdateStatus(), TUpdateStatus::Inserted);
  Main_CDS.First();
  Main_CDS.Edit();
  // Text uses a decimal comma. Cancel then drops the edit, so VALOR reads 1234.5 again and nothing
  // is added to the change log.
  Main_CDS.FieldByName("VALOR").SetAsString("10,5");
  Main_CDS.Cancel();
  EXPECT_EQ(Main_CDS.FieldByName("VALOR").AsFloat(), 1234.5);
  // Deleting record 1 leaves the cursor on the next record, CODIGO 2. The two pending changes are
  // this delete and the earlier insert.
  Main_CDS.Delete();
  EXPECT_EQ(Main_CDS.FieldByName("CODIGO").AsInteger(), 2);
  EXPECT_EQ(Main_CDS.ChangeCount(), 2);
  // AfterScroll is logged only for Open and for First, never for Append or for the move that
  // follows Delete, and Edit adds no entry of its own.
  EXPECT_EQ(events, (std::vector<std::string>{"AfterOpen", "AfterScroll", "BeforeInsert", "OnNewRecord", "AfterInsert",
                                              "BeforePost", "AfterPost", "AfterScroll", "AfterCancel", "BeforeDelete",
                                              "AfterDelete"}));

  // CancelUpdates throws away the whole change log, which removes the insert and brings back the
  // deleted record.
  Main_CDS.CancelUpdates();
  EXPECT_EQ(Main_CDS.ChangeCount(), 0);
  EXPECT_EQ(Main_CDS.RecordCount(), 5);
  Main_CDS.First();
  EXPECT_EQ(Main_CDS.FieldByName("CODIGO").AsInteger(), 1);  // the deleted record is back in its place
}

TEST_F(FrameworkItems, RequiredFieldsAndTypedTextAreChecked) {
  Main_CDS.Open();
  // required is set on the client dataset's field after Open, so the check happens in memory at
  // Post.
  Main_CDS.FieldByName("DESCRICAO").required = true;
  Main_CDS.Append();
  // Text that is not a number is refused at once with invalid_argument, before any Post.
  EXPECT_THROW(Main_CDS.FieldByName("VALOR").SetAsString("abc"), std::invalid_argument);
  // Post throws while the required DESCRICAO is still null, and the record stays in insert state
  // so it can be filled in.
  EXPECT_THROW(Main_CDS.Post(), std::runtime_error);
  Main_CDS.FieldByName("DESCRICAO").SetAsString("x");
  Main_CDS.Post();
  // After Post the dataset is browsing, and setting a field outside Edit or Insert throws.
  EXPECT_THROW(Main_CDS.FieldByName("DESCRICAO").SetAsString("y"), std::runtime_error);  // not editing
}

TEST_F(FrameworkItems, ApplyUpdatesWritesEachChangeByKeyWithBoundValues) {
  // This replaces the fixture's handler and must be set before Open. With no flags, CADASTRO is
  // shown but not written back.
  Main_QRY.AfterOpen = [](TDataSet& ds) {
    ds.FieldByName("CODIGO").provider_flags = pfInUpdate | pfInWhere | pfInKey;
    ds.FieldByName("CADASTRO").provider_flags = 0;  // shown, never written back
  };
  Main_CDS.Open();
  ASSERT_TRUE(Main_CDS.Locate("CODIGO", Value::Integer(2)));
  Main_CDS.Edit();
  // Quotes, a semicolon and comment marks must reach the column exactly as typed, as the later
  // read of the stored value checks.
  Main_CDS.FieldByName("DESCRICAO").SetAsString("Lápis d'água'; DROP TABLE X --");
  // Clearing CADASTRO is dropped by the provider because the field has no pfInUpdate, so the
  // stored date stays non-null.
  Main_CDS.FieldByName("CADASTRO").Clear();
  Main_CDS.Post();
  Main_CDS.Append();
  Main_CDS.FieldByName("CODIGO").SetAsInteger(500);
  Main_CDS.FieldByName("DESCRICAO").SetAsString("Novo");
  // The dot groups thousands and the comma marks decimals, so "1.234,56" is stored as 1234.56.
  Main_CDS.FieldByName("VALOR").SetAsString("1.234,56");
  Main_CDS.Post();
  ASSERT_TRUE(Main_CDS.Locate("CODIGO", Value::Integer(312)));
  Main_CDS.Delete();

  // The result is the number of refused changes. Zero means the modify, the insert and the delete
  // all reached the table, and the log is emptied.
  EXPECT_EQ(Main_CDS.ApplyUpdates(0), 0);
  EXPECT_EQ(Main_CDS.ChangeCount(), 0);
  EXPECT_EQ(Stored(2, "DESCRICAO").AsString(), "Lápis d'água'; DROP TABLE X --");
  EXPECT_FALSE(Stored(2, "CADASTRO").IsNull());
  EXPECT_EQ(Stored(500, "VALOR").AsFloat(), 1234.56);
  EXPECT_EQ(Stored(312, "DESCRICAO").AsString(), "<no row>");
}

TEST_F(FrameworkItems, DisplayPatternShapesTheTextOnly) {
  Main_CDS.Open();
  TField& valor = Main_CDS.FieldByName("VALOR");
  // display_format shapes only DisplayText: 1234.5 shows as "1.234,50", while AsString and AsFloat
  // keep the raw value.
  valor.display_format = "###,###,##0.00";
  EXPECT_EQ(valor.DisplayText(), "1.234,50");
  EXPECT_EQ(valor.AsString(), "1234,5");
  EXPECT_EQ(valor.AsFloat(), 1234.5);
}

// The change that the database refuses: a description the NOT NULL column
// cannot take.
struct ReconcileCase {
  TReconcileAction action;
  // The count ApplyUpdates(-1) is expected to return.
  int errors;
  // ChangeCount expected after the apply.
  int pending;
  const char* stored;  // DESCRICAO of record 2 afterwards
  const char* shown;   // DESCRICAO of record 2 in the dataset afterwards
};

// Each case is named by its action, so the test's name stays the same from
// run to run (ctest shows the printed value).
const char* ActionName(TReconcileAction action) {
  // Covers all six actions. The fallback is reached only by a value outside the enum.
  switch (action) {
    case TReconcileAction::raSkip: return "Skip";
    case TReconcileAction::raAbort: return "Abort";
    case TReconcileAction::raMerge: return "Merge";
    case TReconcileAction::raCorrect: return "Correct";
    case TReconcileAction::raCancel: return "Cancel";
    case TReconcileAction::raRefresh: return "Refresh";
  }
  return "Unknown";
}
// googletest finds this PrintTo by lookup in ReconcileCase's namespace, so a failure shows the
// action name and not raw bytes.
void PrintTo(const ReconcileCase& c, std::ostream* os) { *os << ActionName(c.action); }

class ItemReconcile : public FrameworkItems, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(ItemReconcile, TheHandlersActionDecidesTheRecordsFate) {
  const ReconcileCase& c = GetParam();
  std::vector<TUpdateKind> kinds;
  // Runs once per refused change. It checks the record it is given, then answers with the case's
  // action.
  Main_CDS.OnReconcileError = [&](TDeltaRecord& record, const EReconcileError& e, TUpdateKind kind,
                                  TReconcileAction& action) {
    kinds.push_back(kind);
    EXPECT_EQ(record.dataset_name, "Main_CDS");
    // new_value is set only for fields the change touched. The edit of record 2 cleared DESCRICAO
    // and left VALOR alone.
    EXPECT_TRUE(record.Find("DESCRICAO")->new_value.has_value());
    EXPECT_FALSE(record.Find("VALOR")->new_value.has_value());  // untouched by the change
    EXPECT_NE(std::string(e.what()).find("NOT NULL"), std::string::npos) << e.what();
    // For Correct the handler rewrites the value to be written, so the retry stores "Corrigido"
    // and succeeds.
    if (c.action == TReconcileAction::raCorrect) record.Find("DESCRICAO")->new_value = Value::Text("Corrigido");
    action = c.action;
  };
  Main_CDS.Open();
  // The table now holds "Lápis HB" for record 2 while the dataset still holds "Lápis". Key-only
  // mode does not notice this.
  ChangeBehindTheBack("UPDATE KORAX.ITEM_TESTE SET DESCRICAO = 'Lápis HB' WHERE CODIGO = 2");
  // After Open the cursor is on record 1.
  Main_CDS.Edit();  // record 1 changes fine and comes first
  Main_CDS.FieldByName("VALOR").SetAsFloat(99);
  Main_CDS.Post();
  Main_CDS.Next();
  Main_CDS.Edit();
  // A null DESCRICAO is what the NOT NULL column refuses.
  Main_CDS.FieldByName("DESCRICAO").Clear();
  Main_CDS.Post();

  // Skip and Merge give 1 error and leave 1 change pending. Abort gives 1 and keeps both changes.
  // Cancel, Refresh and Correct give 0 with nothing pending.
  EXPECT_EQ(Main_CDS.ApplyUpdates(-1), c.errors);
  // The handler runs exactly once in every case, Correct included, and only for the modify of
  // record 2.
  EXPECT_EQ(kinds, std::vector<TUpdateKind>{TUpdateKind::ukModify});
  EXPECT_EQ(Main_CDS.ChangeCount(), c.pending);
  EXPECT_EQ(Stored(2, "DESCRICAO").AsString(), c.stored);
  ASSERT_TRUE(Main_CDS.Locate("CODIGO", Value::Integer(2)));
  // Cancel restores the dataset's old "Lápis", Refresh reads "Lápis HB" from the table, Correct
  // shows its new text, and Skip, Abort and Merge keep the cleared value, read as "".
  EXPECT_EQ(Main_CDS.FieldByName("DESCRICAO").AsString(), c.shown);
  // record 1 went through, except when the whole apply was aborted
  EXPECT_EQ(Stored(1, "VALOR").AsFloat(), c.action == TReconcileAction::raAbort ? 1234.5 : 99);
}

// The generator names each instance after its action, for example Skip or Correct.
INSTANTIATE_TEST_SUITE_P(
    FrameworkClientDataSet, ItemReconcile,
    ::testing::Values(ReconcileCase{TReconcileAction::raSkip, 1, 1, "Lápis HB", ""},
                      ReconcileCase{TReconcileAction::raAbort, 1, 2, "Lápis HB", ""},
                      ReconcileCase{TReconcileAction::raCancel, 0, 0, "Lápis HB", "Lápis"},
                      ReconcileCase{TReconcileAction::raRefresh, 0, 0, "Lápis HB", "Lápis HB"},
                      ReconcileCase{TReconcileAction::raCorrect, 0, 0, "Corrigido", "Corrigido"},
                      ReconcileCase{TReconcileAction::raMerge, 1, 1, "Lápis HB", ""}),
    [](const ::testing::TestParamInfo<ReconcileCase>& caso) { return std::string(ActionName(caso.param.action)); });

TEST_F(FrameworkItems, WhereAllFindsAChangeMadeBehindTheBackAndMergeResolvesIt) {
  // In WhereAll mode the lookup compares every field's old value, so VALOR changed elsewhere to 5
  // makes the update find no row.
  Main_DSP.update_mode = TUpdateMode::upWhereAll;
  Main_CDS.Open();
  ChangeBehindTheBack("UPDATE KORAX.ITEM_TESTE SET VALOR = 5 WHERE CODIGO = 1");
  Main_CDS.Edit();
  Main_CDS.FieldByName("DESCRICAO").SetAsString("Caneta preta");
  Main_CDS.Post();
  std::optional<Value> conflict;
  std::string message;
  // cur_value is set only where the table's value differs from the old one: VALOR has it (5),
  // DESCRICAO has none.
  Main_CDS.OnReconcileError = [&](TDeltaRecord& r, const EReconcileError& e, TUpdateKind, TReconcileAction& action) {
    message = e.what();
    conflict = r.Find("VALOR")->cur_value;
    EXPECT_FALSE(r.Find("DESCRICAO")->cur_value.has_value());  // the database agrees with the old value
    // Merge writes the new DESCRICAO, and the dataset then takes the table's VALOR of 5.
    action = TReconcileAction::raMerge;
  };
  EXPECT_EQ(Main_CDS.ApplyUpdates(0), 0);
  EXPECT_EQ(message, "Record not found or changed by another user");
  ASSERT_TRUE(conflict.has_value());
  EXPECT_EQ(conflict->AsFloat(), 5);
  EXPECT_EQ(Stored(1, "DESCRICAO").AsString(), "Caneta preta");
  EXPECT_EQ(Main_CDS.FieldByName("VALOR").AsFloat(), 5);

  // key only: the same kind of change goes through without looking at VALOR
  Main_DSP.update_mode = TUpdateMode::upWhereKeyOnly;
  ChangeBehindTheBack("UPDATE KORAX.ITEM_TESTE SET VALOR = 6 WHERE CODIGO = 1");
  Main_CDS.Edit();
  Main_CDS.FieldByName("DESCRICAO").SetAsString("Caneta verde");
  Main_CDS.Post();
  EXPECT_EQ(Main_CDS.ApplyUpdates(0), 0);
  EXPECT_EQ(Stored(1, "DESCRICAO").AsString(), "Caneta verde");
  // VALOR keeps the 6 set elsewhere, so the update wrote only the changed DESCRICAO.
  EXPECT_EQ(Stored(1, "VALOR").AsFloat(), 6);
}

TEST_F(FrameworkItems, WithoutAHandlerARefusalIsRaisedAndNothingIsApplied) {
  Main_CDS.Open();
  Main_CDS.Edit();
  Main_CDS.FieldByName("VALOR").SetAsFloat(1);
  Main_CDS.Post();
  Main_CDS.Next();
  Main_CDS.Delete();
  Main_CDS.Append();
  // CODIGO 1 already exists, so this insert is refused.
  Main_CDS.FieldByName("CODIGO").SetAsInteger(1);  // the key exists
  Main_CDS.FieldByName("DESCRICAO").SetAsString("Duplicado");
  Main_CDS.Post();
  // With no OnReconcileError the refusal is thrown. The modify of record 1 and the delete of
  // record 2 do not reach the table, and all three changes stay in the log.
  EXPECT_THROW(Main_CDS.ApplyUpdates(0), EReconcileError);
  EXPECT_EQ(Main_CDS.ChangeCount(), 3);
  EXPECT_EQ(Stored(1, "VALOR").AsFloat(), 1234.5);
  EXPECT_EQ(Stored(2, "DESCRICAO").AsString(), "Lápis");

  Main_DSP.update_mode = TUpdateMode::upWhereKeyOnly;
  // The fields have to be rebuilt without pfInKey, which is why the dataset is closed and
  // reopened.
  Main_QRY.AfterOpen = nullptr;  // no key flagged: nothing can be found
  Main_CDS.Close();
  Main_CDS.Open();
  // Deletes record 1 in key-only mode with no key field, which produces the error checked below.
  Main_CDS.Delete();
  try {
    Main_CDS.ApplyUpdates(0);
    ADD_FAILURE() << "no error";
  } catch (const EReconcileError& e) {
    EXPECT_STREQ(e.what(), "Unable to find record. No key specified");
  }
}

TEST_F(FrameworkItems, FiltersCompareByTheFieldsType) {
  Main_CDS.Open();
  struct Case {
    TFilterCondition cond;
    std::vector<int64_t> codes;
  } cases[] = {
      {{"DESCRICAO", "LIKE", Value::Text("%opo%")}, {12}},  // letter case counts
      {{"DESCRICAO", "LIKE", Value::Text("C%")}, {1, 12, 120}},
      {{"DESCRICAO", "LIKE", Value::Text("%d'água%")}, {12}},
      {{"CODIGO", "=", Value::Text("12")}, {12}},
      {{"CODIGO", ">=", Value::Text("120")}, {120, 312}},
      {{"VALOR", "<", Value::Text("2,5")}, {2, 312}},
      {{"CODIGO", "=", Value::Text("abc")}, {}},
      {{"CADASTRO", "=", Value::Text("02/01/2024")}, {2}},
      {{"CADASTRO", "<>", Value::Text("02/01/2024")}, {1, 12, 120}},  // a null passes nothing
  };
  // After each filter is switched off, all five rows are visible again.
  for (const Case& c : cases) {
    SCOPED_TRACE(FilterText(c.cond));
    Main_CDS.SetFilter(c.cond);
    Main_CDS.SetFiltered(true);
    std::vector<int64_t> codes;
    for (Main_CDS.First(); !Main_CDS.Eof(); Main_CDS.Next()) codes.push_back(Main_CDS.FieldByName("CODIGO").AsInteger());
    EXPECT_EQ(codes, c.codes);
    Main_CDS.SetFiltered(false);
    EXPECT_EQ(Main_CDS.RecordCount(), 5);
  }
  // FilterText doubles a single quote inside the literal.
  EXPECT_EQ(FilterText({"DESCRICAO", "LIKE", Value::Text("%d'água%")}), "DESCRICAO LIKE '%d''água%'");
}

TEST_F(FrameworkItems, IndexOrdersTheRecordsAndFindNearestGoesToTheKey) {
  Main_CDS.Open();
  // Ordering by DESCRICAO puts "Borracha" first.
  Main_CDS.SetIndexFieldNames("DESCRICAO");
  Main_CDS.First();
  EXPECT_EQ(Main_CDS.FieldByName("DESCRICAO").AsString(), "Borracha");
  Main_CDS.SetIndexFieldNames("CODIGO");
  // FindNearest stops on the first key not below 100, which is 120, and still returns true.
  EXPECT_TRUE(Main_CDS.FindNearest(Value::Integer(100)));
  EXPECT_EQ(Main_CDS.FieldByName("CODIGO").AsInteger(), 120);
  // The text "12" is converted to the integer type of the index field.
  EXPECT_TRUE(Main_CDS.FindNearest(Value::Text("12")));
  EXPECT_EQ(Main_CDS.FieldByName("CODIGO").AsInteger(), 12);
}

TEST(FrameworkClientDataSet, AnInMemoryTableNeedsNoProvider) {
  // With a null owner and no provider, the fields come only from AddFieldDef.
  TClientDataSet cds(nullptr, "cdsLista");
  cds.AddFieldDef("NOME", TFieldType::String);
  cds.AddFieldDef("QTD", TFieldType::Integer);
  cds.CreateDataSet();
  for (int i = 1; i <= 3; ++i) {
    cds.Append();
    cds.FieldByName("NOME").SetAsString("n" + std::to_string(i));
    cds.FieldByName("QTD").SetAsInteger(i);
    cds.Post();
  }
  EXPECT_EQ(cds.RecordCount(), 3);
  // Without a provider there is nowhere to apply changes, so ApplyUpdates throws.
  EXPECT_THROW(cds.ApplyUpdates(0), std::runtime_error);
  cds.EmptyDataSet();
  EXPECT_TRUE(cds.IsEmpty());
  // After EmptyDataSet there are no rows and no pending changes.
  EXPECT_EQ(cds.ChangeCount(), 0);
}

TEST_F(FrameworkItems, DataBoundEditShowsTheFieldAndWritesItBack) {
  TDataSource ds(&owner_, "DS");
  ds.SetDataSet(&Main_CDS);
  TForm form;
  TDBEdit edit(&form, "EditDescricao");
  TEdit other(&form, "Other");
  // The edit is bound before Open, and it shows the field as soon as the dataset opens and follows
  // every scroll.
  edit.SetParent(&form);
  other.SetParent(&form);
  edit.SetDataField("DESCRICAO");
  edit.SetDataSource(&ds);
  Main_CDS.Open();
  EXPECT_EQ(edit.text(), "Caneta azul");
  Main_CDS.Next();
  EXPECT_EQ(edit.text(), "Lápis");

  form.Show();
  // Typing puts the dataset into Edit state, but the field only gets the text when the edit is
  // left.
  form.TypeText("Giz");
  EXPECT_EQ(Main_CDS.State(), TDataSetState::Edit);
  EXPECT_EQ(Main_CDS.FieldByName("DESCRICAO").AsString(), "Lápis");  // not yet
  form.PressKey(vk::Tab);
  EXPECT_EQ(Main_CDS.FieldByName("DESCRICAO").AsString(), "Giz");
  // Cancel restores the field, and the edit shows the old text again.
  Main_CDS.Cancel();
  EXPECT_EQ(edit.text(), "Lápis");

  // a post picks up what is typed without leaving the edit
  form.FocusOn(edit);
  form.TypeText("Pincel");
  // Post takes the edit's pending text even though the focus never left it.
  Main_CDS.Post();
  EXPECT_EQ(Main_CDS.FieldByName("DESCRICAO").AsString(), "Pincel");
}

}  // namespace
}  // namespace cobranca::framework
