// The remittance detail screen: one batch of the batches screen with its
// instructions, their summary per instruction code and the batch's situation.
// From here the user removes instructions, generates or sends the file, undoes
// a sent batch and opens the file written.
//
// The form is also the generation context: a layout generator receives the
// address of a variable that holds the form and reads the rows, the file name
// and the layout index through it. A form made without the batches screen is
// only that context.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/query.h"
#include "framework/controls.h"
#include "framework/detail_grid7.h"
#include "framework/edit.h"
#include "remessa/formatting.h"

namespace cobranca::remessa {

class TF_ArquivoRemessa;

// One row of the instruction grid.
struct TInstrucaoTitulo {
  double SEQUENCIAL_INSTRUCAO_RECEBER = 0;  // the instruction key
  std::string SITUACAO;  // "Advertência" marks a row the checks refused (drawn in red)
  int SELECIONA = 0;     // 1: marked for removal
  double SEQUENCIAL_TITULO_RECEBER = 0;
  double CODIGO_INSTRUCAO_COBRANCA = 0;
  std::string NUMERO_TITULO;
  std::vector<std::string> valores;  // the display text of every column of the grid, in its order
};

// The instruction grid's rows, held in memory.
struct TCDS_InstrucaoTitulo {
  std::vector<std::string> colunas;  // the grid's column names
  std::vector<TInstrucaoTitulo> rows;
  // The row of an instruction, or null.
  TInstrucaoTitulo* Locate(double sequencial_instrucao_receber);
};

// One line of the summary tab: the batch's instructions of one code.
struct TResumoInstrucao {
  double CODIGO_INSTRUCAO_COBRANCA = 0;
  std::string DESCRICAO_INSTRUCAO;
  double QUANTIDADE_TITULO = 0;
  double VALOR = 0;
};

// The situation box.
struct TSituacaoRemessa {
  std::string DESC_SITUACAO, NOME_ARQUIVO, ARQUIVO, MENSAGEM, DESC_TIPO_REMESSA;
};

class TF_ArquivoRemessaDetalhe : public framework::TCF_DetailGrid7 {
 public:
  // The generation context alone, on the session's connection or the one given.
  TF_ArquivoRemessaDetalhe();
  explicit TF_ArquivoRemessaDetalhe(db::Connection& conn);
  // The screen of the batches screen's current row.
  TF_ArquivoRemessaDetalhe(framework::TComponent* owner, TF_ArquivoRemessa& lotes);
  TF_ArquivoRemessaDetalhe(const TF_ArquivoRemessaDetalhe&) = delete;
  TF_ArquivoRemessaDetalhe& operator=(const TF_ArquivoRemessaDetalhe&) = delete;

  std::string nome_arquivo;  // full path of the file to write; kept between generations
  long registros_gravados = 0;  // records of the last file written; 0 when none was

  db::Query qryRemessaCNAB400;  // the remittance rows of the batch
  db::Query Q_Banco;            // bank and account configuration
  db::Query Q_Parametros;       // the company's parameters
  db::Query Q_ContaCorrente;    // the account's layout index
  db::Query Q_ArquivoItau;      // the rows of the layouts that read their own
  db::Query Q_ArquivoReal;

  framework::TRadioGroup rgLayout{this, "rgLayout"};  // "Layout do Arquivo"

  // Header of the batch.
  framework::TEdit EDT_Data{this, "EDT_Data"};
  framework::TEdit EDT_Numero{this, "EDT_Numero"};
  framework::TEdit EDT_Conta{this, "EDT_Conta"};
  framework::TSpeedButton B_PesquisaConta{this, "B_PesquisaConta"};
  framework::TLabel LBL_NomeConta{this, "LBL_NomeConta"};
  framework::TLabel LBL_AvisoRemessa{this, "LBL_AvisoRemessa"};
  framework::TLabel lblArquivo{this, "lblArquivo"};      // click: AbreArquivoRemessa
  framework::TLabel lblMensagens{this, "lblMensagens"};  // the batch's message or its failures

  framework::TSpeedButton b_Adiciona{this, "b_Adiciona"};
  framework::TSpeedButton b_Exclui{this, "b_Exclui"};
  framework::TSpeedButton b_remove{this, "b_remove"};
  framework::TSpeedButton b_Enviar{this, "b_Enviar"};
  framework::TSpeedButton b_cancela{this, "b_cancela"};
  framework::TSpeedButton B_SelecionaTodos{this, "B_SelecionaTodos"};
  framework::TSpeedButton B_DesmarcaTodos{this, "B_DesmarcaTodos"};
  framework::TSpeedButton B_InverteSelecao{this, "B_InverteSelecao"};

