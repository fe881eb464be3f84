#include "retorno/bic.h"

#include <optional>

#include "retorno/industrial.h"
#include "retorno/itau.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

// A collateralised account credits on the occurrence date.
Leitura Bic() {
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 27, "Código da empresa"})
      .Mais("detalhe", {Col("CODIGO_EMPRESA_BANCO"), 18, 27, "Código da empresa", Reading::Digits})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 127, 134, "Nosso número"})
      .Com("detalhe", {Entrada::Motivos, 135, 136, "Motivo da ocorrência"})
      .Mais("detalhe", {Col("VALOR_DESPESA"), 189, 201, "Outras despesas", Reading::Amount, 2})
      .Com("detalhe", {Col("DATA_CREDITO"), 293, 298, "Data do crédito", Reading::DateDdMmYy})
      .ComRegra("detalhe", CreditoCaucionado)
      .ComMovimento("detalhe", {.ocorrencias = {6, 7, 8, 15}})
      .TambemComo("detalhe", {"7", "8"});
}

}  // namespace

std::vector<Importador> ImportadoresBic() {
  return {Importador{"ex_importa_retorno_cobranca_bic",
                     "o Banco BIC",
                     "o Bic.",
                     {320, 320, 320, 320},
                     {{{1}, std::nullopt, Bic()}},
                     MotivosBic}
              .Resumo("registros \"1\", \"7\" e \"8\"; código do motivo em 135-136")};
}

}  // namespace cobranca::retorno
