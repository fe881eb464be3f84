// The divergence report: after the homologation check refused a batch, it prints
// each field of the approved parametrisation that changed, with the approved and
// the current value, from the divergence table the check left behind. A page
// speaks for one account and collection kind.
#pragma once

#include "framework/report.h"
#include "framework/sql_query.h"

namespace cobranca::remessa {

class RelatorioDivergencias {
 public:
  // Reads the last check's divergences; rows whose title, account or kind is
  // gone are left out.
  RelatorioDivergencias();

  framework::TReport& relatorio() { return relatorio_; }
  framework::TSQLQuery& divergencias() { return divergencias_; }

 private:
  framework::TSQLQuery divergencias_{nullptr, "QRY_Divergencias"};
  framework::TReport relatorio_{nullptr, "RelatorioDivergencias"};
};

// Shows the report of the last check's divergences in the preview.
void MostraRelatorioDivergencias();

}  // namespace cobranca::remessa
