// What the two look-up dialogs share: the search line (column, operator, text,
// letter case), the tool bar and menus, and the wrapped statement with its two
// marker lines, under which a dialog keeps its own condition and ordering.
//
// The typed text never becomes SQL: the condition names the column and binds
// the text as the parameter :VALOR_PESQUISA.
#pragma once

#include <string>
#include <vector>

#include "db/value.h"
#include "framework/client_dataset.h"
#include "framework/controls.h"
#include "framework/form.h"
#include "framework/menu.h"
#include "framework/sql_query.h"

namespace cobranca::framework {

enum class pgStyle { pgSingle, pgWordSearch };

inline constexpr const char* kWhereMarker = "/* Clausula WHERE */";
inline constexpr const char* kOrderByMarker = "/* Clausula ORDER BY */";
inline constexpr const char* kSearchParam = "VALOR_PESQUISA";
inline constexpr const char* kOperators[] = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};

// The right-hand side of a search condition and the value bound to it.
struct TPredicado {
  std::string texto;  // "LIKE :VALOR_PESQUISA " or "= :VALOR_PESQUISA "
  std::string valor;  // the trimmed text, with the percent signs of the operator
};
TPredicado Predicado(const std::string& operador, const std::string& valor);

// The text without blanks at either end.
std::string TrimBlanks(const std::string& s);

// A column name in double quotes, inner double quotes doubled.
std::string QuotedColumn(const std::string& name);

// Parameters of the caller's statement, by name.
struct TPesquisaParam {
  std::string name;
  db::Value value;
};

class TF_PesquisaBase : public TForm {
 public:
  explicit TF_PesquisaBase(TComponent* owner, std::string component_name);

  TPanel Panel_ToolBar{this, "Panel_ToolBar"};
  TToolBar ToolBar1{this, "ToolBar1"};
  TSpeedButton B_OK{this, "B_OK"};
  TSpeedButton B_Cancela{this, "B_Cancela"};
  TSpeedButton B_Localiza{this, "B_Localiza"};
  TSpeedButton B_Tabela{this, "B_Tabela"};
  TPanel Panel1{this, "Panel1"};
  TEdit Word_Search{this, "Word_Search"};
  TComboBox ComboBox1{this, "ComboBox1"};
  TComboBox ComboBox2{this, "ComboBox2"};
  TRadioButton RadioMaiuscula{this, "RadioMaiuscula"};
  TRadioButton RadioMinuscula{this, "RadioMinuscula"};
  TRadioButton RadioIdentico{this, "RadioIdentico"};
  TPopupMenu PopupMenu1{this, "PopupMenu1"};
  TMenuItem Pesquisar1{this, "Pesquisar1"};
  TMenuItem OK1{this, "OK1"};
  TMenuItem Cancela1{this, "Cancela1"};
  TPopupMenu PopupMenu2{this, "PopupMenu2"};
  TMenuItem Localizar1{this, "Localizar1"};

  int ResultField = 0;
  std::string WordSearch;    // the text of the last search
  TForm* TableForm = nullptr;  // the form of the hidden table button

  virtual void B_OKClick() { set_modal_result(ModalResult::Ok); }
  virtual void B_CancelaClick() { set_modal_result(ModalResult::Cancel); }
  virtual void B_LocalizaClick() = 0;
  void OK1Click() { B_OK.Click(); }
  void Cancela1Click() { B_Cancela.Click(); }
  void Pesquisar1Click() { B_Localiza.Click(); }
  void Localizar1Click();
  virtual void Word_SearchChange();
  virtual void FormShow();

 protected:
  virtual TWinControl& Grid() = 0;
  // The wrapped statement: the caller's statement as a sub-query and the markers.
  static std::vector<std::string> Wrapped(const std::string& sql, const std::string& order_field);
  void SetStyle(pgStyle style);
  // The text as the letter-case choice has it.
  std::string CasedText() const;
  // Puts the condition for the search line under the WHERE marker, binds the
  // text and reopens the client dataset.
  void RunServerSearch(TSQLQuery& query, TClientDataSet& data);
  // Replaces everything from the ORDER BY marker on and reopens.
  static void ReplaceOrderBy(TSQLQuery& query, TClientDataSet& data, const std::string& order_by);
  static void BindParams(TSQLQuery& query, const std::vector<TPesquisaParam>& params);
};

}  // namespace cobranca::framework
