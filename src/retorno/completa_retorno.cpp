// CompletaRetorno: the return row completed from its title and accounts.
#include <strings.h>

#include <array>
#include <string>

#include "framework/mensagem.h"
#include "retorno/consulta.h"
#include "retorno/registro.h"
#include "retorno/rotinas_retorno.h"
#include "session/data_services.h"
#include "text/decimal.h"

namespace cobranca::retorno {

namespace {

// Shown and then thrown when a title's discount type is "I" but its abatement instruction is
// missing or not positive.
constexpr const char* kSemInstrucaoAbatimento =
    "Nos parametros financeiros foi informado que quando houver desconto terá que gerar uma instrução de abatimento "
    "porém a mesma não foi configurada, por favor, informe-a na aba \"Cobrança, quadro Arquivos Remessa/Retorno, "
    "campo Forma de Desconto";

// Every derived amount goes through this; for example, 3% of 123.45 is 3.7035, which is stored as
// 3.70.
double Centavos(double v) { return text::RoundDecimal(v, 2); }

// The columns of the completion query this routine reads.
enum Coluna {
  // The order must match kNomes, because each enumerator indexes both kNomes and the cached
  // positions. kColunas is the count (22) and sizes both arrays.
  kTitulo, kContaCorrente, kVencimento, kCarteiraEspecie, kTipoDesconto, kInstrucaoAbatimento, kEmpresa,
  kContaAcrescimo, kContaDesconto, kTipoBaixa, kHistorico, kEspecieMovimento, kNumeroTitulo, kNossoNumero,
  kValor, kDesconto, kDataDesconto, kRecebimentos, kNumeroConta, kDigitoConta, kAgencia, kDigitoAgencia,
  kColunas
};
constexpr const char* kNomes[kColunas] = {
    "SEQUENCIAL_TITULO_RECEBER", "SEQUENCIAL_CONTA_CORRENTE", "DATA_VENCIMENTO", "CARTEIRA_ESP_COBRANCA",
    "TIPO_DESCONTO_COBRANCA", "INSTRUCAO_ABATIMENTO_COBRANCA", "CODIGO_EMPRESA", "CONTA_ACRESCIMO1",
    "CONTA_DESCONTO1", "CODIGO_TIPO_BAIXA", "CODIGO_HISTORICO", "CODIGO_ESPECIE_MOVIMENTO", "NUMERO_TITULO",
    "NOSSO_NUMERO", "VALOR", "DESCONTO", "DATA_DESCONTO", "QTD_RECEBIMENTO", "NUMERO_CONTA", "DIGITO_CONTA",
    "CODIGO_AGENCIA", "DIGITO_AGENCIA"};

// The open query's columns by position. The positions are found once per query
// text, not by name for every value of every line.
class Colunas {
 public:
  // Positions are cached per thread and keyed by the query's SQL text; a different text rescans
  // every column. Names match case-insensitively. posicoes_ points at that thread-local array, so
  // a Colunas is only valid on its own thread, and only until another Colunas on that thread
  // rebuilds the array.
  explicit Colunas(db::Query& q) : q_(q) {
    thread_local std::string sql;
    thread_local std::array<size_t, kColunas> posicoes;
    if (sql != q.SQLText()) {
      for (size_t c = 0; c < kColunas; ++c) {
        size_t i = 0;
        while (i < q.FieldCount() && strcasecmp(q.Fields(i).name().c_str(), kNomes[c]) != 0) ++i;
        if (i == q.FieldCount()) q.FieldByName(kNomes[c]);  // raises the field's absence
        posicoes[c] = i;
      }
      // The text is stored only after every column is found, so if FieldByName raises for a
      // missing column, the next call scans again.
      sql = q.SQLText();
    }
    posicoes_ = &posicoes;
  }
  db::Field& operator[](Coluna c) { return q_.Fields((*posicoes_)[c]); }

