// The search button: it opens the look-up dialog on a configured statement,
// writes the chosen code into its edit and shows the code's description in a
// label. A code typed into the edit is looked up when the edit is left, and F3
// in the edit presses the button.
//
// The statement's parameters (":NAME") are bound with the values the screen
// sets in OnParam; none is written into the SQL text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "framework/client_dataset.h"
#include "framework/controls.h"

namespace cobranca::framework {

class TF_PesquisaGlobal_kx;

namespace kxpesquisa {

enum class TOperador { Iniciado, Finalizado, Contendo, Igual, Menor, MenorIgual, Maior, MaiorIgual, Diferente };

class TQuelvani {
 public:
  const std::vector<std::string>& SQL() const { return sql_; }
  // Sets the statement; Params gets one parameter per name in it, keeping the
  // values of names it had.
  void SetSQL(std::vector<std::string> lines);
  std::vector<db::Param> Params;
  db::Param& ParamByName(const std::string& name);

  db::Connection* Connection = nullptr;  // null: the session's
  int Result = 0;
  int ResultDesc = 0;
  int Default = 1;
  TOperador Operator = TOperador::Contendo;
  int PacketRecords = -1;
  int Width = 468;
  std::string MsgNotFound = "...Não Encontrado";
  TLabel* Description = nullptr;

  // Internal state: the code last chosen, whether the next description look-up
  // goes to the database, and the dialog's dataset of the last choice.
  db::Value Codigo;
  bool PesquisaBanco = true;
  TClientDataSet* FClientDataSet = nullptr;

 private:
  std::vector<std::string> sql_;
};

}  // namespace kxpesquisa

class TkxPesquisa : public TSpeedButton {
 public:
  explicit TkxPesquisa(TComponent* owner = nullptr, std::string component_name = {});
  ~TkxPesquisa() override;

  kxpesquisa::TQuelvani QuelvaniOptions;
  // The screen sets the parameter values here.
  std::function<void()> OnParam;

  TCustomEdit* Return() const { return return_; }
  // Takes over the edit's exit and key-down handlers, keeping the old ones.
  void SetReturn(TCustomEdit* edit);

  // The search: parameters, the dialog, the chosen code into the edit, the
  // description, then the button's own click handler.
  void Click() override;
  void Param();
  void ValidaParam();
  // Shows the description of the code in the edit (or of the last choice).
  void LookUpDescription();
  TF_PesquisaGlobal_kx* dialog() const { return dialog_; }

 protected:
  void Notification(TComponent* gone) override;

 private:
  std::string Statement() const;
  db::Connection& Connection() const;
  void ReleaseReturn();

  TCustomEdit* return_ = nullptr;
  std::function<void()> old_exit_;
  std::function<void(Key&, TShiftState)> old_key_down_;
  TF_PesquisaGlobal_kx* dialog_ = nullptr;
};

}  // namespace cobranca::framework
