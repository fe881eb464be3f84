#include "retorno/industrial.h"

#include <optional>
#include <utility>

#include "retorno/itau.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

Importador Membro(const char* exportacao, const char* assunto_arquivo, const char* assunto_layout, Bancos bancos,
                  Leitura leitura, const TabelaMotivos& (*motivos)()) {
  return {exportacao, assunto_arquivo, assunto_layout, bancos, {{{1}, std::nullopt, std::move(leitura)}}, motivos};
}

Campo DataDoCredito(int primeiro, const char* rotulo = "Data do crédito") {
  return {Col("DATA_CREDITO"), primeiro, primeiro + 5, rotulo, Reading::DateDdMmYy};
}

// The title is looked up by the number at 127-134 and, when that finds none,
// by the one at 63-72; the company code at 18-37; the credit date at 386-391.
Leitura IndustrialBrasil() {
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 37, "Identificação da empresa"})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 127, 134, "Nosso número"})
      .Com("detalhe", {Entrada::NossoNumeroAlternativo, 63, 72, "Nosso número no banco"})
      .Com("detalhe", {Entrada::Motivos, 87, 88, "Motivo da rejeição"})
      .Com("detalhe", DataDoCredito(386));
}

// The occurrence is its own reason; credit and movement on the occurrence date.
Leitura Banestes() {
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 37, "Identificação da empresa"})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 127, 134, "Nosso número"})
      .Com("detalhe", {Entrada::Motivos, 109, 110, "Código de ocorrência (motivo)"})
      .Com("detalhe", DataDoCredito(111, "Data da ocorrência (crédito)"));
}

// The remittance writes the account key's last eight digits and the title
// key's last thirteen in a field of 21 (38-58).
Leitura Paulista() {
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 31, "Código da empresa"})
      .Com("detalhe", {Entrada::ChaveConta, 38, 45, "Uso da empresa: chave da conta", Reading::Digits})
      .Com("detalhe", {Entrada::ChaveTitulo, 46, 58, "Uso da empresa: chave do título", Reading::Digits})
      .Com("detalhe", {Col("SEU_NUMERO"), 38, 58, "Uso da empresa"})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 59, 69, "Nosso número"})
      .Com("detalhe", {Entrada::Motivos, 109, 110, "Código de ocorrência (motivo)"})
      .Com("detalhe", {Col("DATA_OPERACAO"), 111, 116, "Data da ocorrência", Reading::DateDdMmYy})
      .Com("detalhe", DataDoCredito(296));
}

// A collateralised account credits on the occurrence date.
Leitura Pine() {
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 37, "Identificação da empresa"})
      .Com("detalhe", {Col("SEU_NUMERO"), 117, 126, "Seu número"})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 76, "Nosso número"})
      .Com("detalhe", {Col("VALOR_DESPESA"), 189, 201, "Valor de outras despesas", Reading::Amount, 2})
      .Com("detalhe", {Entrada::Motivos, 302, 351, "Motivos da ocorrência"})
      .Com("detalhe", DataDoCredito(386))
      .ComRegra("detalhe", CreditoCaucionado);
}

}  // namespace

Leitura RetornoIndustrial400() {
  return {
      .largura = 400,
      .codigos = {{1, 1, "Identificação do registro", "tipo de registro"}},
      .tipos =
          {
              {.nome = "header",
               .codigo = {"0"},
               .campos =
                   {
                       {Entrada::Nenhuma, 2, 2, "Identificação do arquivo retorno", Reading::Digits},
                       {Entrada::Nenhuma, 3, 9, "Literal retorno"},
                       {Entrada::Nenhuma, 10, 11, "Código do serviço", Reading::Digits},
                       {Entrada::Nenhuma, 12, 26, "Literal serviço"},
                       {Entrada::Nenhuma, 27, 46, "Código da empresa"},
                       {Entrada::Nenhuma, 47, 76, "Nome da empresa"},
                       {Entrada::Nenhuma, 77, 79, "Número do banco", Reading::Digits},
                       {Entrada::Nenhuma, 80, 94, "Nome do banco"},
                       {Entrada::Nenhuma, 95, 100, "Data da gravação", Reading::DateDdMmYy},
                       {Entrada::Nenhuma, 395, 400, "Número sequencial do registro", Reading::Digits},
                   }},
              {.nome = "detalhe",
               .codigo = {"1"},
               .papel = Papel::Evento,
               .campos =
                   {
                       {Entrada::ChaveConta, 38, 47, "Uso da empresa: chave da conta", Reading::Digits},
                       {Entrada::ChaveTitulo, 48, 62, "Uso da empresa: chave do título", Reading::Digits},
                       {Col("SEU_NUMERO"), 38, 62, "Uso da empresa"},
                       {Col("CODIGO_OCORRENCIA"), 109, 110, "Código de ocorrência", Reading::Digits},
                       {Col("DATA_MOVIMENTO"), 111, 116, "Data da ocorrência", Reading::DateDdMmYy},
                       {Col("VALOR_DESPESA"), 176, 188, "Valor da tarifa", Reading::Amount, 2},
                       {Col("VALOR_PAGO"), 254, 266, "Valor pago", Reading::Amount, 2},
                       {Col("LINHA"), 395, 400, "Número sequencial do registro", Reading::Digits},
                   },
               .movimento = {.liquida_titulo = true}},
              {.nome = "trailer",
               .codigo = {"9"},
               .campos = {{Entrada::Nenhuma, 395, 400, "Número sequencial do registro", Reading::Digits}}},
          },
  };
}

std::vector<Importador> ImportadoresIndustrial() {
  return {
      Membro("ex_importa_retorno_cobranca_industrial_brasil", "o Banco Industrial do Brasil",
             "o Banco Industrial do Brasil.", {604, 604, 604, 604}, IndustrialBrasil(), MotivosCorrespondente)
          .Resumo("duas consultas do título (127-134, depois 63-72)"),
      Membro("ex_importa_retorno_cobranca_pine", "o Banco Pine S/A", "o Pine S/A.", {643, 643, 643, 643}, Pine(),
             MotivosPine)
          .Resumo("motivos em 302-351"),
      Membro("ex_importa_retorno_cobranca_banestes", "o Banco Banestes", "o Banco Banestes.", {21, 604, 604, 21},
             Banestes(), MotivosCorrespondente)
          .Resumo("nosso número em 127-134"),
      Membro("ex_importa_retorno_cobranca_paulista", "o Banco Paulista", "o Banco Paulista.", {611, 604, 604, 611},
             Paulista(), MotivosPaulista)
          .Resumo("seu número em 38-58, nosso número em 59-69"),
  };
}

}  // namespace cobranca::retorno
