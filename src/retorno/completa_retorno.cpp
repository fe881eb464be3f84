// CompletaRetorno: the return row completed from its title and accounts.
#include <string>

#include "remessa/formatting.h"
#include "retorno/consulta.h"
#include "retorno/registro.h"
#include "retorno/rotinas_retorno.h"
#include "session/data_services.h"
#include "text/decimal.h"

namespace cobranca::retorno {

namespace {

constexpr const char* kSemInstrucaoAbatimento =
    "Nos parametros financeiros foi informado que quando houver desconto terá que gerar uma instrução de abatimento "
    "porém a mesma não foi configurada, por favor, informe-a na aba \"Cobrança, quadro Arquivos Remessa/Retorno, "
    "campo Forma de Desconto";

double Centavos(double v) { return text::RoundDecimal(v, 2); }

// A query column into a row column: numbers as floats, texts as texts, null as null.
void CopiaNumero(MemDataSet& ds, db::Query& q, const char* coluna) {
  db::Field& f = q.FieldByName(coluna);
  if (f.IsNull()) ds.FieldByName(coluna).Clear();
  else ds.FieldByName(coluna).SetFloat(f.AsFloat());
}

void CopiaTexto(MemDataSet& ds, const char* destino, db::Query& q, const char* origem) {
  db::Field& f = q.FieldByName(origem);
  if (f.IsNull()) ds.FieldByName(destino).Clear();
  else ds.FieldByName(destino).SetText(f.value().AsString());
}

// The amounts of a found title: a payment above the open value is a surcharge;
// within the discount period the title's percentage discount; below the open
// value the difference is a discount.
void Valores(MemDataSet& ds, db::Query& q) {
  const double aberto = Centavos(q.FieldByName("VALOR").AsFloat());
  const double pago = Centavos(ds.FieldByName("VALOR_PAGO").AsFloat());
  const double desconto_titulo = q.FieldByName("DESCONTO").AsFloat();
  double acrescimo = 0, desconto = 0, bruto = pago;
  if (pago > aberto) {
    acrescimo = Centavos(pago - aberto);
    bruto = aberto;
  } else if (ds.FieldByName("DATA_MOVIMENTO").AsDateTime() <= q.FieldByName("DATA_DESCONTO").AsDateTime() &&
             desconto_titulo > 0 && q.FieldByName("QTD_RECEBIMENTO").AsFloat() == 0) {
    desconto = Centavos(aberto * desconto_titulo / 100);
    bruto = Centavos(pago + desconto);
  } else if (pago < aberto && pago != 0) {
    desconto = Centavos(aberto - pago);
    bruto = aberto;
  }
  ds.FieldByName("VALOR_ACRESCIMO").SetFloat(acrescimo);
  ds.FieldByName("VALOR_DESCONTO").SetFloat(desconto);
  ds.FieldByName("VALOR_BRUTO").SetFloat(bruto);
  ds.FieldByName("VALOR_TITULO").SetFloat(aberto);
  ds.FieldByName("VALOR_PAGO").SetFloat(pago);
}

}  // namespace

bool CompletaRetorno(TF_ArquivoRetornoDetalhe& ctx, double titulo, double conta_titulo, double conta_credito) {
  MemDataSet& ds = ctx.cdsRetorno;
  db::Query& q = ctx.qryLocalizaTitulo;
  q.Close();
  DefineNumero(q.ParamByName("SEQUENCIAL_TITULO_RECEBER"), titulo);
  DefineNumero(q.ParamByName("SEQUENCIAL_CONTA_CORRENTE"), conta_credito);
  DefineNumero(q.ParamByName("SEQUENCIAL_CONTA_ORIGINAL"), conta_titulo);
  DefineNumero(q.ParamByName("CARTEIRA_BANCO"), ds.FieldByName("CARTEIRA_BANCO").AsFloat());
  q.Open();

  const bool tem_linha = !q.Eof();
  const bool titulo_encontrado = tem_linha && !q.FieldByName("SEQUENCIAL_TITULO_RECEBER").IsNull();
  const bool resultado = titulo_encontrado && !q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").IsNull();

  // Overdue against the event's date. A row without a title has no due date and
  // is not overdue.
  double referencia = ds.FieldByName("DATA_OPERACAO").IsNull() ? ds.FieldByName("DATA_MOVIMENTO").AsDateTime()
                                                                : ds.FieldByName("DATA_OPERACAO").AsDateTime();
  if (!(referencia > 0)) referencia = ds.FieldByName("DATA_CREDITO").AsDateTime();
  if (tem_linha && !q.FieldByName("DATA_VENCIMENTO").IsNull()) {
    const double vencimento = q.FieldByName("DATA_VENCIMENTO").AsDateTime();
    ds.FieldByName("VENCIDO").SetInteger(vencimento < referencia ? 1 : 0);
    ds.FieldByName("DATA_VENCIMENTO").SetDateTime(vencimento);
  } else {
    ds.FieldByName("VENCIDO").SetInteger(0);
    ds.FieldByName("DATA_VENCIMENTO").Clear();
  }
  ds.FieldByName("CARTEIRA_TITULO").SetFloat(tem_linha ? q.FieldByName("CARTEIRA_ESP_COBRANCA").AsFloat() : 0);

  const int instrucao = TrocaInstrucaoRetorno(ctx, Inteiro(ds.FieldByName("CODIGO_OCORRENCIA").AsFloat()), ctx.codigo_banco);
  ds.FieldByName("DESCRICAO_OCORRENCIA")
      .SetText(session::RetValorCampo("KORAX_FIN.INSTRUCAO_COBRANCA", "DESCRICAO", "CODIGO_INSTRUCAO_COBRANCA",
                                      db::Value::Integer(instrucao))
                   .value_or(""));

  const std::string chave_titulo = TextoNumero(titulo);
  const std::string chave_conta = TextoNumero(conta_credito);
  MemField obs = ds.FieldByName("OBS_IMPORTACAO");
  if (!tem_linha) {
    obs.SetText("Chave Tít(" + chave_titulo + ") Chave Conta Corrente(" + chave_conta + ") não encontrados!");
    return false;
  }
  if (instrucao == 0) {
    const MemField ocorrencia = ds.FieldByName("CODIGO_OCORRENCIA");
    obs.SetText("Chave Tít(" + chave_titulo + ") - Código Instrução (" +
                (ocorrencia.IsNull() ? std::string() : TextoNumero(ocorrencia.AsFloat())) +
                ") Não Cadastrado para esse Banco. Por favor Verifique no cadasro de Instrução Cobrança, Grade "
                "Instrução Banco !");
    return resultado;
  }
  if (!resultado) {
    if (!titulo_encontrado) obs.SetText("Chave Tít(" + chave_titulo + ") não encontrado!");
    else obs.SetText("Chave Conta Corrente(" + chave_conta + ") não encontrados!");
  }

  db::Field& abatimento = q.FieldByName("INSTRUCAO_ABATIMENTO_COBRANCA");
  if (q.FieldByName("TIPO_DESCONTO_COBRANCA").value().AsString() == "I" &&
      (abatimento.IsNull() || !(abatimento.AsFloat() > 0))) {
    remessa::ExibeMensagem(kSemInstrucaoAbatimento, remessa::TtipoMensagem::alerta);
    throw CompletaRetornoAbortado(kSemInstrucaoAbatimento);
  }

  for (const char* coluna : {"CODIGO_EMPRESA", "CONTA_ACRESCIMO1", "CONTA_DESCONTO1", "CODIGO_TIPO_BAIXA",
                             "CODIGO_HISTORICO"})
    CopiaNumero(ds, q, coluna);
  CopiaTexto(ds, "CODIGO_ESPECIE_MOVIMENTO", q, "CODIGO_ESPECIE_MOVIMENTO");
  CopiaTexto(ds, "NUMERO_TITULO", q, "NUMERO_TITULO");
  ds.FieldByName("ATUALIZA_NOSSO_NUMERO").SetInteger(q.FieldByName("NOSSO_NUMERO").value().AsString() == "." ? 1 : 0);

  if (titulo_encontrado) Valores(ds, q);

  CopiaTexto(ds, "NUMERO_CONTA_CORRENTE", q, "NUMERO_CONTA");
  CopiaTexto(ds, "DIGITO_CONTA_CORRENTE", q, "DIGITO_CONTA");
  CopiaTexto(ds, "NUMERO_AGENCIA", q, "CODIGO_AGENCIA");
  CopiaTexto(ds, "DIGITO_AGENCIA", q, "DIGITO_AGENCIA");
  return resultado;
}

}  // namespace cobranca::retorno
