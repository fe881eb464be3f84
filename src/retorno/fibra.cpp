#include "retorno/fibra.h"

#include <optional>

#include "retorno/industrial.h"
#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

// The company's code at 18-29 finds the account and is kept as its
// identification; the title key is the one the remittance wrote (48-62).
Leitura Fibra() {
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 29, "Código da empresa"})
      .Com("detalhe", {Col("IDENTIFICACAO_EMPRESA"), 18, 29, "Código da empresa"})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 70, "Nosso número"})
      .Com("detalhe", {Col("DATA_CREDITO"), 296, 301, "Data do crédito", Reading::DateDdMmYy})
      .Com("detalhe", {Entrada::Motivos, 302, 321, "Motivos da ocorrência"});
}

}  // namespace

std::vector<Importador> ImportadoresFibra() {
  return {Importador{"ex_importa_retorno_cobranca_fibra",
                     "o Banco Fibra",
                     "o Fibra.",
                     {224, 224, 224, 224},
                     {{{1}, std::nullopt, Fibra()}},
                     MotivosFibra}
              .Resumo("motivos em 302-321")};
}

}  // namespace cobranca::retorno
