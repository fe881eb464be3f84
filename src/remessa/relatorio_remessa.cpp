/*
 * Builds the printed list of one remittance batch. A header query gives the company, bank, number
 * and date, and the instruction query gives one row per title instruction, whose VALOR column is
 * summed into the total. The constructor does all the work and throws when the batch does not
 * exist. The report then reads its rows through a pointer to the member query.
 */
#include "remessa/relatorio_remessa.h"

#include <stdexcept>

#include "db/query.h"
#include "remessa/relatorio_comum.h"
#include "session/global_library.h"
#include "text/datetime.h"

namespace cobranca::remessa {

namespace {

// Left joins keep the batch even when its company or bank row is missing; only the name is then
// left without a value.
const char* const kCabecalho =
    "SELECT R.NUMERO_REMESSA, R.DATA, R.CODIGO_EMPRESA, E.RAZAO_SOCIAL, R.CODIGO_BANCO, B.NOME NOME_BANCO\n"
    "  FROM KORAX_FIN.REMESSA R\n"
    "  LEFT JOIN KORAX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
    "  LEFT JOIN KORAX_FIN.BANCO B ON B.CODIGO_BANCO = R.CODIGO_BANCO\n"
    " WHERE R.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA";

// The value is what the file sends: an instruction already sent by an earlier
// batch sends none. The rebate is the instruction's own complement.
const char* const kInstrucoes =
    "SELECT T.NUMERO_TITULO, C.RAZAO_SOCIAL SACADO, T.DATA_EMISSAO, T.DATA_VENCIMENTO,\n"
    "       CASE WHEN KORAX_FIN.POSSUE_INSTRUCAO_REMESSA(I.SEQUENCIAL_REMESSA, I.SEQUENCIAL_TITULO_RECEBER,\n"
    "                 I.CODIGO_INSTRUCAO_COBRANCA) = 1 THEN 0 ELSE T.VALOR END VALOR,\n"
    "       IC.DESCRICAO INSTRUCAO,\n"
    "       CASE WHEN IC.CAMPO_MODIFICACAO = 'A' THEN KORAX_FIN.VALOR_ABATIMENTO_REMESSA(I.SEQUENCIAL_REMESSA,\n"
    "                 I.SEQUENCIAL_TITULO_RECEBER, I.SEQUENCIAL_INSTRUCAO_RECEBER, I.CODIGO_INSTRUCAO_COBRANCA)\n"
    "            ELSE 0 END VALOR_ABATIMENTO\n"
    "  FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
    "  JOIN KORAX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
    "  JOIN KORAX_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n"
    "  LEFT JOIN KORAX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
    " WHERE I.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA\n"
    " ORDER BY T.NUMERO_TITULO, I.CODIGO_INSTRUCAO_COBRANCA";

const char* const kValor = "###,###,##0.00";

// Left-pads with zeros up to the width and never cuts: 7 at width 2 gives "07", and 123 gives
// "123".
std::string Zeros(int64_t n, size_t width) {
  std::string s = std::to_string(n);
  return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}

}  // namespace

RelatorioRemessa::RelatorioRemessa(double sequencial_remessa) {
  // The key is truncated to an integer and bound in both queries.
  const int64_t chave = static_cast<int64_t>(sequencial_remessa);
  db::Query lote(session::Session(), kCabecalho);
  lote.ParamByName("SEQUENCIAL_REMESSA").SetInteger(chave);
  lote.Open();
  // For a missing batch nothing is built, and the caller gets the exception.
  if (lote.IsEmpty()) throw std::runtime_error("batch " + std::to_string(chave) + " does not exist");

  instrucoes_.SetSQLText(kInstrucoes);
  instrucoes_.ParamByName("SEQUENCIAL_REMESSA").SetInteger(chave);
  instrucoes_.Open();
  double total = 0;
  const framework::TField& valor = instrucoes_.FieldByName("VALOR");
  // Rows are numbered from 1. The total is summed once, before the report is set up, so that the
  // summary can be a fixed text.
  for (int r = 1; r <= instrucoes_.RecordCount(); ++r) total += instrucoes_.RecordValue(r, valor.index()).AsFloat();

  framework::TReport& rel = relatorio_;
  PreparaRelatorio(rel);
  rel.title = "Remessa de Títulos Bancários";
  rel.header = {
      {"Empresa:", "(" + Zeros(lote.FieldByName("CODIGO_EMPRESA").AsInteger(), 2) + ") " +
                       lote.FieldByName("RAZAO_SOCIAL").AsString()},
      {"Banco:", std::to_string(lote.FieldByName("CODIGO_BANCO").AsInteger()) + " - " +
                     lote.FieldByName("NOME_BANCO").AsString()},
      {"Remessa:", std::to_string(lote.FieldByName("NUMERO_REMESSA").AsInteger())},
      {"Data:", text::FormatDateTime("dd/mm/yyyy", lote.FieldByName("DATA").AsDateTime())},
  };
  using framework::TAlignment;
  rel.columns = {{"No. Título", "NUMERO_TITULO", 14, TAlignment::LeftJustify, ""},
                 {"Sacado", "SACADO", 34, TAlignment::LeftJustify, ""},
                 {"Emissão", "DATA_EMISSAO", 10, TAlignment::Center, ""},
                 {"Vencimento", "DATA_VENCIMENTO", 10, TAlignment::Center, ""},
                 {"Valor", "VALOR", 14, TAlignment::RightJustify, kValor},
                 {"Instrução", "INSTRUCAO", 26, TAlignment::LeftJustify, ""},
                 {"Valor Abatimento", "VALOR_ABATIMENTO", 14, TAlignment::RightJustify, kValor}};
  rel.data = &instrucoes_;
  // The total uses the same mask as the value column, so both are displayed the same way.
  rel.summary = {{"Total:", db::ValueDisplayText(db::Value::Float(total), kValor)}};
}

}  // namespace cobranca::remessa