  double sequencial_remessa_atual = 0;         // the batch shown: the batches screen's current row
  TCDS_InstrucaoTitulo CDS_InstrucaoTitulo;    // the batch's instructions
  std::vector<TResumoInstrucao> Q_Resumo;      // the summary tab
  TSituacaoRemessa Q_SituacaoRemessa;          // the situation box
  int quantidade_falhas = 0;                   // failures the online service reported for the batch
  bool V_DivergenciaChaveHomologacao = false;  // cleared by every homologation check

  // What b_Enviar runs: the generation driver of the layer that sees the
  // layouts and the online service (InstalaDriverGeracao).
  std::function<void(TF_ArquivoRemessaDetalhe&)> DriverGeracao;
  // The divergence report and the failure list, shown from here.
  std::function<void()> MostraDivergencias;
  std::function<void(double)> MostraFalhas;
  // The PlugBoleto wizard that New opens for the online accounts.
  std::function<void()> AssistentePlugBoleto;
  // The add-instructions dialog of b_Adiciona.
  std::function<void()> IncluiInstrucoes;
  // Folder of the host program, where the automatic lot's text is opened from;
  // empty: the one the library was installed with (InstalaDriverGeracao).
  std::string diretorio_programa;

  // Opens the remittance rows of a batch for its bank, as the driver does before
  // calling a generator: bank 341 on layout index 0 (rgLayout, set first) also
  // opens Q_ArquivoItau. PORCENTAGEM_MULTA gets its display pattern.
  void AbreRemessa(double codigo_banco, double sequencial_remessa);
  // Sets rgLayout from the account's layout index (1 when there is no account).
  void CarregaLayoutConta(double sequencial_conta);

  // The batches screen whose current row is the batch; throws for a context-only form.
  TF_ArquivoRemessa& lotes() const;
  bool TemLotes() const { return lotes_ != nullptr; }
  // A column of the batches screen's current row.
  db::Value Lote(const std::string& coluna) const;
  bool Enviada() const;  // the batch has a DATA_ENVIO

  void FormShow();
  // Reopens the instruction grid, the summary and the situation from the database.
  void AbreInstrucoes();
  // The batch's instructions with every column of the grid's query, open.
  std::unique_ptr<db::Query> ConsultaInstrucoes();
  void AtualizaSituacao();
  void AtualizaMensagensRemessa();
  void HabilitaBotoes();

  // Leaving the account field while the batch is new: the account of the typed
  // number and, for an account numbered per year, the batch's number in its year.
  void EDT_ContaExit();
  // The search over the active accounts of the batch's bank in the company or
  // its branch companies; the account chosen goes into the field.
  void B_PesquisaContaClick();
  void b_AdicionaClick();
  void b_ExcluiClick();
  void b_removeClick();
  void b_EnviarClick();
  void b_cancelaClick();
  void B_NovoClick() override;
  void MarcaExclusao(int de, int para);
  void InverteExclusao();
  void AbreArquivoRemessa();
  void EvMostraErrosRemessa();
  // Stops the action when the instruction belongs to a sent batch.
  void verificaDelecaoInstrucao(double sequencial_remessa, double sequencial_instrucao_receber);
  // Moves to scratch key 99 the marked instructions of titles not wholly marked; gives their lines.
  std::string VerificaInstrucoesRelacionadas();
  // The row's colours in the grid: red text for refused rows.
  framework::TColor CorTextoLinha(const TInstrucaoTitulo& linha) const;

  // The formatting routines, as the generators call them through the form.
  std::string RetZero(const std::string& zeros, int quant) const { return remessa::RetZero(zeros, quant); }
  std::string RetSpace(const std::string& space, int quant) const { return remessa::RetSpace(space, quant); }
  std::string FormataCampo(const std::string& dado, char tipo_dado, int qtd_posicoes, bool cortar) const {
    return remessa::FormataCampo(dado, tipo_dado, qtd_posicoes, cortar);
  }
  int ExibeMensagem(const std::string& texto, TtipoMensagem tipo) const { return remessa::ExibeMensagem(texto, tipo); }

  db::Connection& connection() { return conn_; }

 private:
  void Monta();
  void AbreResumo();
  bool PermiteDesfazer();

  db::Connection& conn_;
  TF_ArquivoRemessa* lotes_ = nullptr;
};

// The generation driver every detail screen made from now on runs from b_Enviar,
// and where it finds the host program's folder (a deployment setting of the
// online service's layer).
void InstalaDriverGeracao(std::function<void(TF_ArquivoRemessaDetalhe&)> driver,
                          std::function<std::string()> pasta_programa);

// The calling rule of every generator: one pointer, the address of a variable that
// holds the form. Throws on a null pointer or an empty variable.
TF_ArquivoRemessaDetalhe& ContextoGeracao(void* endereco_da_variavel);

}  // namespace cobranca::remessa
