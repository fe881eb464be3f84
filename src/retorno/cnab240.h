// The FEBRABAN CNAB 240 return of the collection service, segments T and U, for
// any bank. One event spans two records: segment T opens the row and identifies
// the title, segment U completes it with dates and amounts. Itaú (341) has
// positions of its own. A member reading this layout (the bank fixed, its own
// movement rules) reuses the reader for its CNAB 240 layout index.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/moldura.h"

namespace cobranca::retorno {

struct MembroCnab240 {
  const char* exportacao;
  std::optional<double> banco = std::nullopt;  // none: the return context's bank code
  const char* assunto_arquivo = nullptr;       // none: "o Banco " + the bank code
  // Itaú's nosso número and account number positions, and the nosso número of
  // layout index 1; without them every bank reads 38-57 and 24-35.
  bool posicoes_por_banco = true;
  // Occurrences that settle the title, marked on the T segment (only for the
  // bank given, when one is) and on the U segment.
  std::vector<int> movimento_t = {6, 8, 9, 10, 17, 25, 32};
  std::optional<double> movimento_t_banco = 341;
  std::vector<int> movimento_u = {6, 9, 17, 25};
};

const std::vector<MembroCnab240>& MembrosCnab240();
const MembroCnab240* MembroCnab240PorExportacao(std::string_view exportacao);

// The reader of a member's segments for layout index 0 or 1, for `banco`.
std::unique_ptr<LeitorRetorno> NovoLeitorCnab240(TF_ArquivoRetornoDetalhe& ctx, const MembroCnab240& membro,
                                                 double banco, int indice);

void ImportaRetornoCnab240(TF_ArquivoRetornoDetalhe& ctx, const MembroCnab240& membro);

}  // namespace cobranca::retorno