 private:
  db::Query& q_;
  const std::array<size_t, kColunas>* posicoes_;
};

// A query column into a row column: numbers as floats, texts as texts, null as null.
void CopiaNumero(MemDataSet& ds, const char* destino, db::Field& f) {
  // A null source clears the destination instead of writing 0.
  if (f.IsNull()) ds.FieldByName(destino).Clear();
  else ds.FieldByName(destino).SetFloat(f.AsFloat());
}

void CopiaTexto(MemDataSet& ds, const char* destino, db::Field& f) {
  if (f.IsNull()) ds.FieldByName(destino).Clear();
  else ds.FieldByName(destino).SetText(f.value().AsString());
}

// The amounts of a found title: a payment above the open value is a surcharge;
// within the discount period the title's percentage discount; below the open
// value the difference is a discount.
void Valores(MemDataSet& ds, Colunas& q) {
  // both are whole cents already: the open value as the database keeps it, the payment as read
  const double aberto = q[kValor].AsFloat();
  const double pago = ds.FieldByName("VALOR_PAGO").AsFloat();
  const double desconto_titulo = q[kDesconto].AsFloat();
  double acrescimo = 0, desconto = 0, bruto = pago;
  // The first matching case wins. Open 100.00 and paid 105.50 gives a surcharge of 5.50 and a
  // gross of 100.00. Inside the discount period, with a 2% discount and no earlier receipts, the
  // discount is 2.00 and the gross is paid + 2.00, even when paid is below the open value.
  // Otherwise, paid 90.00 gives a discount of 10.00 and a gross of 100.00. Paid 0 leaves
  // everything 0 except the gross, which stays 0.
  if (pago > aberto) {
    acrescimo = Centavos(pago - aberto);
    bruto = aberto;
  } else if (ds.FieldByName("DATA_MOVIMENTO").AsDateTime() <= q[kDataDesconto].AsDateTime() && desconto_titulo > 0 &&
             q[kRecebimentos].AsFloat() == 0) {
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

// The query is closed before its parameters are rebound. The result is true only when the row has
// both a title and an account. With no row, or with an unregistered instruction, the title's data
// is not copied into the row.
bool CompletaRetorno(TF_ArquivoRetornoDetalhe& ctx, double titulo, double conta_titulo, double conta_credito) {
  MemDataSet& ds = ctx.cdsRetorno;
  db::Query& q = ctx.qryLocalizaTitulo;
  q.Close();
  DefineNumero(q.ParamByName("SEQUENCIAL_TITULO_RECEBER"), titulo);
  DefineNumero(q.ParamByName("SEQUENCIAL_CONTA_CORRENTE"), conta_credito);
  DefineNumero(q.ParamByName("SEQUENCIAL_CONTA_ORIGINAL"), conta_titulo);
  DefineNumero(q.ParamByName("CARTEIRA_BANCO"), ds.FieldByName("CARTEIRA_BANCO").AsFloat());
  q.Open();
  Colunas col(q);

  // There are three levels: no row, a row without a title, or a title without an account. Each
  // level yields its own note below.
  const bool tem_linha = !q.Eof();
  const bool titulo_encontrado = tem_linha && !col[kTitulo].IsNull();
  const bool resultado = titulo_encontrado && !col[kContaCorrente].IsNull();

  // Overdue against the event's date. A row without a title has no due date and
  // is not overdue.
  double referencia = ds.FieldByName("DATA_OPERACAO").IsNull() ? ds.FieldByName("DATA_MOVIMENTO").AsDateTime()
                                                                : ds.FieldByName("DATA_OPERACAO").AsDateTime();
  // The negated comparison also catches a NaN. When the operation and movement dates are zero or
  // missing, the credit date becomes the reference.
  if (!(referencia > 0)) referencia = ds.FieldByName("DATA_CREDITO").AsDateTime();
  if (tem_linha && !col[kVencimento].IsNull()) {
    const double vencimento = col[kVencimento].AsDateTime();
    // A title due on the reference day itself is not overdue; only an earlier due date gives 1.
    ds.FieldByName("VENCIDO").SetInteger(vencimento < referencia ? 1 : 0);
    ds.FieldByName("DATA_VENCIMENTO").SetDateTime(vencimento);
  } else {
    ds.FieldByName("VENCIDO").SetInteger(0);
    ds.FieldByName("DATA_VENCIMENTO").Clear();
  }
  ds.FieldByName("CARTEIRA_TITULO").SetFloat(tem_linha ? col[kCarteiraEspecie].AsFloat() : 0);

  // The bank's occurrence code is mapped to an instruction code; 0 means no mapping. A missing
  // description is written as empty text.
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
  // This returns resultado, so the result can be true even though the title's data and amounts
  // below are not copied.
  if (instrucao == 0) {
    const MemField ocorrencia = ds.FieldByName("CODIGO_OCORRENCIA");
    obs.SetText("Chave Tít(" + chave_titulo + ") - Código Instrução (" +
                (ocorrencia.IsNull() ? std::string() : TextoNumero(ocorrencia.AsFloat())) +
                ") Não Cadastrado para esse Banco. Por favor Verifique no cadasro de Instrução Cobrança, Grade "
                "Instrução Banco !");
    return resultado;
  }
  // Only the note is set here; the copying below still runs for a found row.
  if (!resultado) {
    if (!titulo_encontrado) obs.SetText("Chave Tít(" + chave_titulo + ") não encontrado!");
    else obs.SetText("Chave Conta Corrente(" + chave_conta + ") não encontrados!");
  }

  db::Field& abatimento = col[kInstrucaoAbatimento];
  // This check runs before any title column is copied, so an abort leaves the row with only the
  // due date, portfolio, description and note written above.
  if (col[kTipoDesconto].value().AsString() == "I" && (abatimento.IsNull() || !(abatimento.AsFloat() > 0))) {
    framework::ExibeMensagem(kSemInstrucaoAbatimento, framework::TtipoMensagem::alerta);
    throw CompletaRetornoAbortado(kSemInstrucaoAbatimento);
  }

  CopiaNumero(ds, "CODIGO_EMPRESA", col[kEmpresa]);
  CopiaNumero(ds, "CONTA_ACRESCIMO1", col[kContaAcrescimo]);
  CopiaNumero(ds, "CONTA_DESCONTO1", col[kContaDesconto]);
  CopiaNumero(ds, "CODIGO_TIPO_BAIXA", col[kTipoBaixa]);
  CopiaNumero(ds, "CODIGO_HISTORICO", col[kHistorico]);
  CopiaTexto(ds, "CODIGO_ESPECIE_MOVIMENTO", col[kEspecieMovimento]);
  CopiaTexto(ds, "NUMERO_TITULO", col[kNumeroTitulo]);
  // The flag is 1 only when the stored nosso número is exactly ".".
  ds.FieldByName("ATUALIZA_NOSSO_NUMERO").SetInteger(col[kNossoNumero].value().AsString() == "." ? 1 : 0);

  // A title without an account still gets its amounts, because this checks titulo_encontrado, not
  // resultado.
  if (titulo_encontrado) Valores(ds, col);

  CopiaTexto(ds, "NUMERO_CONTA_CORRENTE", col[kNumeroConta]);
  CopiaTexto(ds, "DIGITO_CONTA_CORRENTE", col[kDigitoConta]);
  CopiaTexto(ds, "NUMERO_AGENCIA", col[kAgencia]);
  CopiaTexto(ds, "DIGITO_AGENCIA", col[kDigitoAgencia]);
  return resultado;
}

}  // namespace cobranca::retorno
