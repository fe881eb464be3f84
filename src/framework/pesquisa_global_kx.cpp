/*
 * Runs the look-up dialog whose grid captions come from the double-quoted aliases in the caller's
 * statement. Open splits the aliases into Campos and strips them from Select. With PacketRecord
 * -1, AllRows holds: the dialog opens the unaliased statement, fetches all rows and filters in
 * memory on each keystroke. Otherwise it opens the wrapped statement with markers, and searching
 * and sorting rebuild it on the server. FormShow relies on Campos as Open left it, and OnClose
 * empties it.
 */
#include "framework/pesquisa_global_kx.h"

#include <algorithm>

#include "db/sql_tokens.h"
#include "framework/application.h"

namespace cobranca::framework {

namespace {

std::string Joined(const std::vector<std::string>& list) {
  std::string out;
  // Each entry is followed by "\r\n", including the last one.
  for (const std::string& s : list) out += s + "\r\n";
  return out;
}

void RemoveAll(std::string& text, const std::string& what) {
  // An empty pattern would be found at every position forever, so it is refused.
  if (what.empty()) return;
  // The search resumes at the same index, because erasing moves the following text onto it.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

}  // namespace

TF_PesquisaGlobal_kx::TF_PesquisaGlobal_kx(TComponent* owner, std::string component_name)
    : TF_PesquisaBase(owner, std::move(component_name)) {
  caption = "Pesquisa";
  Label_Campo.SetParent(&Panel1);
  Label_Campo.caption = "Campo";
  Label_Operador.SetParent(&Panel1);
  Label_Operador.caption = "Operador";
  Label_Procurar.SetParent(&Panel1);
  Label_Procurar.caption = "Procurar por";
  cxGrid1.SetParent(this);
  cxGrid1.align = TAlign::Client;
  cxGrid1.view = &cxGrid1DBTableView1;
  cxGrid1.OnDblClick = [this] { B_OK.Click(); };
  cxGrid1DBTableView1.data_source = &dsPesquisa;
  cxGrid1DBTableView1.editing = false;
  cxGrid1DBTableView1.inserting = false;
  cxGrid1DBTableView1.deleting = false;
  cxGrid1DBTableView1.cell_select = false;
  cxGrid1DBTableView1.footer = true;
  cxGrid1DBTableView1.alternate_rows = true;
  cxGrid1DBTableView1.OnSortingChanged = [this] { cxGrid1DBTableView1DataControllerSortingChanged(); };
  dsp.data_set = &qryPesquisa;
  dsp.allow_command_text = true;
  cdsPesquisa.provider = &dsp;
  dsPesquisa.SetDataSet(&cdsPesquisa);
  OnClose = [this](TCloseAction&) { Campos.clear(); };
}

db::Value TF_PesquisaGlobal_kx::Open(const std::string& SQL, int result_field, int DefaultField, int DefaultOperator,
                                     pgStyle Style, int PacketRecord, const std::string& OrderField,
                                     const std::vector<TPesquisaParam>& params) {
  cdsPesquisa.Close();
  ResultField = result_field;
  cdsPesquisa.packet_records = PacketRecord;
  // Grid mode and its buffer follow the packet size. Column filtering in the grid is offered only
  // when every row is in memory.
  cxGrid1DBTableView1.grid_mode = PacketRecord != -1;
  cxGrid1DBTableView1.grid_mode_buffer_count = PacketRecord;
  cxGrid1DBTableView1.column_filtering = PacketRecord == -1;

  Campos.clear();
  Select = SQL;
  // Example: SELECT nome "Cliente", id "Código" FROM t gives Campos {"Cliente", "Código"}, and
  // Select without both quoted aliases. A quote with no closing partner ends the scan.
  for (size_t open = SQL.find('"'); open != std::string::npos; open = SQL.find('"', open)) {
    size_t close = SQL.find('"', open + 1);
    if (close == std::string::npos) break;
    std::string alias = SQL.substr(open + 1, close - open - 1);
    // Presence is tested as a substring of the joined captions, so an alias contained in an
    // earlier alias, or repeated, is not added again.
    if (Joined(Campos).find(alias) == std::string::npos) Campos.push_back(alias);
    RemoveAll(Select, "\"" + alias + "\"");
    open = close + 1;
  }

  // This statement has no marker lines; B_LocalizaClick never calls RunServerSearch in this mode,
  // which would otherwise throw.
  if (AllRows()) {
    std::string command = "SELECT * FROM (" + Select + ")";
    // The ORDER BY clause follows ")" with no space between them.
    if (!TrimBlanks(OrderField).empty()) command += "ORDER BY " + QuotedColumn(TrimBlanks(OrderField));
    cdsPesquisa.command_text = command;
    qryPesquisa.SetSQLText(command);
  } else {
    cdsPesquisa.command_text.clear();
    // In packet mode the aliases stay in the statement, so field names equal the entries of Campos
    // that RunServerSearch quotes.
    qryPesquisa.SetSQL(Wrapped(SQL, OrderField));
  }
  BindParams(qryPesquisa, params);
  {
    HourGlass wait;
    cdsPesquisa.Open();
  }

  SetStyle(Style);
  if (Style == pgStyle::pgWordSearch) {
    ComboBox1.items = Campos;
    ComboBox1.item_index = std::clamp(DefaultField - 1, -1, static_cast<int>(ComboBox1.items.size()) - 1);
    auto rowid = std::find_if(ComboBox1.items.begin(), ComboBox1.items.end(),
                              [](const std::string& e) { return db::UpperAscii(e) == "ROWID"; });
    if (rowid != ComboBox1.items.end()) {
      // If ROWID was the chosen entry it is no longer found, so the entry that moves into its
      // place is chosen, or the last one. Example: {"ROWID","Nome","Cidade"} with DefaultField 1
      // ends on "Nome".
      const std::string chosen = ComboBox1.text();
      const int at = static_cast<int>(rowid - ComboBox1.items.begin());
      ComboBox1.items.erase(rowid);
      int keep = ComboBox1.IndexOf(chosen);
      ComboBox1.item_index = keep >= 0 ? keep : std::min(at, static_cast<int>(ComboBox1.items.size()) - 1);
    }
    ComboBox2.item_index = std::clamp(DefaultOperator - 1, -1, static_cast<int>(ComboBox2.items.size()) - 1);
  }
  Word_Search.SetText("");
  B_Localiza.enabled = false;

  ResultText = db::Value();
  struct CloseAfter {
    TClientDataSet& data;
    ~CloseAfter() { data.Close(); }
  } close_after{cdsPesquisa};
  // Only a confirmed dialog reads the result and turns the in-memory filter off. The return value
  // is copied before close_after closes the dataset.
  if (ShowModal() == ModalResult::Ok) {
    if (!cdsPesquisa.IsEmpty() && ResultField >= 1 && ResultField <= static_cast<int>(cdsPesquisa.FieldCount()))
      ResultText = cdsPesquisa.Fields(static_cast<size_t>(ResultField - 1)).value();
    cdsPesquisa.SetFiltered(false);
  }
  return ResultText;
}

void TF_PesquisaGlobal_kx::FormShow() {
  TF_PesquisaBase::FormShow();
  // Columns are recreated on each show from the open dataset. The first Campos.size() columns get
  // the aliases as captions, by position.
  cxGrid1DBTableView1.CreateAllItems();
  for (size_t i = 0; i < cxGrid1DBTableView1.columns.size() && i < Campos.size(); ++i)
    cxGrid1DBTableView1.columns[i].caption = Campos[i];
}

void TF_PesquisaGlobal_kx::B_LocalizaClick() {
  if (!AllRows()) RunServerSearch(qryPesquisa, cdsPesquisa);
}

void TF_PesquisaGlobal_kx::Word_SearchChange() {
  TF_PesquisaBase::Word_SearchChange();
  if (AllRows() && cdsPesquisa.Active()) FilterInMemory();
}

void TF_PesquisaGlobal_kx::FilterInMemory() {
  cdsPesquisa.SetFiltered(false);
  const std::string typed = CasedText();
  // The filter is cleared first, so empty text shows every row.
  if (typed.empty()) return;
  int at = ComboBox1.item_index;
  // The combo index is taken as a field position; a missing or out-of-range choice leaves the rows
  // unfiltered.
  if (at < 0 || at >= static_cast<int>(cdsPesquisa.FieldCount())) return;
  const TField& f = cdsPesquisa.Fields(static_cast<size_t>(at));
  const std::string op = ComboBox2.text();
  const bool like = op == "Iniciado" || op == "Finalizado" || op == "Contendo";
  // A numeric field with a LIKE operator is compared for equality with the typed text, without
  // wildcards.
  if (IsNumericType(f.data_type()) && like) {
    cdsPesquisa.SetFilter(TFilterCondition{f.name(), "=", db::Value::Text(typed)});
  } else {
    // Example: "Contendo" and "ana" filter the field with LIKE "%ana%". The case choice changes
    // the typed text only; field values are compared as stored.
    TPredicado p = Predicado(op, typed);
    cdsPesquisa.SetFilter(TFilterCondition{f.name(), like ? "LIKE" : op, db::Value::Text(p.valor)});
  }
  cdsPesquisa.SetFiltered(true);
}

void TF_PesquisaGlobal_kx::cxGrid1DBTableView1DataControllerSortingChanged() {
  // Re-sorting on the server happens only in grid mode.
  if (!cxGrid1DBTableView1.grid_mode) return;  // all rows are here: the grid sorted them itself
  HourGlass wait;
  cxGrid1DBTableView1.frozen = true;
  struct Thaw {
    TcxGridDBTableView& view;
    ~Thaw() { view.frozen = false; }
  } thaw{cxGrid1DBTableView1};
  std::string list;
  // Example: sorted columns Nome and Cidade give "Nome" ASC, "Cidade" ASC; every column is sent
  // ascending.
  for (const TcxGridColumn* c : cxGrid1DBTableView1.SortedColumns()) list += QuotedColumn(c->field_name) + " ASC, ";
  if (list.size() >= 2) list.resize(list.size() - 2);
  if (list.empty()) return;
  ReplaceOrderBy(qryPesquisa, cdsPesquisa, list);
}

}  // namespace cobranca::framework
