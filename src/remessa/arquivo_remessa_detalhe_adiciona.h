// The add-instructions dialog of the remittance detail screen: it puts into the
// current batch the pending collection instructions that the eligibility rule
// admits, in one of five selection modes, with one UPDATE per use, so either
// every chosen instruction joins the batch or none does.
//
// The rule is built here as SQL text from the code's own choices (never from
// input; every value is a bound parameter), and the PlugBoleto wizard builds
// its batches with the same rule.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/query.h"
#include "framework/controls.h"
#include "framework/date_edit.h"
#include "framework/dialog_form7.h"
#include "framework/edit.h"
#include "framework/kx_pesquisa.h"
#include "framework/user_interaction.h"

namespace cobranca::remessa {

class TF_ArquivoRemessa;
class TF_ArquivoRemessaDetalhe;

enum class ModoAdicao { Todas = 1, GeradasEm, TituloAvulso, PastasFechadas, Bordero };

// What the rule takes into account besides its fixed conditions. Parameters it
// may name: :CODIGO_BANCO, :CODIGO_EMPRESA, :SEQUENCIAL_CONTA_CORRENTE,
// :DATA_REMESSA, :DATA_INICIAL and :DATA_FINAL (mode 2), :NUMERO_TITULO (mode 3),
// :SEQUENCIAL_BORDERO (mode 5), :CODIGO_ESPECIE, :CODIGO_INSTRUCAO_COBRANCA.
struct RegraInstrucoes {
  ModoAdicao modo = ModoAdicao::Todas;
  bool especie = false;  // the title's kind is :CODIGO_ESPECIE
  bool codigo = false;   // the instruction's code is :CODIGO_INSTRUCAO_COBRANCA, unless that is 0
  bool conta = true;     // the batch's account is the title's (left out by the account check)
  // Mode 1 of the dialog: a title whose invoice came back (devolution) and that
  // already went to the bank is taken although written off.
  bool devolucoes = false;
  // A bank mapping of the code must exist (no confirmation wait, or the title
  // has the confirmation instruction); otherwise only a waiting mapping excludes.
  bool mapeamento_exigido = false;
  // The later abatement excludes (modes 1 and 4); in the wizard's mode 4 only one of the same code.
  bool abatimento_posterior = false;
  bool abatimento_mesmo_codigo = false;
  // The wizard's mode 4: a title in no shipping list needs no authorised invoice.
  bool nota_dispensada_sem_romaneio = false;
};

// The rule of the add-instructions dialog for a mode.
RegraInstrucoes RegraDoDialogo(ModoAdicao modo, bool especie, bool online);
// The rule of the PlugBoleto wizard for a mode: one code per batch
// (:INSTRUCAO_COBRANCA_PB) and a bank mapping of it required.
RegraInstrucoes RegraDoAssistente(ModoAdicao modo, bool especie);

// The searches over the titles ("Número Título", "Chave", "Valor") and the
// borderôs ("Borderô", "Data Borderô") that have a pending instruction for the
// bank under scratch key 1 and the company under key 2.
std::string PesquisaTitulos();
std::string PesquisaBorderos();

// "FROM ... WHERE ...": the pending instructions I (titles T) the rule admits.
std::string InstrucoesElegiveis(const RegraInstrucoes& regra);
// The one UPDATE that puts them into :SEQUENCIAL_REMESSA (and, in mode 5, sets
// their SEQUENCIAL_BORDERO too).
std::string AtualizacaoInstrucoes(const RegraInstrucoes& regra);
// The account check: a row when the rule's instructions (without its account
// condition) and those already in :SEQUENCIAL_REMESSA come from more than one account.
std::string ContasDiferentes(const RegraInstrucoes& regra);

// The kind search ("Descrição", "Código" returned).
extern const char* const kPesquisaEspecies;
// A search button of the dialog or the wizard: operator Iniciado, every row,
// column `resultado` of the choice into `edit`.
void ConfiguraPesquisa(framework::TkxPesquisa& botao, framework::TEdit& edit, const std::string& sql,
                       const std::string& nao_encontrado, int resultado = 1);
// Their refusals: the message box, then the silent abort; the screen stays as it is.
[[noreturn]] void RecusaComAviso(framework::MessageKind kind, const std::string& texto, const std::string& titulo = {});

using ValoresSql = std::vector<std::pair<std::string, db::Value>>;
// Binds the values the statement has parameters for; the others are left out.
void Vincula(db::Query& q, const ValoresSql& valores);

class TF_ArquivoRemessaDetalheAdiciona : public framework::TCF_Dialog_Form7 {
 public:
  TF_ArquivoRemessaDetalheAdiciona(framework::TComponent* owner, TF_ArquivoRemessaDetalhe& detalhe);

  framework::TRadioButton RB_Todas{this, "RB_Todas"};
  framework::TRadioButton RB_GeradasEm{this, "RB_GeradasEm"};
  framework::TcxDateEdit CXD_DataInicial{this, "CXD_DataInicial"};
  framework::TcxDateEdit CXD_DataFinal{this, "CXD_DataFinal"};
  framework::TRadioButton RB_TituloAvulso{this, "RB_TituloAvulso"};
  framework::TEdit EDT_Titulo{this, "EDT_Titulo"};
  framework::TkxPesquisa kxP_Titulo{this, "kxP_Titulo"};
  framework::TRadioButton RB_PastaFechada{this, "RB_PastaFechada"};
  framework::TRadioButton RB_Bordero{this, "RB_Bordero"};
  framework::TEdit EDT_Bordero{this, "EDT_Bordero"};
  framework::TkxPesquisa kxP_Bordero{this, "kxP_Bordero"};
  framework::TCheckBox CHK_Especie{this, "CHK_Especie"};
  framework::TEdit EDT_Especie{this, "EDT_Especie"};
  framework::TkxPesquisa kxP_Especie{this, "kxP_Especie"};
  framework::TLabel LBL_Especie{this, "LBL_Especie"};

  // Instructions the last OK put into the batch; -1 before one ran.
  long long instrucoes_adicionadas = -1;

  ModoAdicao Modo() const;
  // Chooses a mode as the user's click on its button does.
  void EscolheModo(ModoAdicao modo);
  void FormShow();
  // Enables only the chosen mode's inputs.
  void HabilitaModo();
  void CHK_EspecieClick();
  void B_OKClick() override;

 private:
  framework::TRadioButton& Botao(ModoAdicao modo);
  // The batches screen's current batch, as the update binds it.
  ValoresSql ValoresDoLote();
  // The code of the batch's instructions for an online account that already has some; 0 otherwise.
  double CodigoDoLoteOnline(bool& online);

  TF_ArquivoRemessaDetalhe& detalhe_;
};

// Shows the dialog modally for the detail screen's batch.
void AdicionaInstrucoes(TF_ArquivoRemessaDetalhe& detalhe);

// The PlugBoleto wizard the batches screen and the detail screen open for the
// online accounts; the layer of the online service installs it at load.
void InstalaAssistentePlugBoleto(std::function<void(TF_ArquivoRemessa&)> assistente);
// The installed wizard bound to a batches screen; empty when none was installed.
std::function<void()> AssistentePlugBoletoDe(TF_ArquivoRemessa& lotes);

}  // namespace cobranca::remessa
