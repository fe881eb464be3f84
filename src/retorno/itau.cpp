#include "retorno/itau.h"

#include <optional>
#include <string>

#include "retorno/registro.h"
#include "retorno/rotinas_retorno.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

// Itaú reports the amount net of its costs; the row carries the gross amount.
void PagoBruto(RegistroLido& r) {
  MemField despesa = r.Coluna("VALOR_DESPESA");
  MemField pago = r.Coluna("VALOR_PAGO");
  if (despesa.AsFloat() > 0) pago.SetFloat(pago.AsFloat() + despesa.AsFloat());
}

// An instruction refused because the bank does not know the title must be looked
// at before the batch is processed.
void InstrucaoSemTitulo(RegistroLido& r) {
  static const std::string kNaoRegistrado = "TÍTULO NÃO REGISTRADO NO SISTEMA";
  const std::string motivo = r.Coluna("MOTIVO_REJEICAO").AsString();
  if (r.Coluna("CODIGO_OCORRENCIA").AsString() != "16" || motivo.compare(0, kNaoRegistrado.size(), kNaoRegistrado) != 0)
    return;
  GravaErroRetorno(r.contexto(), r.Coluna("LINHA").AsFloat(),
                   "Instrução Rejeitada! Verifique se ela foi registrada no Banco e em caso afirmativo, corrija "
                   "antes de Processar! ");
}


// The reference member's error log rows.
Leitura ComLogDeErros(Leitura leitura) {
  for (TipoDeRegistro& t : leitura.tipos)
    if (t.papel == Papel::Evento) t.apos_gravar = InstrucaoSemTitulo;
  return leitura;
}

// The factoring companies' record on Itaú's layout: the header and trailer are
// Itaú's, the detail their own (Kobold's; TrendBank changes a few fields).
Leitura RetornoKobold400() {
  Leitura l = RetornoItau400();
  for (TipoDeRegistro& t : l.tipos) {
    if (t.papel != Papel::Evento) continue;
    t.campos = {
        {Entrada::CodigoEmpresa, 23, 30, "Código da empresa"},
        {Entrada::ChaveConta, 31, 40, "Uso da empresa: chave da conta", Reading::Digits},
        {Entrada::ChaveTitulo, 41, 55, "Uso da empresa: chave do título", Reading::Digits},
        {Col("NOSSO_NUMERO"), 63, 72, "Nosso número"},
        {Col("CODIGO_OCORRENCIA"), 109, 110, "Código de ocorrência", Reading::Digits},
        {Col("DATA_MOVIMENTO"), 111, 116, "Data de ocorrência", Reading::DateDdMmYy},
        {Col("SEU_NUMERO"), 139, 148, "Número do documento"},
        {Col("VALOR_DESCONTO"), 227, 239, "Valor do desconto", Reading::Amount, 2},
        {Col("VALOR_DESCONTO"), 240, 252, "Valor do abatimento", Reading::Amount, 2},
        {Col("VALOR_PAGO"), 253, 265, "Valor pago", Reading::Amount, 2},
        {Col("DATA_CREDITO"), 279, 284, "Data do crédito", Reading::DateDdMmYy},
        {Entrada::Motivos, 302, 305, "Motivo da rejeição"},
        {Col("LINHA"), 395, 400, "Número sequencial do registro", Reading::Digits},
    };
    t.fixos = {{"VALOR_DESPESA", db::Value::Float(0)}};
    t.movimento = {.ocorrencias = {6, 10, 66}};
    t.regra = nullptr;
  }
  return l;
}

Importador Membro(const char* exportacao, const char* assunto_arquivo, const char* assunto_layout, double banco,
                  Leitura leitura, const TabelaMotivos& (*motivos)()) {
  return {exportacao, assunto_arquivo, assunto_layout, {banco, banco, banco, banco}, {{{1}, std::nullopt, leitura}},
          motivos};
}

}  // namespace

void CreditoCaucionado(RegistroLido& r) {
  if (r.caucionada() != 1) return;
  MemField credito = r.Coluna("DATA_CREDITO");
  if (std::optional<double> data = DataDDMMAA(r.Texto(Col("DATA_MOVIMENTO")))) credito.SetDateTime(*data);
  else credito.Clear();
}

