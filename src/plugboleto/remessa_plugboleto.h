// The PlugBoleto wizard: for an online account, step one gathers the pending
// instructions by the add-instructions rule and splits them into new batches,
// one per PlugBoleto instruction code; step two lists the batches made and
// confirms them. Cancelling takes the wizard's batches apart again.
//
// Working sets live in the scratch table: key 99 the batches made, key 77
// their numbers, key 0 the instructions to remove, keys 1 and 2 the bank and
// company the searches read.
#pragma once

#include <string>
#include <vector>

#include "framework/client_dataset.h"
#include "framework/controls.h"
#include "framework/cx_grid.h"
#include "framework/data_source.h"
#include "framework/date_edit.h"
#include "framework/edit.h"
#include "framework/global_form7.h"
#include "framework/kx_pesquisa.h"
#include "framework/provider.h"
#include "framework/sql_query.h"
#include "remessa/arquivo_remessa_detalhe_adiciona.h"

namespace cobranca::remessa {
class TF_ArquivoRemessa;
}

namespace cobranca::plugboleto {

class TF_RemessaPlugBoleto : public framework::TCF_Global_Form7 {
 public:
  TF_RemessaPlugBoleto(framework::TComponent* owner, remessa::TF_ArquivoRemessa& lotes);
  ~TF_RemessaPlugBoleto() override;

  framework::TSpeedButton B_Sair{this, "B_Sair"};
  framework::TLabel LBL_DataRemessa{this, "LBL_DataRemessa"};
  framework::TcxDateEdit CXD_DataRemessa{this, "CXD_DataRemessa"};
  framework::TLabel LBL_ContaCorrente{this, "LBL_ContaCorrente"};
  framework::TLabel LBL_Conta{this, "LBL_Conta"};
  framework::TPanel GBX_Filtros{this, "GBX_Filtros"};
  framework::TRadioButton RB_Todas{this, "RB_Todas"};
  framework::TRadioButton RB_GeradasEm{this, "RB_GeradasEm"};
  framework::TcxDateEdit CXD_DataInicial{this, "CXD_DataInicial"};
  framework::TcxDateEdit CXD_DataFinal{this, "CXD_DataFinal"};
  framework::TRadioButton RB_TituloAvuslo{this, "RB_TituloAvuslo"};
  framework::TEdit EDT_Avulso{this, "EDT_Avulso"};
  framework::TkxPesquisa kxP_Avulsos{this, "kxP_Avulsos"};
  framework::TRadioButton RB_Bordero{this, "RB_Bordero"};
  framework::TEdit EDT_Bordero{this, "EDT_Bordero"};
  framework::TkxPesquisa kxP_Bordero{this, "kxP_Bordero"};
  framework::TRadioButton RB_PastaFechada{this, "RB_PastaFechada"};
  framework::TCheckBox CHK_Especie{this, "CHK_Especie"};
  framework::TEdit EDT_Especie{this, "EDT_Especie"};
  framework::TkxPesquisa kxP_Especie{this, "kxP_Especie"};
  framework::TButton B_Adiciona{this, "B_Adiciona"};
  framework::TButton B_Remove{this, "B_Remove"};
  framework::TLabel LBL_Aviso{this, "LBL_Aviso"};
  framework::TButton B_SelecionarTodos{this, "B_SelecionarTodos"};
  framework::TButton B_DesmarcarTodos{this, "B_DesmarcarTodos"};
  framework::TButton B_InverterSelecao{this, "B_InverterSelecao"};
  framework::TButton B_Proximo{this, "B_Proximo"};

  framework::TSQLQuery Q_InstrucaoTitulo{this, "Q_InstrucaoTitulo"};
  framework::TDataSetProvider DSP_InstrucaoTitulo{this, "DSP_InstrucaoTitulo"};
  framework::TClientDataSet CDS_InstrucaoTitulo{this, "CDS_InstrucaoTitulo"};
  framework::TDataSource DS_InstrucaoTitulo{this, "DS_InstrucaoTitulo"};
  framework::TcxGridDBTableView CXG_TitulosView{this, "CXG_TitulosView"};
  framework::TcxGrid CXG_Titulos{this, "CXG_Titulos"};

