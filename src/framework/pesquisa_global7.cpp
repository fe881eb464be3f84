/*
 * Runs the look-up dialog whose grid shows every column except ROWID and always searches on the
 * server. The grid reads through dsMain, cdsMain and dspMain from query. Open wraps the caller's
 * statement, fills the column list, shows the dialog modally and returns one field of the
 * confirmed row.
 */
#include "framework/pesquisa_global7.h"

#include <algorithm>

#include "db/sql_tokens.h"
#include "framework/application.h"

namespace cobranca::framework {

std::unique_ptr<TF_PesquisaGlobal7> F_PesquisaGlobal7;

void CreatePesquisaGlobal7() { F_PesquisaGlobal7 = MakeForm<TF_PesquisaGlobal7>(&Application()); }

void FreePesquisaGlobal7() {
  // The global is cleared before the form is destroyed, so it is already null while the destructor
  // runs.
  std::unique_ptr<TF_PesquisaGlobal7> form = std::move(F_PesquisaGlobal7);
  form.reset();
}

TF_PesquisaGlobal7::TF_PesquisaGlobal7(TComponent* owner, std::string component_name)
    : TF_PesquisaBase(owner, std::move(component_name)) {
  caption = "Pesquisa ";
  DBGrid1.SetParent(this);
  DBGrid1.align = TAlign::Client;
  DBGrid1.read_only = true;
  DBGrid1.SetDataSource(&dsMain);
  DBGrid1.OnTitleClick = [this](TColumn& column) { DBGrid1TitleClick(column); };
  DBGrid1.OnDblClick = [this] { B_OK.Click(); };
  dspMain.data_set = &query;
  cdsMain.provider = &dspMain;
  cdsMain.AfterOpen = [this](TDataSet&) { cdsMainAfterOpen(); };
  dsMain.SetDataSet(&cdsMain);
}

db::Value TF_PesquisaGlobal7::Open(const std::string& SQL, int result_field, int DefaultField, int DefaultOperator,
                                   pgStyle Style, const std::string& OrderField,
                                   const std::vector<TPesquisaParam>& params) {
  cdsMain.Close();
  ResultField = result_field;
  query.SetSQL(Wrapped(SQL, OrderField));
  BindParams(query, params);
  {
    HourGlass wait;
    cdsMain.Open();
  }
  ComboBox1.items.clear();
  for (size_t i = 0; i < cdsMain.FieldCount(); ++i)
    if (db::UpperAscii(cdsMain.Fields(i).name()) != "ROWID") ComboBox1.items.push_back(cdsMain.Fields(i).name());
  // Example: a DefaultField of 0 gives -1, no column chosen; a value past the end picks the last
  // column.
  ComboBox1.item_index = std::clamp(DefaultField - 1, -1, static_cast<int>(ComboBox1.items.size()) - 1);
  ComboBox2.item_index = std::clamp(DefaultOperator - 1, -1, static_cast<int>(ComboBox2.items.size()) - 1);
  SetStyle(Style);
  Word_Search.SetText("");
  B_Localiza.enabled = false;

  db::Value result;
  // Closes cdsMain whenever Open leaves, by return or by exception, after the result has been
  // read.
  struct CloseAfter {
    TClientDataSet& data;
    ~CloseAfter() { data.Close(); }
  } close_after{cdsMain};
  // ResultField counts the dataset's fields from 1 and includes ROWID. An out-of-range value, an
  // empty result or a cancel returns a null value.
  if (ShowModal() == ModalResult::Ok && !cdsMain.IsEmpty() && ResultField >= 1 &&
      ResultField <= static_cast<int>(cdsMain.FieldCount()))
    result = cdsMain.Fields(static_cast<size_t>(ResultField - 1)).value();
  return result;
}

void TF_PesquisaGlobal7::B_LocalizaClick() {
  RunServerSearch(query, cdsMain);
  // Exactly one match confirms the dialog at once, and several go to the first row. With none the
  // dialog stays open.
  if (cdsMain.RecordCount() == 1) B_OK.Click();
  else if (cdsMain.RecordCount() > 1) cdsMain.First();
}

void TF_PesquisaGlobal7::cdsMainAfterOpen() {
  // Runs on every open, so ROWID stays hidden after each search or re-sort.
  for (TColumn& c : DBGrid1.columns)
    if (db::UpperAscii(c.field_name) == "ROWID") c.visible = false;
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(const TColumn& column) {
  // Each title click replaces the whole ordering, including the OrderField given to Open.
  ReplaceOrderBy(query, cdsMain, QuotedColumn(column.field_name));
}

}  // namespace cobranca::framework
