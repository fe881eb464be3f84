#include "retorno/creditpartners.h"

#include <optional>

#include "retorno/bradesco.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

// Bradesco's detail without the company and the keys of the seu número (the
// title is the fund's), with the title's own number, due date and identifier,
// the discount and the fund's reasons; the credit date as read.
Leitura CreditPartners() {
  return RetornoBradesco400()
      .Sem("detalhe", Entrada::CodigoEmpresa)
      .Sem("detalhe", Entrada::NumeroConta)
      .Sem("detalhe", Entrada::ChaveConta)
      .Sem("detalhe", Entrada::ChaveTitulo)
      .Sem("detalhe", Col("DATA_OPERACAO"))
      .Sem("detalhe", Col("VALOR_DESPESA"))
      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 79, "Identificação do título (nosso número)"})
      .Com("detalhe", {Col("NUMERO_TITULO"), 117, 126, "Número do documento"})
      .Com("detalhe", {Col("DATA_VENCIMENTO"), 147, 152, "Data de vencimento do título", Reading::DateDdMmYy})
      .Com("detalhe", {Col("IDENTIFICADOR_TITULO_BANCO"), 189, 197, "Identificação do título no fundo",
                       Reading::Digits})
      .Com("detalhe", {Entrada::IdentificadorTitulo, 189, 197, "Identificação do título no fundo", Reading::Digits})
      .Com("detalhe", {Col("VALOR_DESCONTO"), 241, 253, "Valor do desconto concedido", Reading::Amount, 2})
      .Com("detalhe", {Entrada::Motivos, 378, 385, "Motivos da ocorrência"})
      .ComRegra("detalhe", nullptr)
      .ComMovimento("detalhe", {.ocorrencias = {5, 36, 37, 43, 72}});
}

}  // namespace

std::vector<Importador> ImportadoresCreditPartners() {
  return {
      Importador{"ex_importa_retorno_cobranca_creditpartners", "o Banco Bradesco", "o Bradesco.",
                 {.nome = 237, .titulo = 341, .conta = kSemConta, .liquida = kNenhumBanco},
                 {{{1}, std::nullopt, CreditPartners()}}, MotivosCreditPartners}
          .Resumo("títulos pelo identificador do fundo; sem consulta da conta"),
  };
}

}  // namespace cobranca::retorno
