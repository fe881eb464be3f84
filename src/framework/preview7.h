// The print preview of the library's reports: the pages of one report with
// page buttons, a page field, a zoom list, printing and keys to scroll.
#pragma once

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/menu.h"
#include "framework/num_edit.h"
#include "framework/report_viewer.h"

namespace cobranca::framework {

class TCF_Preview7 : public TForm {
 public:
  explicit TCF_Preview7(TComponent* owner = nullptr, std::string component_name = "CF_Preview7");

  TppViewer ppViewer1{this, "ppViewer1"};
  TPanel Panel_Botoes{this, "Panel_Botoes"};
  TSpeedButton B_Sair{this, "B_Sair"};
  TSpeedButton B_Imprime{this, "B_Imprime"};
  TSpeedButton SpeedButton3{this, "SpeedButton3"};
  TSpeedButton SpeedButton4{this, "SpeedButton4"};
  TSpeedButton SpeedButton5{this, "SpeedButton5"};
  TSpeedButton SpeedButton6{this, "SpeedButton6"};
  TLabel Label_Paginacao{this, "Label_Paginacao"};
  TNumEdit NumEdit1{this, "NumEdit1"};
  TLabel Label_Zoom{this, "Label_Zoom"};
  TComboBox AdrockComboBox1{this, "AdrockComboBox1"};
  TPanel Panel_Status{this, "Panel_Status"};
  TLabel L_Status{this, "L_Status"};
  TPopupMenu PopupMenu1{this, "PopupMenu1"};
  TMenuItem Imprime1{this, "Imprime1"};
  TMenuItem Irparapgina1{this, "Irparapgina1"};
  TMenuItem Zoom1{this, "Zoom1"};
  TMenuItem Sair1{this, "Sair1"};

  bool Executed = false;  // the report was produced for this showing

  // Attaches the report and shows the window modally.
  ModalResult Execute(TReport& report);

  virtual void FormShow();
  void NumEdit1Enter();
  void NumEdit1Exit();
  void NumEdit1KeyDown(Key& key, TShiftState shift);
  void AdrockComboBox1Change();
  void ppViewer1PageChange();
  void ppViewer1StatusChange();
  void B_ImprimeClick();
  void B_SairClick();

 private:
  void GotoTypedPage();
};

}  // namespace cobranca::framework