Leitura RetornoItau400() {
  return {
      .largura = 400,
      .codigos = {{1, 1, "Tipo de registro", "tipo de registro"}},
      .tipos =
          {
              {.nome = "header",
               .codigo = {"0"},
               .campos =
                   {
                       {Entrada::Nenhuma, 2, 2, "Código de retorno", Reading::Digits},
                       {Entrada::Nenhuma, 3, 9, "Literal de retorno"},
                       {Entrada::Nenhuma, 10, 11, "Código do serviço", Reading::Digits},
                       {Entrada::Nenhuma, 12, 26, "Literal de serviço"},
                       {Entrada::Nenhuma, 27, 30, "Agência mantenedora da conta", Reading::Digits},
                       {Entrada::Nenhuma, 33, 37, "Número da conta corrente da empresa", Reading::Digits},
                       {Entrada::Nenhuma, 47, 76, "Nome por extenso da empresa mãe"},
                       {Entrada::Nenhuma, 77, 79, "Número do banco na câmara de compensação", Reading::Digits},
                       {Entrada::Nenhuma, 80, 94, "Nome por extenso do banco cobrador"},
                       {Entrada::Nenhuma, 95, 100, "Data de geração do arquivo", Reading::DateDdMmYy},
                       {Entrada::Nenhuma, 395, 400, "Número sequencial do registro no arquivo", Reading::Digits},
                   }},
              {.nome = "detalhe",
               .codigo = {"1"},
               .papel = Papel::Evento,
               .campos =
                   {
                       {Entrada::CodigoEmpresa, 18, 29, "Agência, zeros, conta e DAC da empresa"},
                       {Entrada::NumeroConta, 24, 28, "Número da conta corrente da empresa", Reading::Digits},
                       {Entrada::ChaveConta, 38, 47, "Uso da empresa: chave da conta", Reading::Digits},
                       {Entrada::ChaveTitulo, 48, 62, "Uso da empresa: chave do título", Reading::Digits},
                       {Col("NOSSO_NUMERO"), 63, 70, "Nosso número"},
                       {Col("CODIGO_OCORRENCIA"), 109, 110, "Código de ocorrência", Reading::Digits},
                       {Col("DATA_MOVIMENTO"), 111, 116, "Data de ocorrência no banco", Reading::DateDdMmYy},
                       {Col("DATA_OPERACAO"), 111, 116, "Data de ocorrência no banco", Reading::DateDdMmYy},
                       {Col("SEU_NUMERO"), 117, 126, "Número do documento de cobrança"},
                       {Col("VALOR_DESPESA"), 176, 188, "Valor da despesa de cobrança", Reading::Amount, 2},
                       {Col("VALOR_DESCONTO"), 241, 253, "Valor do desconto concedido", Reading::Amount, 2},
                       {Col("VALOR_PAGO"), 254, 266, "Valor lançado em conta corrente", Reading::Amount, 2},
                       {Col("DATA_CREDITO"), 296, 301, "Data do crédito", Reading::DateDdMmYy},
                       {Entrada::Motivos, 378, 385, "Registros rejeitados ou alegação do pagador"},
                       {Col("LINHA"), 395, 400, "Número sequencial do registro no arquivo", Reading::Digits},
                   },
               .movimento = {.liquida_titulo = true},
               .regra = PagoBruto},
              {.nome = "trailer",
               .codigo = {"9"},
               .campos =
                   {
                       {Entrada::Nenhuma, 2, 2, "Código de retorno", Reading::Digits},
                       {Entrada::Nenhuma, 3, 4, "Código do serviço", Reading::Digits},
                       {Entrada::Nenhuma, 5, 7, "Código do banco na câmara de compensação", Reading::Digits},
                       {Entrada::Nenhuma, 395, 400, "Número sequencial do registro no arquivo", Reading::Digits},
                   }},
          },
  };
}

std::vector<Importador> ImportadoresItau() {
  Importador itau = Membro("ex_importa_retorno_cobranca_itau_jan00", "o Banco Itaú", "o Itaú.", 341,
                           ComLogDeErros(RetornoItau400()), MotivosItau)
                        .Resumo("membro de referência do Itaú; linhas de log de erros");
  // Itaú's CNAB 444 return is not read: saying so keeps the user from taking an empty import for a done one.
  itau.avisos = {{2, "Layout \"CNAB444\" não disponível para o Itaú."}};

  const Leitura ubspactual = RetornoItau400()
                                 .Sem("detalhe", Entrada::NumeroConta)
                                 .Sem("detalhe", Col("DATA_OPERACAO"))
                                 .Sem("detalhe", Col("VALOR_DESCONTO"))
                                 .ComRegra("detalhe", CreditoCaucionado)
                                 .ComMovimento("detalhe", {.ocorrencias = {6, 8}});

  Importador kobold =
      Membro("ex_importa_retorno_cobranca_kobold", "o Banco Itaú ", "o Kobold.", 341, RetornoKobold400(), MotivosKobold)
          .Resumo("códigos de motivo de quatro caracteres em 302-305");
  kobold.cadastro_arquivo = "no Banco ou na Conta";

  // no title look-up: the key the remittance wrote stands, and no account is sought by number or code
  Importador trend_bank = Membro("ex_importa_retorno_cobranca_trend_bank", "a Factoring TrendBank",
                                 "a Factoring TrendBank.", 237,
                                 RetornoKobold400()
                                     .Com("detalhe", {Col("SEU_NUMERO"), 31, 62, "Uso da empresa"})
                                     .Sem("detalhe", Entrada::CodigoEmpresa)
                                     .Sem("detalhe", Col("VALOR_DESCONTO"))
                                     .ComRegra("detalhe", CreditoCaucionado)
                                     .ComMovimento("detalhe", {.ocorrencias = {6, 15, 17}}),
                                 MotivosTrendBank);
  trend_bank.Resumo("layout de factoring, sem consulta do título");
  trend_bank.bancos = {.nome = 237, .titulo = kTituloComoLido, .conta = kNenhumBanco, .liquida = kNenhumBanco};
  for (TipoDeRegistro& t : trend_bank.leituras.front().leitura.tipos)
    if (t.papel == Papel::Evento) t.fixos.emplace_back("CODIGO_EMPRESA_BANCO", db::Value());

  return {
      itau,
      kobold,
      trend_bank,
      Membro("ex_importa_retorno_cobranca_voiter", "o Banco Itaú", "o Voiter.", 653, RetornoItau400(), MotivosVoiter)
          .Resumo("layout Itaú, tabela de motivos própria"),
      Membro("ex_importa_retorno_cobranca_ubspactual", "o Banco Ubs Pactual", "o Ubs Pactual.", 208, ubspactual,
             MotivosItau)
          .Resumo("textos do Itaú em 378-385"),
  };
}

}  // namespace cobranca::retorno
