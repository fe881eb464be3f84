/*
 * Builds and runs the dialog for one record whose change the database refused. The constructor
 * turns each data field's new, current and old values into display text and lays out the grid's
 * columns by update kind. It offers extra actions when any field has a conflicting current value.
 * DisplayFieldValues refills the grid whenever the action or a check box changes, and records in
 * shown_ which field each row holds so that grid edits reach the right field. OK writes edited
 * texts back into the record's new values, and HandleReconcileError turns the closed dialog into
 * the action for this record.
 */
#include "framework/reconcile_form.h"

#include "db/query.h"

namespace cobranca::framework {

namespace {

// The code decides whether a field has a current or a new value by comparing its display text with
// this marker.
constexpr const char* kUnchanged = "<Inalterado>";

const char* KindText(TUpdateKind kind) {
  switch (kind) {
    case TUpdateKind::ukModify: return kReconcileTexts[6];
    case TUpdateKind::ukInsert: return kReconcileTexts[7];
    case TUpdateKind::ukDelete: return kReconcileTexts[8];
  }
  return "";
}

// Maps a text back to its action by its position among the first six texts: "Corrigir", at 3,
// gives action number 3. An unknown text gives raSkip.
TReconcileAction ActionOfText(const std::string& text) {
  for (int i = 0; i < 6; ++i)
    if (text == kReconcileTexts[i]) return static_cast<TReconcileAction>(i);
  return TReconcileAction::raSkip;
}

}  // namespace

std::string ReconcileValueText(const std::optional<db::Value>& value, TFieldType type) {
  if (!value) return kUnchanged;
  switch (type) {
    case TFieldType::Bytes: case TFieldType::VarBytes: case TFieldType::Blob: case TFieldType::Graphic:
    case TFieldType::FmtMemo: case TFieldType::ParadoxOle: case TFieldType::DBaseOle:
    case TFieldType::TypedBinary: case TFieldType::Cursor:
      return "(Binary)";
    case TFieldType::ADT: return "(ADT)";
    case TFieldType::Array: return "(Array)";
    default: break;
  }
  // When a value's text cannot be produced, the exception's message is shown instead of ending the
  // dialog.
  try {
    return db::ValueText(*value);
  } catch (const std::exception& e) {
    return e.what();
  }
}

TReconcileErrorForm::TReconcileErrorForm(TDeltaRecord* DataSet, TUpdateKind UpdateKind, const EReconcileError& Error)
    : TForm(nullptr, "ReconcileErrorForm"), FDataSet(DataSet), FUpdateKind(UpdateKind),
      FErrorMessage(Error.what()), FErrorContext(Error.context) {
  caption = "Erro";
  border_style = TBorderStyle::Dialog;
  position = TPosition::ScreenCenter;
  Label_Tipo.SetParent(this);
  Label_Tipo.caption = "Tipo de Atualização:";
  UpdateType.SetParent(this);
  Label_Mensagem.SetParent(this);
  Label_Mensagem.caption = "Mensagem de Erro:";
  ErrorMsg.SetParent(this);
  ErrorMsg.read_only = true;
  ErrorMsg.tab_stop = false;
  UpdateData.SetParent(this);
  UpdateData.width = 450;
  ActionGroup.SetParent(this);
  ActionGroup.caption = "Ação";
  ActionGroup.OnClick = [this] { DisplayFieldValues(); };
  ConflictsOnly.SetParent(this);
  ConflictsOnly.caption = "Mostrar somente campos conflitantes";
  ConflictsOnly.OnClick = [this] { DisplayFieldValues(); };
  ChangedOnly.SetParent(this);
  ChangedOnly.caption = "Mostrar todos campos alterados";
  ChangedOnly.OnClick = [this] { DisplayFieldValues(); };
  OKBtn.SetParent(this);
  OKBtn.caption = "OK";
  OKBtn.is_default = true;
  OKBtn.modal_result = ModalResult::Ok;
  OKBtn.OnClick = [this] { OKBtnClick(); };
  CancelBtn.SetParent(this);
  CancelBtn.caption = "Cancelar";
  CancelBtn.cancel = true;
  CancelBtn.modal_result = ModalResult::Cancel;
  // A cell can be selected, and so edited, only in the new-value column, only when that column
  // exists (it does not for deletes), and only while Correct is chosen.
  UpdateData.OnSelectCell = [this](int col, int, bool& can_select) {
    can_select = col == FNewColIdx && FNewColIdx > 0 && SelectedAction() == TReconcileAction::raCorrect;
  };
  UpdateData.OnSetEditText = [this](int, int row, const std::string& value) {
    // Row 0 is the title row, and data row r holds the field at shown_[r-1].
    if (row < 1 || row > static_cast<int>(shown_.size())) return;
    TFieldData& d = FDataFields[shown_[static_cast<size_t>(row - 1)]];
    d.EditValue = value;
    d.Edited = true;
  };
  OnShow = [this] { FormShow(); };

  // If any field has a current value, the record is in conflict: this adds a conflict column and
  // the Refresh and Merge actions.
  bool has_cur = false;
  if (FDataSet) {
    InitDataFields();
    for (const TFieldData& d : FDataFields)
      if (d.CurValue != kUnchanged) has_cur = true;
  }
  caption = "Erro na Atualização - " + (FDataSet ? FDataSet->dataset_name : std::string());
  UpdateType.caption = KindText(FUpdateKind);
  ErrorMsg.SetText(FErrorContext.empty() ? FErrorMessage : FErrorMessage + "\r\n" + FErrorContext);
  InitUpdateData(has_cur);
  InitReconcileActions(has_cur);
  UpdateData.default_row_height = UpdateData.font.TextHeight() + 7;  // the height of "SWgjp", plus room
}

void TReconcileErrorForm::InitDataFields() {
  for (TDeltaField& f : FDataSet->fields) {
    if (f.kind != TFieldKind::Data) continue;  // calculated and lookup fields have nothing to apply
    TFieldData d;
    d.Field = &f;
    // Deletes have no new values and inserts have no old ones. Those texts stay empty instead of
    // holding the unchanged marker.
    if (FUpdateKind != TUpdateKind::ukDelete) d.NewValue = ReconcileValueText(f.new_value, f.type);
    d.CurValue = ReconcileValueText(f.cur_value, f.type);
    if (FUpdateKind != TUpdateKind::ukInsert) d.OldValue = ReconcileValueText(f.old_value, f.type);
    FDataFields.push_back(std::move(d));
  }
}

void TReconcileErrorForm::InitUpdateData(bool has_cur) {
  std::vector<std::string> titles{"Nome do Campo"};
  // Example layouts: a modify with conflicts gets name, new at 1, conflict at 2 and original at 3.
  // A delete without conflicts gets name and original at 1. An insert with conflicts gets name,
  // new at 1 and conflict at 2. An index of 0 means the column is absent.
  if (FUpdateKind == TUpdateKind::ukDelete) {
    FOldColIdx = 1;
    titles.push_back("Valor Original");
  } else {
    FNewColIdx = 1;
    titles.push_back(std::string(KindText(FUpdateKind)) + " do Valor");
  }
  if (has_cur) {
    FCurColIdx = static_cast<int>(titles.size());
    titles.push_back("Valor Conflitante");
  }
  if (FUpdateKind == TUpdateKind::ukModify) {
    FOldColIdx = static_cast<int>(titles.size());
    titles.push_back("Valor Original");
  }
  UpdateData.SetColCount(static_cast<int>(titles.size()));
  // The grid has two rows, the title and one data row, until DisplayFieldValues fills it.
  UpdateData.SetRowCount(2);
  for (size_t i = 0; i < titles.size(); ++i) UpdateData.SetCell(static_cast<int>(i), 0, titles[i]);
  UpdateData.col_widths[0] = 120;
  // The remaining width is split evenly among the value columns: a client width of 450 with three
  // value columns gives (450 - 120) / 3 - 1 = 109.
  int share = (UpdateData.ClientWidth() - UpdateData.col_widths[0]) / (UpdateData.col_count() - 1) - 1;
  for (int c = 1; c < UpdateData.col_count(); ++c) UpdateData.col_widths[static_cast<size_t>(c)] = share;
  ConflictsOnly.enabled = FCurColIdx > 0;
  // The conflict filter starts checked whenever a conflict column exists. The changed filter is
  // offered only where new values exist.
  ConflictsOnly.checked = FCurColIdx > 0;
  ChangedOnly.enabled = FNewColIdx > 0;
}

void TReconcileErrorForm::InitReconcileActions(bool has_cur) {
  // Skip, Cancel and Correct are always offered, and Refresh and Merge only with conflicts. The
  // list holds texts, which SelectedAction maps back to actions, and item 0 (Skip) is preselected.
  ActionGroup.items = {kReconcileTexts[0], kReconcileTexts[4], kReconcileTexts[3]};
  if (has_cur) {
    ActionGroup.items.push_back(kReconcileTexts[5]);
    ActionGroup.items.push_back(kReconcileTexts[2]);
  }
  ActionGroup.item_index = 0;
}

TReconcileAction TReconcileErrorForm::SelectedAction() const {
  // No selection counts as Skip.
  if (ActionGroup.item_index < 0) return TReconcileAction::raSkip;
  return ActionOfText(ActionGroup.items[static_cast<size_t>(ActionGroup.item_index)]);
}

void TReconcileErrorForm::FormShow() { DisplayFieldValues(); }

void TReconcileErrorForm::DisplayFieldValues() {
  const TReconcileAction action = SelectedAction();
  UpdateData.editing = action == TReconcileAction::raCorrect;
  // The grid is reset to a "<Sem Registros>" row, so it shows that row when the filters leave no
  // field.
  UpdateData.SetRowCount(2);
  UpdateData.SetCell(0, 1, "<Sem Registros>");
  for (int c = 1; c < UpdateData.col_count(); ++c) UpdateData.SetCell(c, 1, "");
  shown_.clear();
  for (size_t i = 0; i < FDataFields.size(); ++i) {
    const TFieldData& d = FDataFields[i];
    // With both boxes checked, a field needs both a current value and a new value to appear.
    if (ConflictsOnly.checked && d.CurValue == kUnchanged) continue;
    if (ChangedOnly.checked && d.NewValue == kUnchanged) continue;
    shown_.push_back(i);
  }
  if (!shown_.empty()) UpdateData.SetRowCount(static_cast<int>(shown_.size()) + 1);
  int row = 1;
  for (size_t i : shown_) {
    const TFieldData& d = FDataFields[i];
    UpdateData.SetCell(0, row, d.Field->name);
    if (FNewColIdx > 0) {
      std::string shown_new = d.NewValue;
      // Under Correct, an edited field shows the user's text. Cancel and Refresh show the
      // unchanged marker in place of the new value.
      if (action == TReconcileAction::raCorrect && d.Edited) shown_new = d.EditValue;
      else if (action == TReconcileAction::raCancel || action == TReconcileAction::raRefresh) shown_new = kUnchanged;
      UpdateData.SetCell(FNewColIdx, row, shown_new);
    }
    if (FCurColIdx > 0) UpdateData.SetCell(FCurColIdx, row, d.CurValue);
    if (FOldColIdx > 0) {
      // Under Merge or Refresh, a field with a conflict shows the database's current value in the
      // original column.
      bool current = (action == TReconcileAction::raMerge || action == TReconcileAction::raRefresh) &&
                     d.CurValue != kUnchanged;
      UpdateData.SetCell(FOldColIdx, row, current ? d.CurValue : d.OldValue);
    }
    ++row;
  }
}

void TReconcileErrorForm::OKBtnClick() {
  // Only Correct writes edits back; every other action leaves the record's values as they were.
  if (SelectedAction() != TReconcileAction::raCorrect) return;
  try {
    // Conversion runs in field order and stops at the first failure. Fields converted before it
    // keep their new values.
    for (TFieldData& d : FDataFields)
      if (d.Edited) d.Field->new_value = ValueFromText(d.EditValue, d.Field->type);
  } catch (...) {
    set_modal_result(ModalResult::None);  // stays open on a value the field cannot take
    throw;
  }
}

TReconcileAction HandleReconcileError(TDeltaRecord& DataSet, TUpdateKind UpdateKind, const EReconcileError& E) {
  auto form = MakeForm<TReconcileErrorForm>(&DataSet, UpdateKind, E);
  // Any result other than OK, including Cancel or Esc, aborts.
  if (form->ShowModal() != ModalResult::Ok) return TReconcileAction::raAbort;
  return form->SelectedAction();
}

}  // namespace cobranca::framework
