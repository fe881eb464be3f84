// The host's return-detail screen as the return importers see it: the return
// context. An importer receives the address of a variable that holds the screen
// and reaches through it the file, the batch's bank and account, the layout
// choice, the progress bar, the return datasets and the completion query. The
// screen belongs to the host; importers only fill its datasets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "framework/controls.h"
#include "retorno/mem_dataset.h"

namespace cobranca::retorno {

// The screen's progress bar; the host draws it when it changes.
struct TProgressBar {
  int position = 0;
  int max = 0;
  std::function<void(const TProgressBar&)> OnChange;

  void SetMax(int value);
  void SetPosition(int value);
  void StepIt() { SetPosition(position + 1); }
};

// An event line of the file that produced no row, and why.
struct LinhaIgnorada {
  int64_t linha;  // line of the file, from 1
  std::string motivo;
};

class TF_ArquivoRetornoDetalhe {
 public:
  // The screen works on the session's connection.
  TF_ArquivoRetornoDetalhe();
  explicit TF_ArquivoRetornoDetalhe(db::Connection& conn);
  TF_ArquivoRetornoDetalhe(const TF_ArquivoRetornoDetalhe&) = delete;
  TF_ArquivoRetornoDetalhe& operator=(const TF_ArquivoRetornoDetalhe&) = delete;

  std::string caption = "Importação do Arquivo Retorno";

  std::string nome_arquivo;              // full path of the return file chosen by the user
  double codigo_banco = 0;               // bank of the return batch shown
  double sequencial_conta_corrente = 0;  // account of the return batch shown (0: none)

  framework::TRadioGroup rgLayout;  // "Layout do Arquivo": CNAB240 Febraban, CNAB 400, CNAB 444, CNAB240 Autbank
  TProgressBar ProgressaoImportacao;

  MemDataSet cdsRetorno;  // KORAX_FIN.ARQUIVO_RETORNO: one row per event
  MemDataSet cdsErros;    // KORAX_FIN.LOG_RETORNO_ERRO
  MemDataSet cdsLog;      // KORAX_FIN.LOG_RETORNO: its current row parents the error rows

  db::Query qryLocalizaTitulo;  // the title completion query (CompletaRetorno)

  // Lets the host's screen repaint during long files; called once per title lookup.
  std::function<void()> ProcessMessages;

  // The event lines the last import could not turn into rows.
  std::vector<LinhaIgnorada> linhas_ignoradas;

  db::Connection& connection() { return conn_; }

 private:
  db::Connection& conn_;
};

// The calling rule of every importer: one pointer, the address of a variable that
// holds the screen. Throws on a null pointer or an empty variable.
TF_ArquivoRetornoDetalhe& ContextoRetorno(void* endereco_da_variavel);

}  // namespace cobranca::retorno
