// The remittance detail form as far as the layout generators see it: the
// generation context. A generator receives the address of a variable that holds
// the form and reads the rows, the file name and the layout index through it.
#pragma once

#include <string>
#include <vector>

#include "db/query.h"
#include "framework/controls.h"
#include "remessa/formatting.h"

namespace cobranca::remessa {

// One row of the instruction grid, with the columns the checks before generation
// read and mark.
struct TInstrucaoTitulo {
  double SEQUENCIAL_INSTRUCAO_RECEBER = 0;  // the instruction key
  std::string SITUACAO;  // "Advertência" marks a row the checks refused (drawn in red)
};

// The instruction grid's rows, held in memory.
struct TCDS_InstrucaoTitulo {
  std::vector<TInstrucaoTitulo> rows;
  // The row of an instruction, or null.
  TInstrucaoTitulo* Locate(double sequencial_instrucao_receber);
};

class TF_ArquivoRemessaDetalhe {
 public:
  // The form works on the session's connection.
  TF_ArquivoRemessaDetalhe();
  explicit TF_ArquivoRemessaDetalhe(db::Connection& conn);
  virtual ~TF_ArquivoRemessaDetalhe() = default;
  TF_ArquivoRemessaDetalhe(const TF_ArquivoRemessaDetalhe&) = delete;
  TF_ArquivoRemessaDetalhe& operator=(const TF_ArquivoRemessaDetalhe&) = delete;

  std::string nome_arquivo;  // full path of the file to write
  long registros_gravados = 0;  // records of the last file written; 0 when none was

  db::Query qryRemessaCNAB400;  // the remittance rows of the batch
  db::Query Q_Banco;            // bank and account configuration
  db::Query Q_Parametros;       // the company's parameters
  db::Query Q_ContaCorrente;    // the account's layout index
  db::Query Q_ArquivoItau;      // the rows of the layouts that read their own
  db::Query Q_ArquivoReal;

  framework::TRadioGroup rgLayout;  // "Layout do Arquivo"

  double sequencial_remessa_atual = 0;         // the batch shown: the batches screen's current row
  TCDS_InstrucaoTitulo CDS_InstrucaoTitulo;    // the batch's instructions
  bool V_DivergenciaChaveHomologacao = false;  // cleared by every homologation check

  // Opens the remittance rows of a batch for its bank, as the driver does before
  // calling a generator. PORCENTAGEM_MULTA gets its display pattern.
  void AbreRemessa(double codigo_banco, double sequencial_remessa);
  // Sets rgLayout from the account's layout index (1 when there is no account).
  void CarregaLayoutConta(double sequencial_conta);

  // The formatting routines, as the generators call them through the form.
  std::string RetZero(const std::string& zeros, int quant) const { return remessa::RetZero(zeros, quant); }
  std::string RetSpace(const std::string& space, int quant) const { return remessa::RetSpace(space, quant); }
  std::string FormataCampo(const std::string& dado, char tipo_dado, int qtd_posicoes, bool cortar) const {
    return remessa::FormataCampo(dado, tipo_dado, qtd_posicoes, cortar);
  }
  int ExibeMensagem(const std::string& texto, TtipoMensagem tipo) const { return remessa::ExibeMensagem(texto, tipo); }

  db::Connection& connection() { return conn_; }

 private:
  db::Connection& conn_;
};

// The calling rule of every generator: one pointer, the address of a variable that
// holds the form. Throws on a null pointer or an empty variable.
TF_ArquivoRemessaDetalhe& ContextoGeracao(void* endereco_da_variavel);

}  // namespace cobranca::remessa
