// The generation context of one remittance batch outside the screens, for a
// host that calls a layout export without the remittance detail form on show
// (the command line): the batch's rows opened as the generation driver opens
// them, the layout index of the batch's account or the one given, the bank
// configuration's export name and the file to write.
#pragma once

#include <string>

#include "db/connection.h"
#include "remessa/arquivo_remessa_detalhe.h"

namespace cobranca::layouts {

class ContextoLote {
 public:
  // `indice` below 0 takes the account's layout index. Throws when the batch
  // does not exist.
  ContextoLote(db::Connection& conn, double sequencial_remessa, int indice, std::string nome_arquivo);
  ContextoLote(const ContextoLote&) = delete;
  ContextoLote& operator=(const ContextoLote&) = delete;

  // What a layout export takes: the address of a variable holding the form.
  void* Ponteiro() { return &variavel_; }
  // REMESSA_COBRANCA_ELETRONICA of the batch's bank and account.
  const std::string& ExportConfigurado() const { return export_; }
  remessa::TF_ArquivoRemessaDetalhe& form() { return form_; }

 private:
  remessa::TF_ArquivoRemessaDetalhe form_;
  remessa::TF_ArquivoRemessaDetalhe* variavel_ = &form_;
  std::string export_;
};

}  // namespace cobranca::layouts
