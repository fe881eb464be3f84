// The failure list of a batch: the errors the PlugBoleto service returned for it,
// one per line, shown modally from the batch's detail screen.
#pragma once

#include "framework/data_source.h"
#include "framework/db_grid.h"
#include "framework/form.h"
#include "framework/sql_query.h"

namespace cobranca::remessa {

class TF_RelacaoFalhas : public framework::TForm {
 public:
  explicit TF_RelacaoFalhas(framework::TComponent* owner = nullptr);

  framework::TSQLQuery Q_Falhas{this, "Q_Falhas"};
  framework::TDataSource DS_Falhas{this, "DS_Falhas"};
  framework::TDBGrid Grid{this, "Grid"};

  // Opens the batch's failures and shows them modally; closing closes the list.
  void Exibe(double sequencial_remessa);
};

// Creates the list for the batch, shows it modally and frees it, also on error.
void MostraRelacaoFalhas(double sequencial_remessa);

}  // namespace cobranca::remessa
