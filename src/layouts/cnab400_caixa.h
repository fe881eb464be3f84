// Caixa Econômica Federal CNAB 400 (SIGCB): the layout with the boleto message
// record (type 2) after every title the bank prints, and the layout for
// seven-digit beneficiary codes.
#pragma once

#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_caixa and _caixav2.
const std::vector<const Layout*>& LayoutsCaixa();

// The boleto message of the current title: the template stored for the bank
// `banco_modelo` (OBSERVACAO_BOLETO of KORAX_FIN.BANCO; empty when it cannot be
// read) with its placeholders filled: "<numero nota>", "<numero pedido>",
// "<codigo cliente>", "<codigo agente>" from the title of CHAVE, and
// "<valor abatimento>" (any case) from VALOR_ABATIMENTO.
Source MensagemBoleto(int banco_modelo);

}  // namespace cobranca::layouts
