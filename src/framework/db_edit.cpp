/*
 * Binds an edit to a dataset field through a data link. DataChanged reloads the text from the
 * field, and UpdateData or DoExit write the text back. While writing_ is set, reloads are skipped,
 * so a notification raised by the write cannot overwrite the text being written.
 */
#include "framework/db_edit.h"

namespace cobranca::framework {

TDBEdit::TDBEdit(TComponent* owner, std::string component_name) : TCustomEdit(owner, std::move(component_name)) {}

void TDBEdit::SetDataField(std::string field) {
  data_field_ = std::move(field);
  LoadFromField();
}

TField* TDBEdit::Field() const {
  TDataSet* ds = link_.dataset();
  // Gives null when there is no dataset, it is closed, no field name is set, or the field is not
  // found.
  return ds && ds->Active() && !data_field_.empty() ? ds->FindField(data_field_) : nullptr;
}

void TDBEdit::LoadFromField() {
  if (writing_) return;
  TField* f = Field();
  AssignText(f ? f->AsString() : std::string());
  // Clearing modified means a freshly loaded text is never written back as if the user had typed
  // it.
  modified = false;
}

void TDBEdit::UpdateRecord() {
  if (!modified) return;
  TField* f = Field();
  if (!f) return;
  if (!f->dataset().Editing()) f->dataset().Edit();
  writing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{writing_};
  f->SetAsString(text());
  modified = false;
}

void TDBEdit::DefaultKeyPress(char32_t key) {
  // Backspace, paste, cut and printable characters change the text; only these put the dataset
  // into edit mode.
  bool changes_text = key == chr::Backspace || key == chr::CtrlV || key == chr::CtrlX || key >= 32;
  if (changes_text && !read_only) {
    TField* f = Field();
    if (f && !f->dataset().Editing()) {
      std::string typed = text();
      int start = sel_start(), length = sel_length();
      f->dataset().Edit();  // reloads the text: keep what is on screen
      // Puts back the typed text and the selection that the reload replaced.
      AssignText(typed);
      SetSelStart(start);
      SetSelLength(length);
    }
  }
  TCustomEdit::DefaultKeyPress(key);
}

void TDBEdit::DoExit() {
  try {
    UpdateRecord();
  } catch (...) {
    // On a failed write the text is selected and focus stays, and the exception is rethrown, so
    // the base DoExit does not run.
    SelectAll();
    SetFocus();
    throw;
  }
  TCustomEdit::DoExit();
}

}  // namespace cobranca::framework
