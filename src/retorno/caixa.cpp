#include "retorno/caixa.h"

#include <optional>
#include <utility>

namespace cobranca::retorno {

namespace {

using text::Reading;

Importador Membro(const char* exportacao, Leitura leitura) {
  return {exportacao, "o Banco Caixa", "o banco Caixa.", {104, 104, 104, 104},
          {{{1}, std::nullopt, std::move(leitura)}}, MotivosCaixa};
}

}  // namespace

// The keys are read where the remittance writes them, in the company's field
// (32-56): the document number (117-126) holds the title's number, which is no key.
Leitura RetornoCaixa400() {
  return {
      .largura = 400,
      .codigos = {{1, 1, "Identificação do registro", "tipo de registro"}},
      .tipos =
          {
              {.nome = "header",
               .codigo = {"0"},
               .papel = Papel::Cabecalho,
               .campos =
                   {
                       {Entrada::Nenhuma, 2, 2, "Identificação do arquivo retorno", Reading::Digits},
                       {Entrada::Nenhuma, 3, 9, "Literal retorno"},
                       // within the literal: no account number but for a file that puts one there
                       {Entrada::NumeroConta, 6, 10, "Conta (posições 6 a 10)", Reading::Digits},
                       {Entrada::Nenhuma, 10, 11, "Código do serviço", Reading::Digits},
                       {Entrada::Nenhuma, 12, 26, "Literal serviço"},
                       {Entrada::Nenhuma, 27, 30, "Código da agência", Reading::Digits},
                       {Entrada::Nenhuma, 31, 36, "Código do beneficiário", Reading::Digits},
                       {Entrada::Nenhuma, 47, 76, "Nome da empresa"},
                       {Entrada::Nenhuma, 77, 79, "Código do banco", Reading::Digits},
                       {Entrada::Nenhuma, 80, 94, "Nome do banco"},
                       {Entrada::Nenhuma, 95, 100, "Data de geração", Reading::DateDdMmYy},
                       {Entrada::Nenhuma, 395, 400, "Número sequencial do registro", Reading::Digits},
                   }},
              {.nome = "detalhe",
               .codigo = {"1"},
               .papel = Papel::Evento,
               .campos =
                   {
                       {Entrada::CodigoEmpresa, 22, 27, "Código do beneficiário"},
                       {Entrada::ChaveConta, 32, 41, "Uso da empresa: chave da conta", Reading::Digits},
                       {Entrada::ChaveTitulo, 42, 56, "Uso da empresa: chave do título", Reading::Digits},
                       {Col("NOSSO_NUMERO"), 57, 73, "Modalidade e nosso número"},
                       {Entrada::Motivos, 81, 82, "Código do motivo de rejeição"},
                       {Col("CODIGO_OCORRENCIA"), 109, 110, "Código da ocorrência", Reading::Digits},
                       {Col("DATA_MOVIMENTO"), 111, 116, "Data da ocorrência", Reading::DateDdMmYy},
                       {Col("SEU_NUMERO"), 117, 126, "Número do documento"},
                       {Col("VALOR_DESPESA"), 176, 188, "Valor da tarifa", Reading::Amount, 2},
                       {Col("VALOR_DESCONTO"), 241, 253, "Valor do desconto concedido", Reading::Amount, 2},
                       {Col("VALOR_PAGO"), 254, 266, "Valor pago", Reading::Amount, 2},
                       {Col("DATA_CREDITO"), 294, 299, "Data do crédito", Reading::DateDdMmYy},
                       {Col("LINHA"), 395, 400, "Número sequencial do registro", Reading::Digits},
                   },
               .movimento = {.liquida_titulo = true}},
              {.nome = "trailer",
               .codigo = {"9"},
               .campos = {{Entrada::Nenhuma, 395, 400, "Número sequencial do registro", Reading::Digits}}},
          },
  };
}

std::vector<Importador> ImportadoresCaixa() {
  // seven-digit beneficiary codes: the account in the header at 31-37
  const Leitura v2 =
      RetornoCaixa400()
          .Com("header", {Entrada::NumeroConta, 31, 37, "Código do beneficiário", Reading::Digits})
          .Com("detalhe", {Entrada::CodigoEmpresa, 21, 27, "Código do beneficiário"})
          .Com("detalhe", {Col("DATA_OPERACAO"), 111, 116, "Data da ocorrência", Reading::DateDdMmYy});
  return {
      Membro("ex_importa_retorno_cobranca_caixa", RetornoCaixa400()).Resumo("número da conta do registro header"),
      Membro("ex_importa_retorno_cobranca_caixav2", v2).Resumo("como caixa, outras posições do header, DATA_OPERACAO"),
  };
}

}  // namespace cobranca::retorno
