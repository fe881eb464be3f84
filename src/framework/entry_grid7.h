// The list screen: a tool bar with New, Change, Delete, Find, Print and Exit,
// the same actions on a pop-up menu with fixed short-cuts, the user's
// permissions read on show, and the query - provider - client dataset chain
// that fills the list and writes its changes back.
#pragma once

#include "framework/client_dataset.h"
#include "framework/data_source.h"
#include "framework/global_form7.h"
#include "framework/grid_printer.h"
#include "framework/provider.h"
#include "framework/sql_query.h"

namespace cobranca::framework {

class TCF_EntryGrid7 : public TCF_Global_Form7 {
 public:
  explicit TCF_EntryGrid7(TComponent* owner = nullptr, std::string component_name = "CF_EntryGrid7");
  ~TCF_EntryGrid7() override;

  TSpeedButton B_Novo{this, "B_Novo"};
  TSpeedButton B_Altera{this, "B_Altera"};
  TSpeedButton btnIgnorado{this, "btnIgnorado"};
  TSpeedButton B_Exclui{this, "B_Exclui"};
  TToolButton Template_Separator2{this, "Template_Separator2"};
  TSpeedButton B_Localiza{this, "B_Localiza"};
  TSpeedButton B_Print{this, "B_Print"};
  TToolButton Template_Separator3{this, "Template_Separator3"};
  TSpeedButton B_Sair{this, "B_Sair"};

  TImageList imgGeral{this, "imgGeral"};
  TPopupMenu Main_PopupMenu{this, "Main_PopupMenu"};
  TMenuItem Novo1{this, "Novo1"};
  TMenuItem Altera1{this, "Altera1"};
  TMenuItem Exclui1{this, "Exclui1"};
  TMenuItem N1{this, "N1"};
  TMenuItem Localizar{this, "Localizar"};
  TMenuItem LimparFiltro{this, "LimparFiltro"};
  TMenuItem N2{this, "N2"};
  TMenuItem Imprime1{this, "Imprime1"};
  TMenuItem N3{this, "N3"};
  TMenuItem Sair1{this, "Sair1"};

  TSQLQuery Main_QRY{this, "Main_QRY"};
  TDataSetProvider Main_DSP{this, "Main_DSP"};
  TClientDataSet Main_CDS{this, "Main_CDS"};
  TDataSource Main_DTS{this, "Main_DTS"};
  TGridPrinter PrintGrid{this, "PrintGrid"};

  // The user's permissions for the screen, read on show.
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;

  virtual void FormCreate();
  virtual void FormShow();
  virtual void FormDestroy();
  virtual void Main_CDSAfterOpen(TDataSet& DataSet);
  virtual void Main_CDSAfterPost(TDataSet& DataSet);
  virtual void Main_CDSAfterDelete(TDataSet& DataSet);
  virtual void Main_CDSReconcileError(TDeltaRecord& DataSet, const EReconcileError& E, TUpdateKind UpdateKind,
                                      TReconcileAction& Action);
  virtual void B_PrintClick();
  virtual void B_SairClick();
  void Novo1Click() { B_Novo.Click(); }
  void Altera1Click() { B_Altera.Click(); }
  void Exclui1Click() { B_Exclui.Click(); }
  void Imprime1Click() { B_Print.Click(); }
  void Sair1Click() { B_Sair.Click(); }

  bool LocalizaFiltro() { return HookFilterPanel(Localizar, LimparFiltro); }
  void HabilitaBotoes();
};

}  // namespace cobranca::framework
