/*
 * Gives the base form OK and Cancel buttons that each set the modal result before closing, so
 * whoever showed the dialog can read which button ended it.
 */
#include "framework/dialog_form7.h"

#include "framework/form_builders.h"

namespace cobranca::framework {

TCF_Dialog_Form7::TCF_Dialog_Form7(TComponent* owner, std::string component_name)
    : TCF_Global_Form7(owner, std::move(component_name)) {
  SetUpButton(B_OK, ToolBar1, "&OK", "Confirma a operação", true, [this] { B_OKClick(); });
  SetUpButton(B_Cancela, ToolBar1, "&Cancela", "Cancelar a operação", true, [this] { B_CancelaClick(); });
}

void TCF_Dialog_Form7::B_OKClick() {
  set_modal_result(ModalResult::Ok);
  Close();
}

void TCF_Dialog_Form7::B_CancelaClick() {
  set_modal_result(ModalResult::Cancel);
  Close();
}

}  // namespace cobranca::framework
