/*
 * Declares Banco Safra's return importers. RetornoSafra400 places Safra's fields on Banco
 * Industrial's CNAB 400 frame, and ImportadoresSafra wraps that reading into the safra and safrav1
 * members, which share bank 422 and MotivosSafra.
 */
#include "retorno/safra.h"

#include <optional>
#include <utility>

#include "retorno/industrial.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

// Each member puts bank 422 in all four bank slots and passes its one reading as the only entry.
Importador Membro(const char* exportacao, Leitura leitura) {
  return {exportacao, "o Banco Safra", "o Safra.", {422, 422, 422, 422}, {{{1}, std::nullopt, std::move(leitura)}},
          MotivosSafra};
}

}  // namespace

Leitura RetornoSafra400() {
  // Com sets a detail field at Safra's positions; Mais reads 189-201 into VALOR_DESPESA beside the
  // fee the frame already reads.
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 31, "Identificação da empresa no banco"})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 70, "Nosso número (sem o dígito)"})
      .Com("detalhe", {Entrada::Motivos, 105, 107, "Motivo da rejeição"})
      .Mais("detalhe", {Col("VALOR_DESPESA"), 189, 201, "Outras despesas", Reading::Amount, 2})
      .Com("detalhe", {Col("DATA_CREDITO"), 296, 301, "Data do crédito", Reading::DateDdMmYy});
}

std::vector<Importador> ImportadoresSafra() {
  return {
      Membro("ex_importa_retorno_cobranca_safra", RetornoSafra400()).Resumo("motivo de três caracteres em 105-107"),
      Membro("ex_importa_retorno_cobranca_safrav1",
             RetornoSafra400().Com("detalhe", {Col("DATA_OPERACAO"), 111, 116, "Data da ocorrência", Reading::DateDdMmYy}))
          .Resumo("como safra, mais DATA_OPERACAO"),
  };
}

}  // namespace cobranca::retorno
