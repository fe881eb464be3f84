// The look-up dialog of the search buttons: a rich grid captioned with the
// aliases written in the statement. With all rows fetched it filters in memory
// as the user types; fetching in packets it searches and sorts on the server.
#pragma once

#include <string>
#include <vector>

#include "framework/cx_grid.h"
#include "framework/data_source.h"
#include "framework/pesquisa_base.h"
#include "framework/provider.h"

namespace cobranca::framework {

class TF_PesquisaGlobal_kx : public TF_PesquisaBase {
 public:
  explicit TF_PesquisaGlobal_kx(TComponent* owner = nullptr, std::string component_name = "F_PesquisaGlobal_kx");

  TLabel Label_Campo{this, "Label_Campo"};
  TLabel Label_Operador{this, "Label_Operador"};
  TLabel Label_Procurar{this, "Label_Procurar"};
  TcxGrid cxGrid1{this, "cxGrid1"};
  TcxGridDBTableView cxGrid1DBTableView1{this, "cxGrid1DBTableView1"};
  TSQLQuery qryPesquisa{this, "qryPesquisa"};
  TDataSetProvider dsp{this, "dsp"};
  TClientDataSet cdsPesquisa{this, "cdsPesquisa"};
  TDataSource dsPesquisa{this, "dsPesquisa"};

  db::Value ResultText;
  std::vector<std::string> Campos;  // the column captions, from the statement's aliases
  std::string Select;               // the statement without its aliases

  // As TF_PesquisaGlobal7's Open; PacketRecord rows are fetched per packet,
  // -1 all at once.
  db::Value Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                 int PacketRecord, const std::string& OrderField, const std::vector<TPesquisaParam>& params = {});

  void B_LocalizaClick() override;
  void Word_SearchChange() override;
  void FormShow() override;
  void cxGrid1DBTableView1DataControllerSortingChanged();

 protected:
  TWinControl& Grid() override { return cxGrid1; }

 private:
  bool AllRows() const { return cdsPesquisa.packet_records == -1; }
  void FilterInMemory();
};

}  // namespace cobranca::framework
