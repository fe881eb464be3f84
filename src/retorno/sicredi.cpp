/*
 * Builds the Sicredi (748) CNAB 400 return and its single member. Records are typed by position 1
 * together with the occurrence at 109-110, which lets fee records (type 1, occurrence 28) form
 * their own field-less type apart from the event detail. Each event adds the collection fee back
 * into the amount paid through PagoComDespesa. The member's ConfirmaConta compares the trailer's
 * beneficiary code with the account chosen on screen.
 */
#include "retorno/sicredi.h"

#include <optional>
#include <string>

#include "framework/mensagem.h"
#include "retorno/registro.h"
#include "retorno/rotinas_retorno.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

constexpr double kSicredi = 748;
// Compared with ExibeMensagem's result; any other answer makes ConfirmaConta return false.
constexpr int kSim = 6;  // the Yes button of a confirmation

// The amount paid comes without the collection fee: the fee is added back.
void PagoComDespesa(RegistroLido& r) {
  // Example: VALOR_PAGO 100.00 and VALOR_DESPESA 2.50 leave 102.50; a zero or negative fee leaves
  // the amount as read.
  MemField pago = r.Coluna("VALOR_PAGO");
  const double despesa = r.Coluna("VALOR_DESPESA").AsFloat();
  if (despesa > 0) pago.SetFloat(pago.AsFloat() + despesa);
}

// The file's account is the one whose number is the trailer's beneficiary
// code, else the one the account look-up finds for it; one other than the
// screen's is imported only when the user says so.
bool ConfirmaConta(TF_ArquivoRetornoDetalhe& ctx, double codigo, double& conta_do_arquivo) {
  // First tries the account whose registered number is the code itself; RetornoEletronicoConta
  // gives 0 when bank 748 has no such account.
  double conta = RetornoEletronicoConta(ctx, codigo, kSicredi).conta;
  if (conta != ctx.sequencial_conta_corrente) {
    // The look-up gets the code both as the company code text and as the account number, with no
    // account key, portfolio or title.
    conta = LocalizaConta(ctx, {TextoNumero(codigo), 0, 0, 0, codigo, kSicredi}).conta_credito;
    // The user is asked only when both look-ups miss the screen's account; a refusal returns false
    // and leaves conta_do_arquivo unchanged.
    if (conta != ctx.sequencial_conta_corrente &&
        framework::ExibeMensagem("Conta Corrente Selecionada na Tela diferente de Conta Corrente do Arquivo que esta: " +
                                     TextoNumero(codigo) + "! Deseja Continuar?",
                                 framework::TtipoMensagem::confirmacao) != kSim)
      return false;
  }
  // Reached when a look-up matched the screen's account or the user accepted; in the second case
  // the account differs from the screen's.
  conta_do_arquivo = conta;
  return true;
}

}  // namespace

// The document number (117-126) holds the title's number as the remittance
// wrote it, no key: titles are found by their nosso número, whole and then by
// its first eight characters (the number without its digit).
Leitura RetornoSicredi400() {
  // The header and trailer accept any occurrence (empty second code). The trailer, as Resumo,
  // reads the beneficiary code at 6-10 as the account number. In the detail, the occurrence date
  // is six digits (DdMmYy) while the credit date at 329-336 is eight (YyyyMmDd), and the reasons
  // span ten characters at 319-328.
  return {
      .largura = 400,
      .codigos = {{1, 1, "Identificação do registro", "tipo de registro"},
                  {109, 110, "Ocorrência", "ocorrência"}},
      .tipos =
          {
              {.nome = "header",
               .codigo = {"0", ""},
               .campos =
                   {
                       {Entrada::Nenhuma, 2, 2, "Identificação do arquivo retorno", Reading::Digits},
                       {Entrada::Nenhuma, 3, 9, "Literal retorno"},
                       {Entrada::Nenhuma, 10, 11, "Código do serviço", Reading::Digits},
                       {Entrada::Nenhuma, 12, 26, "Literal serviço"},
                       {Entrada::Nenhuma, 27, 31, "Código do beneficiário", Reading::Digits},
                       {Entrada::Nenhuma, 32, 45, "CPF/CNPJ do beneficiário", Reading::Digits},
                       {Entrada::Nenhuma, 77, 79, "Número do Sicredi", Reading::Digits},
                       {Entrada::Nenhuma, 80, 94, "Literal Sicredi"},
                       {Entrada::Nenhuma, 95, 102, "Data de gravação do arquivo", Reading::DateYyyyMmDd},
                       {Entrada::Nenhuma, 111, 117, "Número do retorno", Reading::Digits},
                       {Entrada::Nenhuma, 395, 400, "Número sequencial do registro", Reading::Digits},
                   }},
              // fees: no event of a title
              {.nome = "tarifa", .codigo = {"1", "28"}},
              {.nome = "detalhe",
               .codigo = {"1", ""},
               .papel = Papel::Evento,
               .campos =
                   {
                       {Col("NOSSO_NUMERO"), 48, 62, "Nosso número Sicredi"},
                       {Entrada::NossoNumeroCurto, 48, 55, "Nosso número sem o dígito"},
                       {Col("CODIGO_OCORRENCIA"), 109, 110, "Ocorrência", Reading::Digits},
                       {Col("DATA_MOVIMENTO"), 111, 116, "Data da ocorrência", Reading::DateDdMmYy},
                       {Col("SEU_NUMERO"), 117, 126, "Seu número"},
                       {Col("VALOR_DESPESA"), 176, 188, "Despesas de cobrança", Reading::Amount, 2},
                       {Col("VALOR_DESCONTO"), 241, 253, "Desconto concedido", Reading::Amount, 2},
                       {Col("VALOR_PAGO"), 254, 266, "Valor efetivamente pago", Reading::Amount, 2},
                       {Entrada::Motivos, 319, 328, "Motivos da ocorrência"},
                       {Col("DATA_CREDITO"), 329, 336, "Data prevista para lançamento na conta corrente",
                        Reading::DateYyyyMmDd},
                       {Col("LINHA"), 395, 400, "Número sequencial do registro", Reading::Digits},
                   },
               .movimento = {.liquida_titulo = true},
               .regra = PagoComDespesa},
              {.nome = "trailer",
               .codigo = {"9", ""},
               .papel = Papel::Resumo,
               .campos =
                   {
                       {Entrada::Nenhuma, 2, 2, "Identificação do arquivo retorno", Reading::Digits},
                       {Entrada::Nenhuma, 3, 5, "Número do Sicredi", Reading::Digits},
                       {Entrada::NumeroConta, 6, 10, "Código do beneficiário", Reading::Digits},
                       {Entrada::Nenhuma, 395, 400, "Número sequencial do registro", Reading::Digits},
                   }},
          },
  };
}

std::vector<Importador> ImportadoresSicredi() {
  // Kept in a named variable so that confirma can be set; bank 748 fills all four slots, and
  // MotivosSicredi decodes the reasons.
  Importador sicredi{"ex_importa_retorno_cobranca_sicredi", "o Banco Sicredi", "o Sicredi.",
                     {kSicredi, kSicredi, kSicredi, kSicredi}, {{{1}, std::nullopt, RetornoSicredi400()}},
                     MotivosSicredi};
  sicredi.confirma = ConfirmaConta;
  sicredi.Resumo("pré-leitura do trailer e confirmação da conta");
  return {sicredi};
}

}  // namespace cobranca::retorno
