// The print report of one batch, "Remessa de Títulos Bancários": each of its
// instructions with the title, the payer, the value that goes out (0 for an
// instruction an earlier batch already sent) and the rebate it carries.
#pragma once

#include "framework/report.h"
#include "framework/sql_query.h"

namespace cobranca::remessa {

class RelatorioRemessa {
 public:
  // Reads the batch and its instructions; a batch that does not exist throws.
  explicit RelatorioRemessa(double sequencial_remessa);

  framework::TReport& relatorio() { return relatorio_; }

 private:
  framework::TSQLQuery instrucoes_{nullptr, "QRY_Instrucoes"};
  framework::TReport relatorio_{nullptr, "RelatorioRemessa"};
};

}  // namespace cobranca::remessa