  bool ConcluiuWizard() const { return FConcluiuWizard; }
  void SetConcluiuWizard(bool value) { FConcluiuWizard = value; }
  // The batches the last "Adiciona" made (emptied ones included), and the same as "A,B".
  const std::vector<std::string>& ListaRemessas() const { return FListaRemessas; }
  std::string IDRemessas;
  remessa::TF_ArquivoRemessa& lotes() const { return lotes_; }

  void FormCreate();
  void FormShow();
  void RB_TodasClick() { Modo(remessa::ModoAdicao::Todas); }
  void RB_GeradasEmClick() { Modo(remessa::ModoAdicao::GeradasEm); }
  void RB_TituloAvusloClick() { Modo(remessa::ModoAdicao::TituloAvulso); }
  void RB_BorderoClick() { Modo(remessa::ModoAdicao::Bordero); }
  void RB_PastaFechadaClick() { Modo(remessa::ModoAdicao::PastasFechadas); }
  void CHK_EspecieClick();
  void B_AdicionaClick();
  void B_RemoveClick();
  void B_SelecionarTodosClick() { MarcaSelecao("0", "1"); }
  void B_DesmarcarTodosClick() { MarcaSelecao("1", "0"); }
  void B_InverterSelecaoClick() { InverteSelecao(); }
  void B_ProximoClick();
  void B_SairClick();
  void CDS_InstrucaoTituloAfterOpen();

  remessa::ModoAdicao ModoEscolhido() const;
  // Clicks a mode's button as the user does.
  void EscolheModo(remessa::ModoAdicao modo);

 private:
  bool ValidaFiltros();
  void AdicionaTitulos();
  void VerificaInstrucaoEnviada(double remessa, double instrucao);
  void MarcaSelecao(const std::string& de, const std::string& para);
  void InverteSelecao();
  bool RemessaPossuiInstrucoes(double remessa);
  void ExcluiRemessa(double remessa);
  void DesfazRemessas();
  // Enables the mode's inputs, clears the dates unless it is the date mode.
  void Modo(remessa::ModoAdicao modo);
  void ReabreLotes();
  void ReabreInstrucoes();

  remessa::TF_ArquivoRemessa& lotes_;
  bool FConcluiuWizard = false;
  std::vector<std::string> FListaRemessas;
};

class TF_RemessaPlugBoleto_Detalhe : public framework::TCF_Global_Form7 {
 public:
  TF_RemessaPlugBoleto_Detalhe(framework::TComponent* owner, TF_RemessaPlugBoleto& assistente);

  framework::TPanel GBX_Remessas{this, "GBX_Remessas"};
  framework::TSQLQuery Q_Geradas{this, "Q_Geradas"};
  framework::TDataSource DS_Geradas{this, "DS_Geradas"};
  framework::TcxGridDBTableView CXG_RemessasView{this, "CXG_RemessasView"};
  framework::TcxGrid CXG_Remessas{this, "CXG_Remessas"};
  framework::TLabel LBL_DataRemessa{this, "LBL_DataRemessa"};
  framework::TcxDateEdit CXD_DataRemessa{this, "CXD_DataRemessa"};
  framework::TLabel LBL_ContaCorrente{this, "LBL_ContaCorrente"};
  framework::TLabel LBL_Conta{this, "LBL_Conta"};
  framework::TButton B_Voltar{this, "B_Voltar"};
  framework::TButton B_Concluir{this, "B_Concluir"};

  // The form shown again on going back.
  framework::TForm* FormularioAnterior = nullptr;

  void FormShow();
  void B_VoltarClick();
  void B_ConcluirClick();
  void Q_GeradasBeforeOpen();
  void Q_GeradasAfterOpen();

 private:
  TF_RemessaPlugBoleto& assistente_;
};

// The wizard while it is open; null otherwise.
extern TF_RemessaPlugBoleto* F_RemessaPlugBoleto;

// Opens the wizard modally for the batches screen's account.
void AbreAssistentePlugBoleto(remessa::TF_ArquivoRemessa& lotes);

}  // namespace cobranca::plugboleto
