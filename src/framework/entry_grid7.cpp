/*
 * Assembles the list screen: the tool bar, and the pop-up menu whose New, Change, Delete, Print
 * and Exit items click the matching buttons. The query feeds the provider, the client dataset
 * reads through the provider, and the data source shows the client dataset. On show the screen
 * reads the insert, update and delete restrictions, opens the dataset and enables the buttons.
 * After each open, post and delete the buttons are enabled again, and refused changes go to the
 * shared reconcile handler.
 */
#include "framework/entry_grid7.h"

#include "db/query.h"
#include "framework/form_builders.h"
#include "framework/reconcile_form.h"
#include "session/global_library.h"

namespace cobranca::framework {

TCF_EntryGrid7::TCF_EntryGrid7(TComponent* owner, std::string component_name)
    : TCF_Global_Form7(owner, std::move(component_name)) {
  SetUpButton(B_Novo, ToolBar1, "&Novo", "Cria um novo registro", true);
  SetUpButton(B_Altera, ToolBar1, "&Altera", "Altera o registro corrente", true);
  SetUpButton(btnIgnorado, ToolBar1, "&Ignorado", "Exclui o registro corrente", true);
  btnIgnorado.visible = false;
  SetUpButton(B_Exclui, ToolBar1, "&Exclui", "Exclui o registro corrente", true);
  SetUpDivider(Template_Separator2, ToolBar1);
  SetUpButton(B_Localiza, ToolBar1, "&Localiza", "Localiza um registro", true);
  SetUpButton(B_Print, ToolBar1, "&Imprime", "Imprime relatório de conferência", true, [this] { B_PrintClick(); });
  SetUpDivider(Template_Separator3, ToolBar1);
  SetUpButton(B_Sair, ToolBar1, "&Sair", "Fechar a janela", true, [this] { B_SairClick(); });

  // Two images, indexes 0 and 1, used by the Localizar and LimparFiltro items below.
  imgGeral.count = 2;
  Main_PopupMenu.images = &imgGeral;
  popup_menu = &Main_PopupMenu;
  SetUpItem(Novo1, Main_PopupMenu, "&Novo", "Ins", [this] { Novo1Click(); });
  SetUpItem(Altera1, Main_PopupMenu, "&Altera", "Alt+Enter", [this] { Altera1Click(); });
  SetUpItem(Exclui1, Main_PopupMenu, "&Exclui", "Ctrl+Del", [this] { Exclui1Click(); });
  SetUpSeparator(N1, Main_PopupMenu);
  SetUpItem(Localizar, Main_PopupMenu, "Localizar", "F9");
  Localizar.image_index = 0;
  SetUpItem(LimparFiltro, Main_PopupMenu, "Limpar Filtro", "F10");
  LimparFiltro.image_index = 1;
  SetUpSeparator(N2, Main_PopupMenu);
  SetUpItem(Imprime1, Main_PopupMenu, "&Imprime", "Ctrl+P", [this] { Imprime1Click(); });
  SetUpSeparator(N3, Main_PopupMenu);
  SetUpItem(Sair1, Main_PopupMenu, "&Sair", "Ctrl+F4", [this] { Sair1Click(); });

  Main_DSP.data_set = &Main_QRY;
  // With key-only updates a row is found by its pfInKey fields, not by comparing every pfInWhere
  // field.
  Main_DSP.update_mode = TUpdateMode::upWhereKeyOnly;
  Main_CDS.provider = &Main_DSP;
  Main_CDS.AfterOpen = [this](TDataSet& ds) { Main_CDSAfterOpen(ds); };
  Main_CDS.AfterPost = [this](TDataSet& ds) { Main_CDSAfterPost(ds); };
  Main_CDS.AfterDelete = [this](TDataSet& ds) { Main_CDSAfterDelete(ds); };
  // The handler writes its choice into Action by reference, so the choice reaches the dataset.
  Main_CDS.OnReconcileError = [this](TDeltaRecord& ds, const EReconcileError& e, TUpdateKind kind,
                                     TReconcileAction& action) { Main_CDSReconcileError(ds, e, kind, action); };
  Main_DTS.SetDataSet(&Main_CDS);
  PrintGrid.preview_maximized = true;

  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
}

// The qualified call runs this class's FormDestroy and not an override, because a derived part is
// already destroyed when this destructor runs.
TCF_EntryGrid7::~TCF_EntryGrid7() { TCF_EntryGrid7::FormDestroy(); }

void TCF_EntryGrid7::FormCreate() {
  // Both filter items show only when a filter panel was hooked.
  bool has_filter = LocalizaFiltro();
  Localizar.visible = has_filter;
  LimparFiltro.visible = has_filter;
}

void TCF_EntryGrid7::FormShow() {
  {
    // NVL turns a null into 0, so a missing restriction reads as allowed and only exactly 1 sets a
    // flag. The inner block ends the query before the dataset opens.
    db::Query q(session::Session(),
                "SELECT NVL(korax.pkg_korax.get_NO_INSERT,0) NO_INSERT, NVL(korax.pkg_korax.get_NO_UPDATE,0) "
                "NO_UPDATE, NVL(korax.pkg_korax.get_NO_DELETE,0) NO_DELETE from DUAL");
    q.Open();
    NO_Insert = q.FieldByName("NO_INSERT").AsFloat() == 1;
    NO_Update = q.FieldByName("NO_UPDATE").AsFloat() == 1;
    NO_Delete = q.FieldByName("NO_DELETE").AsFloat() == 1;
  }
  // The restrictions are read before Open so the enabling done after open already sees them.
  Main_CDS.Open();
  HabilitaBotoes();
}

void TCF_EntryGrid7::FormDestroy() { Main_CDS.Close(); }

void TCF_EntryGrid7::HabilitaBotoes() {
  B_Novo.enabled = !NO_Insert;
  // Change, Delete and Print need an open, non-empty list; New needs only the insert permission.
  const bool has_record = Main_CDS.Active() && !Main_CDS.IsEmpty();
  // A hidden button keeps its enabled state, and the menu items copy each button's state either
  // way.
  if (B_Altera.visible) B_Altera.enabled = has_record && !NO_Update;
  if (B_Exclui.visible) B_Exclui.enabled = has_record && !NO_Delete;
  if (B_Print.visible) B_Print.enabled = has_record;
  Novo1.enabled = B_Novo.enabled;
  Altera1.enabled = B_Altera.enabled;
  Exclui1.enabled = B_Exclui.enabled;
  Imprime1.enabled = B_Print.enabled;
}

void TCF_EntryGrid7::Main_CDSAfterOpen(TDataSet&) { HabilitaBotoes(); }

void TCF_EntryGrid7::Main_CDSAfterPost(TDataSet&) { HabilitaBotoes(); }

void TCF_EntryGrid7::Main_CDSAfterDelete(TDataSet&) { HabilitaBotoes(); }

void TCF_EntryGrid7::Main_CDSReconcileError(TDeltaRecord& DataSet, const EReconcileError& E, TUpdateKind UpdateKind,
                                            TReconcileAction& Action) {
  // Passes the record, change kind and error to HandleReconcileError and uses the action it
  // returns.
  Action = HandleReconcileError(DataSet, UpdateKind, E);
}

// Previews the grid, maximized as set in the constructor.
void TCF_EntryGrid7::B_PrintClick() { PrintGrid.Preview(); }

void TCF_EntryGrid7::B_SairClick() { Close(); }

}  // namespace cobranca::framework
