#include "retorno/brasil.h"

#include <optional>

#include "retorno/bradesco.h"
#include "retorno/cnab240.h"
#include "retorno/registro.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

// Collateralised collection credits on the occurrence date; without one, on
// the file's date, unless the header has none.
void CreditoCaucionado(RegistroLido& r) { CreditoCaucionadoNaOcorrencia(r, DataDDMMAA); }

// The records of a CBR643 file whose events are of type `evento`. The bank's
// fee (182-188) is a cost of the event as much as the other costs (189-201):
// both are booked.
Leitura Cbr643(const char* evento) {
  return {
      .largura = 400,
      .codigos = RetornoBradesco400().codigos,
      .tipos =
          {
              {.nome = "header",
               .codigo = {"0", "2"},
               .papel = Papel::Cabecalho,
               .campos =
                   {
                       {Entrada::Nenhuma, 3, 9, "Literal retorno"},
                       {Entrada::Nenhuma, 27, 30, "Prefixo da agência", Reading::Digits},
                       {Entrada::Nenhuma, 32, 39, "Número da conta corrente", Reading::Digits},
                       {Entrada::Nenhuma, 47, 76, "Nome do cedente"},
                       {Entrada::Nenhuma, 77, 94, "Código e nome do banco"},
                       {DoArquivo("DATA_CREDITO"), 95, 100, "Data da gravação", Reading::DateDdMmYy},
                       {Entrada::Nenhuma, 395, 400, "Seqüencial do registro", Reading::Digits},
                   }},
              {.nome = "detalhe",
               .codigo = {evento, ""},
               .papel = Papel::Evento,
               .campos =
                   {
                       {Entrada::NumeroConta, 23, 30, "Número da conta corrente do cedente", Reading::Digits},
                       {Entrada::Nenhuma, 32, 38, "Número do convênio de cobrança do cedente", Reading::Digits},
                       {Col("SEU_NUMERO"), 39, 63, "Número de controle do participante"},
                       {Entrada::CodigoEmpresa, 39, 63, "Número de controle do participante"},
                       {Entrada::ChaveConta, 39, 48, "Controle do participante: chave da conta", Reading::Digits},
                       {Entrada::ChaveTitulo, 49, 63, "Controle do participante: chave do título", Reading::Digits},
                       {Col("NOSSO_NUMERO"), 64, 80, "Nosso número"},
                       {Col("TIPO_COBRANCA1"), 81, 81, "Tipo de cobrança", Reading::Digits},
                       {Col("TIPO_COBRANCA2"), 82, 82, "Tipo de cobrança específico para comando 72", Reading::Digits},
                       {Entrada::Motivos, 87, 88, "Natureza do recebimento"},
                       {Col("CODIGO_OCORRENCIA"), 109, 110, "Comando", Reading::Digits},
                       {Col("DATA_MOVIMENTO"), 111, 116, "Data da ocorrência/liquidação", Reading::DateDdMmYy},
                       {Col("DATA_OPERACAO"), 111, 116, "Data da ocorrência/liquidação", Reading::DateDdMmYy},
                       {Entrada::Nenhuma, 153, 165, "Valor do título", Reading::Amount, 2},
                       {Col("DATA_CREDITO"), 176, 181, "Data do crédito", Reading::DateDdMmYy},
                       {Col("VALOR_DESPESA"), 182, 188, "Valor da tarifa", Reading::Amount, 2},
                       {Col("VALOR_DESPESA"), 189, 201, "Outras despesas", Reading::Amount, 2},
                       {Col("VALOR_PAGO"), 254, 266, "Valor recebido", Reading::Amount, 2},
                       {Col("LINHA"), 395, 400, "Seqüencial do registro", Reading::Digits},
                   },
               .fixos = {{"MOTIVO_REJEICAO", db::Value::Text("")}},
               .movimento = {.liquida_titulo = true},
               .regra = CreditoCaucionado},
              {.nome = "trailer",
               .codigo = {"9", ""},
               .campos = {{Entrada::Nenhuma, 395, 400, "Seqüencial do registro", Reading::Digits}}},
          },
  };
}

// The type 1 record of the fund and of Sicoob: the participant's control one
// position earlier, without the kinds of collection, the operation date and
// the reasons.
Leitura Registro1(Campo nosso_numero, Campo numero_conta) {
  return Cbr643("1")
      .Com("detalhe", {Col("SEU_NUMERO"), 38, 62, "Número de controle do participante"})
      .Com("detalhe", {Entrada::CodigoEmpresa, 38, 62, "Número de controle do participante"})
      .Com("detalhe", {Entrada::ChaveConta, 38, 47, "Controle do participante: chave da conta", Reading::Digits})
      .Com("detalhe", {Entrada::ChaveTitulo, 48, 62, "Controle do participante: chave do título", Reading::Digits})
      .Com("detalhe", std::move(nosso_numero))
      .Com("detalhe", std::move(numero_conta))
      .Sem("detalhe", Entrada::Nenhuma)
      .Sem("detalhe", Col("TIPO_COBRANCA1"))
      .Sem("detalhe", Col("TIPO_COBRANCA2"))
      .Sem("detalhe", Col("DATA_OPERACAO"))
      .Sem("detalhe", Entrada::Motivos);
}

}  // namespace

Leitura RetornoBrasil400() { return Cbr643("7"); }

std::vector<Importador> ImportadoresBrasil() {
  const Movimento sicoob_240 = {.ocorrencias = {6, 9, 17}};
  return {
      {.exportacao = "ex_importa_retorno_cobranca_brasil",
       .assunto_arquivo = "o Banco do Brasil",
       .assunto_layout = "o Banco do Brasil.",
       .bancos = {1, 1, 1, 1},
       .leituras = {{{1}, std::nullopt, RetornoBrasil400()}},
       .motivos = MotivosBrasil,
       .resumo = "registros de evento do tipo \"7\"; nosso número de 17 dígitos"},
      {.exportacao = "ex_importa_retorno_cobranca_fidcs_exodus",
       .assunto_arquivo = "o Banco do Brasil",
       .assunto_layout = "a Factoring FIDCS EXODUS.",
       .bancos = {1, 1, 1, 1},
       .leituras = {{{1},
                     std::nullopt,
                     Registro1({Col("NOSSO_NUMERO"), 63, 77, "Nosso número"},
                               {Entrada::NumeroConta, 18, 28, "Agência e conta corrente", Reading::Digits})
                         .ComMovimento("detalhe", {.ocorrencias = {1, 2, 3, 4, 5, 6, 32, 33, 67, 68, 69, 77, 79,
                                                                   80, 82, 83, 84}})}},
       .resumo = "registros do tipo \"1\" datados como no Banco do Brasil"},
      {.exportacao = "ex_importa_retorno_cobranca_sicoob",
       .assunto_arquivo = "o Banco do Sicoob",
       .bancos = {756, 756, 756, 756},
       .leituras = {{{0},
                     std::nullopt,
                     RetornoCnab240().ComMovimento("segmento T", sicoob_240).ComMovimento("segmento U", sicoob_240)},
                    {{1},
                     std::nullopt,
                     Registro1({Col("NOSSO_NUMERO"), 63, 73, "Nosso número"},
                               {Entrada::NumeroConta, 23, 30, "Número da conta corrente", Reading::Digits})}},
       .resumo = "índice 0 CNAB 240, índice 1 CNAB 400"},
  };
}

}  // namespace cobranca::retorno
