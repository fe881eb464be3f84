// The report-parameter dialog: the tool bar of the base forms with OK and
// Cancel, which only close it; the report screen built on it decides what to
// do once it is closed.
#pragma once

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/form_builders.h"

namespace cobranca::framework {

class TFilter : public TForm, public TopToolBar {
 public:
  explicit TFilter(TComponent* owner = nullptr, std::string component_name = "Filter");

  TSpeedButton B_OK{this, "B_OK"};
  TSpeedButton B_Cancela{this, "B_Cancela"};

  // As the base forms, but a memo keeps its Enter.
  virtual void FormKeyPress(char32_t& key);
  virtual void B_OKClick() { Close(); }
  virtual void B_CancelaClick() { Close(); }
};

}  // namespace cobranca::framework
