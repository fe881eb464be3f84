/*
 * Builds the failure list form in code: a query on the batch's errors feeds a read-only grid that
 * fills the form with one wide column. Exibe binds the batch key, opens the query and shows the
 * form modally.
 */
#include "remessa/relacao_falhas.h"

namespace cobranca::remessa {

TF_RelacaoFalhas::TF_RelacaoFalhas(framework::TComponent* owner) : TForm(owner, "F_RelacaoFalhas") {
  caption = "Relação de Falhas - Remessa";
  position = framework::TPosition::ScreenCenter;
  Q_Falhas.SetSQLText(
      "SELECT ERP.ERRO FROM KORAX_FIN.ERROS_REMESSA_PLUGBOLETO ERP\n"
      " WHERE ERP.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA");
  DS_Falhas.SetDataSet(&Q_Falhas);
  Grid.SetParent(this);
  Grid.align = framework::TAlign::Client;
  Grid.read_only = true;
  Grid.columns = {{"ERRO", "Mensagem", true, 600, framework::TAlignment::LeftJustify}};
  Grid.declared_columns = true;
  Grid.SetDataSource(&DS_Falhas);
  OnClose = [this](framework::TCloseAction&) { Q_Falhas.Close(); };
}

void TF_RelacaoFalhas::Exibe(double sequencial_remessa) {
  Q_Falhas.Close();
  // The key is truncated to a whole number before it is bound.
  Q_Falhas.ParamByName("SEQUENCIAL_REMESSA").SetInteger(static_cast<int64_t>(sequencial_remessa));
  Q_Falhas.Open();
  // The guard closes the query whenever Exibe leaves, including when ShowModal throws.
  struct Fecha {
    framework::TSQLQuery& q;
    ~Fecha() { q.Close(); }
  } fecha{Q_Falhas};
  ShowModal();
}

void MostraRelacaoFalhas(double sequencial_remessa) {
  auto lista = framework::MakeForm<TF_RelacaoFalhas>(nullptr);
  lista->Exibe(sequencial_remessa);
}

}  // namespace cobranca::remessa
