/*
 * Builds and reruns the search statement for the look-up dialogs and wires the shared tool bar,
 * search line and menus. A dialog first sets its statement with Wrapped, which adds the WHERE and
 * ORDER BY marker lines. RunServerSearch then rewrites the lines between the markers, and
 * ReplaceOrderBy rewrites the lines from the ORDER BY marker on. Each of these reopens the client
 * dataset. The typed text only reaches the server as the bound value of kSearchParam.
 */
#include "framework/pesquisa_base.h"

#include <algorithm>

#include "framework/application.h"
#include "text/encoding.h"

namespace cobranca::framework {

namespace {

// Gives the index of the first line equal to the marker, or lines.size() when no line matches;
// callers test against size.
size_t LineOf(const std::vector<std::string>& lines, const char* marker) {
  auto it = std::find(lines.begin(), lines.end(), marker);
  return static_cast<size_t>(it - lines.begin());
}

}  // namespace

// Only spaces are trimmed, not tabs; a string of spaces alone gives an empty string.
std::string TrimBlanks(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Example: "Contendo" with " abc " gives {"LIKE :VALOR_PESQUISA ", "%abc%"}; "<=" with "10" gives
// {"<= :VALOR_PESQUISA ", "10"}. Any operator other than the three LIKE words is copied into the
// condition as given.
TPredicado Predicado(const std::string& operador, const std::string& valor) {
  const std::string v = TrimBlanks(valor);
  const std::string param = std::string(":") + kSearchParam + " ";
  if (operador == "Contendo") return {"LIKE " + param, "%" + v + "%"};
  if (operador == "Iniciado") return {"LIKE " + param, v + "%"};
  if (operador == "Finalizado") return {"LIKE " + param, "%" + v};
  return {operador + " " + param, v};
}

// Example: a"b becomes "a""b", so the name stays one quoted identifier.
std::string QuotedColumn(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

TF_PesquisaBase::TF_PesquisaBase(TComponent* owner, std::string component_name)
    : TForm(owner, std::move(component_name)) {
  border_style = TBorderStyle::Dialog;
  position = TPosition::ScreenCenter;
  Panel_ToolBar.SetParent(this);
  Panel_ToolBar.align = TAlign::Top;
  Panel_ToolBar.color = clWhite;
  ToolBar1.SetParent(&Panel_ToolBar);
  auto button = [&](TSpeedButton& b, const char* text, std::function<void()> click) {
    b.SetParent(&ToolBar1);
    b.caption = text;
    b.OnClick = std::move(click);
  };
  button(B_OK, "&OK", [this] { B_OKClick(); });
  button(B_Cancela, "&Cancela", [this] { B_CancelaClick(); });
  button(B_Localiza, "&Localizar", [this] { B_LocalizaClick(); });
  B_Localiza.hint = "Localiza um registro";
  B_Localiza.show_hint = true;
  // Stays disabled until Word_SearchChange sees typed text.
  B_Localiza.enabled = false;
  // Has no click handler and stays hidden.
  button(B_Tabela, "&Tabela", nullptr);
  B_Tabela.visible = false;

  Panel1.SetParent(this);
  Panel1.align = TAlign::Top;
  Word_Search.SetParent(&Panel1);
  Word_Search.popup_menu = &PopupMenu2;
  Word_Search.OnChange = [this] { Word_SearchChange(); };
  ComboBox1.SetParent(&Panel1);
  ComboBox1.style = TComboBoxStyle::DropDownList;
  ComboBox2.SetParent(&Panel1);
  ComboBox2.style = TComboBoxStyle::DropDownList;
  ComboBox2.items.assign(std::begin(kOperators), std::end(kOperators));
  RadioMaiuscula.SetParent(&Panel1);
  RadioMaiuscula.caption = "&Maiúsculas";
  RadioMinuscula.SetParent(&Panel1);
  RadioMinuscula.caption = "Mi&núsculas";
  RadioIdentico.SetParent(&Panel1);
  RadioIdentico.caption = "&Idêntico";
  // Upper case is the starting choice, so CasedText upper-cases the text until the user picks
  // another option.
  RadioMaiuscula.SetChecked(true);

  popup_menu = &PopupMenu1;
  auto item = [](TMenuItem& i, TPopupMenu& m, const char* text, const char* key, std::function<void()> click) {
    i.caption = text;
    i.shortcut = TextToShortCut(key);
    i.OnClick = std::move(click);
    m.Add(i);
  };
  item(Pesquisar1, PopupMenu1, "&Localizar", "F3", [this] { Pesquisar1Click(); });
  item(OK1, PopupMenu1, "OK", "Enter", [this] { OK1Click(); });
  item(Cancela1, PopupMenu1, "Cancela", "Esc", [this] { Cancela1Click(); });
  // Enter inside the search text runs this item, which searches and then moves focus to the grid.
  item(Localizar1, PopupMenu2, "Localizar", "Enter", [this] { Localizar1Click(); });
  OnShow = [this] { FormShow(); };
}

void TF_PesquisaBase::Localizar1Click() {
  B_Localiza.Click();
  // Focus moves only while the form is still visible and the grid can take it.
  if (visible && Grid().CanFocus()) Grid().SetFocus();
}

void TF_PesquisaBase::Word_SearchChange() { B_Localiza.enabled = !Word_Search.text().empty(); }

// Focuses and selects the search text when the search panel is shown, so typing replaces the old
// text; otherwise it focuses the grid.
void TF_PesquisaBase::FormShow() {
  if (Panel1.visible && Word_Search.CanFocus()) {
    Word_Search.SetFocus();
    Word_Search.SelectAll();
  } else if (Grid().CanFocus()) {
    Grid().SetFocus();
  }
}

// Example: "SELECT a FROM t" with " nome " gives the sub-query lines, then ")", the WHERE marker,
// the ORDER BY marker and ORDER BY "nome". A blank order field adds no ORDER BY line.
std::vector<std::string> TF_PesquisaBase::Wrapped(const std::string& sql, const std::string& order_field) {
  std::vector<std::string> lines{"SELECT * FROM (", sql, ")", kWhereMarker, kOrderByMarker};
  if (!TrimBlanks(order_field).empty()) lines.push_back("ORDER BY " + QuotedColumn(TrimBlanks(order_field)));
  return lines;
}

void TF_PesquisaBase::SetStyle(pgStyle style) {
  const bool words = style == pgStyle::pgWordSearch;
  Panel1.visible = words;
  B_Localiza.visible = words;
  Pesquisar1.enabled = words;
}

std::string TF_PesquisaBase::CasedText() const {
  if (RadioMaiuscula.checked()) return text::Utf8Upper(Word_Search.text());
  if (RadioMinuscula.checked()) return text::Utf8Lower(Word_Search.text());
  return Word_Search.text();
}

void TF_PesquisaBase::RunServerSearch(TSQLQuery& query, TClientDataSet& data) {
  HourGlass wait;
  std::vector<std::string> lines = query.SQL();
  size_t where = LineOf(lines, kWhereMarker);
  size_t order = LineOf(lines, kOrderByMarker);
  // Both markers must exist, with WHERE before ORDER BY; otherwise the lines cannot be split, and
  // the statement is left unchanged.
  if (where >= lines.size() || order >= lines.size() || order < where)
    throw std::logic_error("the search statement lost its markers");
  // Removes the WHERE marker and any earlier condition up to the ORDER BY marker. The marker is
  // then put back, so a repeated search replaces the last condition instead of adding another.
  lines.erase(lines.begin() + static_cast<long>(where), lines.begin() + static_cast<long>(order));
  lines.insert(lines.begin() + static_cast<long>(where), kWhereMarker);

  const std::string column = QuotedColumn(ComboBox1.text());
  std::string expression = column;
  // The column gets the same case change as the text: upper with Maiúsculas, lower with
  // Minúsculas, none with Idêntico.
  if (RadioMaiuscula.checked()) expression = "Upper(" + column + ")";
  else if (RadioMinuscula.checked()) expression = "Lower(" + column + ")";
  // Keeps the text as typed, before any case change.
  WordSearch = Word_Search.text();
  // Example: Maiúsculas, "Iniciado", " silva" gives WHERE Upper("NOME") LIKE :VALOR_PESQUISA,
  // bound to "SILVA%".
  TPredicado p = Predicado(ComboBox2.text(), CasedText());
  lines.insert(lines.begin() + static_cast<long>(where) + 1, "WHERE " + expression + " " + p.texto);
  query.SetSQL(std::move(lines));
  query.ParamByName(kSearchParam).SetText(p.valor);
  // The dataset is closed and reopened so the new statement and value are fetched.
  data.Close();
  data.Open();
}

void TF_PesquisaBase::ReplaceOrderBy(TSQLQuery& query, TClientDataSet& data, const std::string& order_by) {
  HourGlass wait;
  std::vector<std::string> lines = query.SQL();
  // Cuts from the ORDER BY marker to the end. With no marker, min gives lines.size(), so nothing
  // is cut and the new lines are appended.
  lines.erase(lines.begin() + static_cast<long>(std::min(LineOf(lines, kOrderByMarker), lines.size())), lines.end());
  lines.push_back(kOrderByMarker);
  lines.push_back("ORDER BY " + order_by);
  query.SetSQL(std::move(lines));
  data.Close();
  data.Open();
}

void TF_PesquisaBase::BindParams(TSQLQuery& query, const std::vector<TPesquisaParam>& params) {
  for (const TPesquisaParam& p : params) query.ParamByName(p.name).Set(p.value);
}

}  // namespace cobranca::framework
