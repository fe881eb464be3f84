// The remittance batches screen: the user picks a company and a bank account
// and sees that account's batches; New creates a batch numbered per company and
// account, Delete refuses a batch that still has instructions. Opened by the
// host through Ex_F_ArquivoRemessa.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/db_grid.h"
#include "framework/edit.h"
#include "framework/entry_grid7.h"
#include "framework/kx_data_control.h"

namespace cobranca::remessa {

// The local wall clock as a day number; the host's own clock unless replaced.
using RelogioLocal = std::function<double()>;

class TF_ArquivoRemessa : public framework::TCF_EntryGrid7 {
 public:
  explicit TF_ArquivoRemessa(framework::TComponent* owner = nullptr, RelogioLocal relogio = {});
  ~TF_ArquivoRemessa() override;

  framework::TPanel Panel_Conta{this, "Panel_Conta"};
  framework::TLabel LBL_Empresa{this, "LBL_Empresa"};
  framework::TComboBox DBKLP_Empresa{this, "DBKLP_Empresa"};  // "(01) NAME", ordered by that text
  framework::TLabel LBL_Conta{this, "LBL_Conta"};
  framework::TEdit EDT_ContaCorrente{this, "EDT_ContaCorrente"};
  framework::TSpeedButton B_Conta{this, "B_Conta"};
  framework::TLabel LBL_Banco{this, "LBL_Banco"};          // code, six blanks, name
  framework::TLabel LBL_Agencia{this, "LBL_Agencia"};      // code, six blanks, name
  framework::TLabel LBL_NomeConta{this, "LBL_NomeConta"};  // the account's name
  framework::TLabel LBL_DescricaoConta{this, "LBL_DescricaoConta"};  // number - bank name
  framework::TDBGrid Grid{this, "Grid"};
  framework::TkxDataControl DataControl{this, "DataControl"};

  // The company codes of DBKLP_Empresa's entries, in the same order.
  std::vector<int64_t> codigos_empresa;

  // The chosen account and what the screen shows of it.
  double sequencial_conta_corrente = 0;  // 0: none
  double codigo_banco = 0;
  double numero_remessa = 0;  // the number proposed for the last new batch
  bool pesquisa_conta = false;    // leaving the account edit looks the number up
  bool conta_duplicada = false;   // the typed number names more than one account

  // Hands the PlugBoleto accounts' New to the wizard of the layer above; without
  // one such a New shows an error.
  std::function<void()> AssistentePlugBoleto;

  void FormShow() override;
  void Main_CDSAfterOpen(framework::TDataSet& DataSet) override;
  void Main_CDSAfterPost(framework::TDataSet& DataSet) override;
  void Main_CDSAfterDelete(framework::TDataSet& DataSet) override;
  void B_PrintClick() override;

  // The company chosen in DBKLP_Empresa; 0 when none is.
  int64_t EmpresaSelecionada() const;
  // Chooses a company of the list as the user would; false when it is not listed.
  bool SelecionaEmpresa(int64_t codigo_empresa);

  // The account typed in EDT_ContaCorrente, looked up by its number.
  void ContaPorNumero();
  void B_ContaClick();
  void B_LocalizaClick();
  void B_NovoClick();
  void VerificaEDeletaRemessasZeradas();

  // The invoice XML of the selected batch, fetched from the company's document
  // manager, zipped and queued for e-mail (arquivo_remessa_xml.cpp).
  framework::TSpeedButton B_XML{this, "B_XML"};
  framework::TPanel pXML{this, "pXML"};  // shown while the archive is filled
  std::string pasta_temporaria;          // parent of the work folder; "": the system's temporary folder
  void B_XMLClick();
  // The company's document-manager settings; a missing one ends the click.
  void CarregaParametrosEdoc();
  // True when the notification was recorded.
  bool EnviaXmlNotasRemessa();
  // Returns when the answer is an XML document; an error answer throws its text.
  void VerificaRetornoEdoc(const std::string& resposta, const std::string& numero, const std::string& serie) const;

  // TIPO_REMESSA of the typed account ("SM", "PM", "PA"), or "" when null.
  std::string TipoParametrizacaoBoleto();
  // The key of the active account with this number in the selected company; 0 when none.
  double PesquisaSequencialCC(const std::string& numero_conta);

 private:
  void CarregaConta(double sequencial_conta);
  // The shared search dialog over the accounts; with a repeated number, only those.
  void PesquisaConta();
  void LimpaConta();
  void HabilitaConta();
  void AbreLista();
  void NovoRegistro(framework::TDataSet& DataSet);
  void AntesDeGravar(framework::TDataSet& DataSet);
  void AntesDeExcluir(framework::TDataSet& DataSet);
  // Rows of the list to drop: no instruction, no collection parameter, created today.
  int ListaRemessasZeradas();

  RelogioLocal relogio_;

  // Set by CarregaParametrosEdoc for the downloads of the same click.
  void PreparaEnvioXml();
  struct ParametrosEdoc {
    std::string url_base;
    std::string cookie;  // holds the manager's password: never shown
    std::string delimitador;
  } edoc_;
};

// The screen most recently opened by Ex_F_ArquivoRemessa; null before the first
// call and after that screen is gone.
extern TF_ArquivoRemessa* F_ArquivoRemessa;

// Opens the screen for the host. Non-modal: shown and left alive, owned by the
// application object. Modal: shown and freed when it closes, unless the server's
// clock is more than three hours (0.125 day) away from the local one, which is
// told to the user instead.
void Ex_F_ArquivoRemessa(bool modal, const RelogioLocal& relogio = {});

// Whether the server's and the local clock (day numbers) are at most 0.125 day apart.
bool RelogiosConferem(double servidor, double local);

}  // namespace cobranca::remessa
