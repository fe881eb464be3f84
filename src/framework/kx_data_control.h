// The data control of a list screen: it takes over the screen's insert,
// change, delete and save buttons (their own handlers still run) and drives the
// detail form in which a record is edited.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/client_dataset.h"
#include "framework/controls.h"
#include "framework/form.h"

namespace cobranca::framework {

enum class TTransIsolation { ReadCommitted, RepeatableRead, Serializable };

// How the data control asks for its unit of work on the connection. The
// stand-in database serialises every unit, which reads at least as committed.
struct TTransactionDesc {
  int TransactionID = 1;
  TTransIsolation IsolationLevel = TTransIsolation::ReadCommitted;
};

class TkxDataControl : public TComponent {
 public:
  using FormFactory = std::function<std::unique_ptr<TForm>()>;
  using TComponent::TComponent;
  ~TkxDataControl() override;

  TClientDataSet* MainTable = nullptr;
  FormFactory FormDetail;     // builds the detail form on first use
  std::string FirstTabField;  // the name of the detail form's control that gets the focus
  TTransactionDesc TransDesc;

  void SetButtonInsert(TSpeedButton* button);
  void SetButtonEdit(TSpeedButton* button);
  void SetButtonDelete(TSpeedButton* button);
  void SetButtonPost(TSpeedButton* button);
  void SetButtonPostInsert(TSpeedButton* button);

  // A new record at the end; the detail form when asked.
  void Insert(bool ShowFormDetail);
  void Edit();
  // Asks, then deletes the record and applies it in one unit of work; a refusal
  // undoes the unit, forgets the pending changes and is raised.
  void Delete();
  void Post();
  void CreateFormDetail();
  void OpenDataSet();
  void FirstFucus();
  TForm* form_detail() const { return detail_.get(); }

 private:
  void Wrap(TSpeedButton* button, std::function<void(const std::function<void()>&)> around);
  void DetailClose(TCloseAction& action);

  std::unique_ptr<TForm> detail_;
  std::function<void(TCloseAction&)> old_close_;
};

}  // namespace cobranca::framework
