// The modal OK / Cancel dialog.
#pragma once

#include "framework/global_form7.h"

namespace cobranca::framework {

class TCF_Dialog_Form7 : public TCF_Global_Form7 {
 public:
  explicit TCF_Dialog_Form7(TComponent* owner = nullptr, std::string component_name = "CF_Dialog_Form7");

  TSpeedButton B_OK{this, "B_OK"};
  TSpeedButton B_Cancela{this, "B_Cancela"};

  // Modal result OK, then close; screens that check their input call it once
  // the input is valid.
  virtual void B_OKClick();
  virtual void B_CancelaClick();
};

}  // namespace cobranca::framework
