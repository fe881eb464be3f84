/*
 * Builds the Santander CNAB 400 return as a literal header, detail and trailer layout, and derives
 * the Banespa reading from it by dropping fields and narrowing the movement rule. Both members are
 * built by Membro with bank 33 and no reasons table, so neither decodes reason codes. Position 1
 * alone picks the record type, and only the detail ("1") is an event; header and trailer fields
 * all go to Entrada::Nenhuma.
 */
#include "retorno/santander.h"

#include <optional>
#include <utility>

namespace cobranca::retorno {

namespace {

using text::Reading;

// Bank 33 fills all four bank slots, and no reasons table is passed to the Importador.
Importador Membro(const char* exportacao, const char* assunto_arquivo, const char* assunto_layout, Leitura leitura) {
  return {exportacao, assunto_arquivo, assunto_layout, {33, 33, 33, 33}, {{{1}, std::nullopt, std::move(leitura)}}};
}

}  // namespace

// The detail reads overlapping ranges: 18-37 as both the company code and IDENTIFICACAO_EMPRESA,
// with the account number at 22-29 inside it; 38-62 whole as SEU_NUMERO and also split into the
// account key (38-47) and the title key (48-62) the remittance wrote; 111-116 as both the movement
// date and the operation date.
Leitura RetornoSantander400() {
  // Each detail is an event that settles the title (liquida_titulo) and fixes CODIGO_EMPRESA_BANCO
  // to a default db::Value. VALOR_DESPESA is named for both the fee at 176-188 and the other costs
  // at 189-201.
  return {
      .largura = 400,
      .codigos = {{1, 1, "Código do registro", "tipo de registro"}},
      .tipos =
          {
              {.nome = "header",
               .codigo = {"0"},
               .campos =
                   {
                       {Entrada::Nenhuma, 2, 2, "Código da remessa", Reading::Digits},
                       {Entrada::Nenhuma, 3, 9, "Literal de transmissão"},
                       {Entrada::Nenhuma, 10, 11, "Código do serviço", Reading::Digits},
                       {Entrada::Nenhuma, 12, 26, "Literal de serviço"},
                       {Entrada::Nenhuma, 27, 30, "Código da agência beneficiária", Reading::Digits},
                       {Entrada::Nenhuma, 31, 38, "Conta movimento beneficiária", Reading::Digits},
                       {Entrada::Nenhuma, 39, 46, "Conta cobrança beneficiária", Reading::Digits},
                       {Entrada::Nenhuma, 47, 76, "Nome do beneficiário"},
                       {Entrada::Nenhuma, 77, 79, "Código do banco", Reading::Digits},
                       {Entrada::Nenhuma, 80, 94, "Nome do banco"},
                       {Entrada::Nenhuma, 95, 100, "Data de gravação", Reading::DateDdMmYy},
                       {Entrada::Nenhuma, 395, 400, "Número sequencial do registro", Reading::Digits},
                   }},
              {.nome = "detalhe",
               .codigo = {"1"},
               .papel = Papel::Evento,
               .campos =
                   {
                       {Entrada::CodigoEmpresa, 18, 37, "Código de transmissão"},
                       {Col("IDENTIFICACAO_EMPRESA"), 18, 37, "Código de transmissão"},
                       {Entrada::NumeroConta, 22, 29, "Conta movimento beneficiária", Reading::Digits},
                       {Entrada::ChaveConta, 38, 47, "Controle do participante: chave da conta", Reading::Digits},
                       {Entrada::ChaveTitulo, 48, 62, "Controle do participante: chave do título", Reading::Digits},
                       {Col("SEU_NUMERO"), 38, 62, "Número de controle do participante"},
                       {Col("NOSSO_NUMERO"), 63, 70, "Nosso número"},
                       {Col("CODIGO_OCORRENCIA"), 109, 110, "Código de ocorrência", Reading::Digits},
                       {Col("DATA_MOVIMENTO"), 111, 116, "Data da ocorrência", Reading::DateDdMmYy},
                       {Col("DATA_OPERACAO"), 111, 116, "Data da ocorrência", Reading::DateDdMmYy},
                       {Col("VALOR_DESPESA"), 176, 188, "Valor da tarifa cobrada", Reading::Amount, 2},
                       {Col("VALOR_DESPESA"), 189, 201, "Valor de outras despesas", Reading::Amount, 2},
                       {Col("VALOR_PAGO"), 254, 266, "Valor total recebido", Reading::Amount, 2},
                       {Col("DATA_CREDITO"), 296, 301, "Data do crédito", Reading::DateDdMmYy},
                       {Col("LINHA"), 395, 400, "Número sequencial do registro", Reading::Digits},
                   },
               .fixos = {{"CODIGO_EMPRESA_BANCO", db::Value()}},
               .movimento = {.liquida_titulo = true}},
              {.nome = "trailer",
               .codigo = {"9"},
               .campos =
                   {
                       {Entrada::Nenhuma, 2, 2, "Código do retorno", Reading::Digits},
                       {Entrada::Nenhuma, 3, 4, "Código do serviço", Reading::Digits},
                       {Entrada::Nenhuma, 5, 7, "Código do banco", Reading::Digits},
                       {Entrada::Nenhuma, 395, 400, "Número sequencial do registro", Reading::Digits},
                   }},
          },
  };
}

// Banespa starts from the full Santander reading, so every other field and position stays the
// same. Only the account number and DATA_OPERACAO are removed, and the settling occurrences become
// 6, 7, 8 and 15.
std::vector<Importador> ImportadoresSantander() {
  // the former Banespa portfolios: no account number, settled by the occurrence alone
  const Leitura banespa = RetornoSantander400()
                              .Sem("detalhe", Entrada::NumeroConta)
                              .Sem("detalhe", Col("DATA_OPERACAO"))
                              .ComMovimento("detalhe", {.ocorrencias = {6, 7, 8, 15}});
  // Both members read bank 33; they differ only in their texts and in the reading passed.
  return {
      Membro("ex_importa_retorno_cobranca_santander", "o Banco Santander", "o Santander.", RetornoSantander400())
          .Resumo("sem motivos"),
      Membro("ex_importa_retorno_cobranca_banespa", "o Banco Santander Banespa", "o Santander Banespa.", banespa)
          .Resumo("layout do tipo Santander, sem motivos"),
  };
}

}  // namespace cobranca::retorno
