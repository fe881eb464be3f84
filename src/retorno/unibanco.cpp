/*
 * Builds Unibanco's (409) single return member from Banco Industrial's CNAB 400 frame, read at
 * Unibanco's positions and decoded with MotivosUnibanco.
 */
#include "retorno/unibanco.h"

#include <optional>

#include "retorno/industrial.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

Leitura Unibanco() {
  // DATA_CREDITO takes the occurrence date at 111-116, and Mais puts the other costs into
  // VALOR_DESPESA beside the fee.
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 28, "Agência, conta e dígito do cedente"})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 72, "Nosso número"})
      .Mais("detalhe", {Col("VALOR_DESPESA"), 189, 201, "Outras despesas", Reading::Amount, 2})
      .Com("detalhe", {Col("DATA_CREDITO"), 111, 116, "Data da ocorrência (crédito)", Reading::DateDdMmYy})
      .Com("detalhe", {Entrada::Motivos, 380, 385, "Motivos de rejeição"});
}

}  // namespace

std::vector<Importador> ImportadoresUnibanco() {
  // Bank 409 fills all four bank slots.
  return {Importador{"ex_importa_retorno_cobranca_unibanco",
                     "o Banco Unibanco",
                     "o Unibanco.",
                     {409, 409, 409, 409},
                     {{{1}, std::nullopt, Unibanco()}},
                     MotivosUnibanco}
              .Resumo("motivos em 380-385")};
}

}  // namespace cobranca::retorno
