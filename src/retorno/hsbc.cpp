#include "retorno/hsbc.h"

#include <optional>

#include "retorno/industrial.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

// No company code is read: the bank's account is named by the keys the
// remittance wrote (38-47) and by agency, account and digit at 25-35.
Leitura Hsbc() {
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::NumeroConta, 25, 35, "Conta de cobrança", Reading::Digits})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 73, "Nosso número"})
      .Com("detalhe", {Col("DATA_CREDITO"), 111, 116, "Data da ocorrência (crédito)", Reading::DateDdMmYy})
      .Com("detalhe", {Entrada::Motivos, 302, 303, "Código de erro"});
}

}  // namespace

std::vector<Importador> ImportadoresHsbc() {
  return {Importador{"ex_importa_retorno_cobranca_hsbc",
                     "o Banco HSBC",
                     "o HSBC.",
                     {399, 399, 399, 399},
                     {{{1}, std::nullopt, Hsbc()}},
                     MotivosHsbc}
              .Resumo("motivo só para a ocorrência 06")};
}

}  // namespace cobranca::retorno
