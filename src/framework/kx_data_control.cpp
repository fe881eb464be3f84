/*
 * Binds tool-bar buttons to insert, edit, delete and post on MainTable, and runs the detail form
 * modally for editing. Each SetButton call wraps the button's existing click handler, so the
 * earlier handler still runs before or after the data action. The detail form is made once through
 * FormDetail, and its OnClose is chained through DetailClose, which asks whether to save pending
 * changes.
 */
#include "framework/kx_data_control.h"

#include "db/query.h"
#include "framework/user_interaction.h"
#include "session/global_library.h"

namespace cobranca::framework {

namespace {

ModalResult Ask(const std::string& text, std::vector<ModalResult> buttons) {
  MessageRequest request;
  request.kind = MessageKind::Confirmation;
  request.text = text;
  request.buttons = std::move(buttons);
  return UI().ShowMessage(request);
}

}  // namespace

TkxDataControl::~TkxDataControl() {
  if (detail_) detail_->OnClose = nullptr;  // its hook points here
}

void TkxDataControl::Wrap(TSpeedButton* button, std::function<void(const std::function<void()>&)> around) {
  // A null button is ignored. Wrapping the same button twice stacks the wrappers, the second
  // around the first.
  if (!button) return;
  std::function<void()> previous = button->OnClick;
  // The earlier handler is captured by value at wrap time.
  button->OnClick = [previous, around] { around(previous); };
}

void TkxDataControl::SetButtonInsert(TSpeedButton* button) {
  Wrap(button, [this](const std::function<void()>& previous) {
    if (previous) previous();
    // Insert runs the detail form modally, so the earlier handler runs before that modal run
    // starts.
    Insert(true);
  });
}

void TkxDataControl::SetButtonEdit(TSpeedButton* button) {
  Wrap(button, [this](const std::function<void()>& previous) {
    Edit();
    if (previous) previous();
  });
}

void TkxDataControl::SetButtonDelete(TSpeedButton* button) {
  Wrap(button, [this](const std::function<void()>& previous) {
    Delete();
    if (previous) previous();
  });
}

void TkxDataControl::SetButtonPost(TSpeedButton* button) {
  Wrap(button, [this](const std::function<void()>& previous) {
    if (previous) previous();
    Post();
    if (detail_) detail_->Close();
  });
}

void TkxDataControl::SetButtonPostInsert(TSpeedButton* button) {
  Wrap(button, [this](const std::function<void()>& previous) {
    // A pending edit is posted first, then a new record is appended without showing the detail
    // form.
    if (MainTable && MainTable->Editing()) Post();
    Insert(false);
    if (previous) previous();
  });
}

void TkxDataControl::OpenDataSet() {
  if (MainTable && !MainTable->Active()) MainTable->Open();
}

void TkxDataControl::Insert(bool ShowFormDetail) {
  if (!MainTable) return;
  OpenDataSet();
  MainTable->Append();
  if (ShowFormDetail) CreateFormDetail();
  FirstFucus();
}

void TkxDataControl::Edit() {
  if (MainTable && MainTable->Active() && !MainTable->IsEmpty()) CreateFormDetail();
}

void TkxDataControl::Delete() {
  if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
  if (Ask("Deseja excluir registro?", {ModalResult::Yes, ModalResult::No}) != ModalResult::Yes) return;
  // The delete and its applied update share one transaction. On any failure the transaction rolls
  // back, the cached updates are cancelled and the exception goes on.
  db::Transaction unit(session::Session());
  try {
    MainTable->Delete();
    MainTable->ApplyUpdates(0);
    unit.Commit();
  } catch (...) {
    unit.Rollback();
    MainTable->CancelUpdates();
    throw;
  }
}

void TkxDataControl::Post() {
  if (!MainTable || !MainTable->Editing()) return;
  MainTable->Post();
  MainTable->ApplyUpdates(0);
}

void TkxDataControl::CreateFormDetail() {
  // The detail form is made once; later calls reuse it, and with no FormDetail factory nothing
  // happens.
  if (!detail_) {
    if (!FormDetail) return;
    detail_ = FormDetail();
    detail_->AfterConstruction();
    // The detail form's own close handler is kept and runs after DetailClose.
    old_close_ = detail_->OnClose;
    detail_->OnClose = [this](TCloseAction& action) { DetailClose(action); };
  }
  if (!FirstTabField.empty())
    if (auto* first = detail_->Find<TWinControl>(FirstTabField)) detail_->FocusControl(first);
  detail_->ShowModal();
  detail_->Close();
}

void TkxDataControl::DetailClose(TCloseAction& action) {
  if (MainTable && MainTable->Editing()) {
    switch (Ask("Deseja gravar os dados alterados ?", {ModalResult::Yes, ModalResult::No, ModalResult::Cancel})) {
      case ModalResult::Yes:
        MainTable->Post();
        MainTable->ApplyUpdates(0);
        break;
      case ModalResult::No: MainTable->Cancel(); break;
      // Cancel, or any other answer, sets the close action to None. That keeps the form open and,
      // in a modal run, resets its result so the run goes on.
      default: action = TCloseAction::None; break;
    }
  }
  if (old_close_) old_close_(action);
}

void TkxDataControl::FirstFucus() {
  // Acts only when the detail form exists and already has a focused control.
  if (FirstTabField.empty() || !detail_ || !detail_->ActiveControl()) return;
  if (auto* first = detail_->Find<TWinControl>(FirstTabField); first && first->CanFocus()) detail_->FocusControl(first);
}

}  // namespace cobranca::framework
