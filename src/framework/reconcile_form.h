// The dialog shown when the database refuses a change a client dataset tries to
// apply: the record's fields with their values by update kind, the error, and
// the actions the user may take for this record.
#pragma once

#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/delta.h"
#include "framework/form.h"
#include "framework/string_grid.h"

namespace cobranca::framework {

// The dialog's texts: the actions by their number (0 to 5), then the update
// kinds (6 to 8).
inline constexpr const char* kReconcileTexts[] = {"Pular",     "Abortar",   "Juntar",   "Corrigir", "Cancelar",
                                                  "Atualizar", "Alteração", "Inclusão", "Exclusão"};

// A value as the dialog shows it: "<Inalterado>" when unassigned, "(Binary)",
// "(ADT)" or "(Array)" for those kinds of field, else its text.
std::string ReconcileValueText(const std::optional<db::Value>& value, TFieldType type);

struct TFieldData {
  TDeltaField* Field = nullptr;
  std::string NewValue, OldValue, CurValue, EditValue;
  bool Edited = false;
};

class TReconcileErrorForm : public TForm {
 public:
  // CreateForm: the dialog for one refused record.
  TReconcileErrorForm(TDeltaRecord* DataSet, TUpdateKind UpdateKind, const EReconcileError& Error);

  TLabel Label_Tipo{this, "Label_Tipo"};
  TLabel UpdateType{this, "UpdateType"};
  TLabel Label_Mensagem{this, "Label_Mensagem"};
  TMemo ErrorMsg{this, "ErrorMsg"};
  TStringGrid UpdateData{this, "UpdateData"};
  TRadioGroup ActionGroup{this, "ActionGroup"};
  TCheckBox ConflictsOnly{this, "ConflictsOnly"};
  TCheckBox ChangedOnly{this, "ChangedOnly"};
  TButton OKBtn{this, "OKBtn"};
  TButton CancelBtn{this, "CancelBtn"};

  TDeltaRecord* FDataSet;
  TUpdateKind FUpdateKind;
  std::string FErrorMessage, FErrorContext;
  std::vector<TFieldData> FDataFields;
  int FNewColIdx = 0, FOldColIdx = 0, FCurColIdx = 0;

  // The action chosen in the group.
  TReconcileAction SelectedAction() const;
  // Fills the grid by the action and the two check boxes.
  void DisplayFieldValues();
  void FormShow();

 private:
  void InitDataFields();
  void InitUpdateData(bool has_cur);
  void InitReconcileActions(bool has_cur);
  void OKBtnClick();

  std::vector<size_t> shown_;  // the field records in the grid's rows
};

// The reconcile entry point: shows the dialog for the refused record and returns
// the action for it; closing it with Cancel (or Esc) aborts the whole apply.
TReconcileAction HandleReconcileError(TDeltaRecord& DataSet, TUpdateKind UpdateKind, const EReconcileError& E);

}  // namespace cobranca::framework
