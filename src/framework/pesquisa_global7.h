// The look-up dialog with a plain data grid that always searches on the
// server. One hidden instance, F_PesquisaGlobal7, lives as long as the library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/data_source.h"
#include "framework/db_grid.h"
#include "framework/pesquisa_base.h"
#include "framework/provider.h"

namespace cobranca::framework {

class TF_PesquisaGlobal7 : public TF_PesquisaBase {
 public:
  explicit TF_PesquisaGlobal7(TComponent* owner = nullptr, std::string component_name = "F_PesquisaGlobal7");

  TDBGrid DBGrid1{this, "DBGrid1"};
  TSQLQuery query{this, "query"};
  TDataSetProvider dspMain{this, "dspMain"};
  TClientDataSet cdsMain{this, "cdsMain"};
  TDataSource dsMain{this, "dsMain"};

  // Shows the rows of `SQL` and returns column ResultField (1-based) of the row
  // the user confirms, or null when the user cancels. DefaultField and
  // DefaultOperator (1-based) preselect the search line; `params` are the
  // values of the statement's own parameters.
  db::Value Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                 const std::string& OrderField, const std::vector<TPesquisaParam>& params = {});

  void B_LocalizaClick() override;
  void cdsMainAfterOpen();
  void DBGrid1TitleClick(const TColumn& column);

 protected:
  TWinControl& Grid() override { return DBGrid1; }
};

// The instance the load step creates and LibExit frees.
extern std::unique_ptr<TF_PesquisaGlobal7> F_PesquisaGlobal7;
void CreatePesquisaGlobal7();
void FreePesquisaGlobal7();

}  // namespace cobranca::framework
