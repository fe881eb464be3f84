#include "remessa/arquivo_remessa_detalhe.h"

#include <stdexcept>

#include "remessa/remessa_sql.h"
#include "session/global_library.h"

namespace cobranca::remessa {

TF_ArquivoRemessaDetalhe::TF_ArquivoRemessaDetalhe() : TF_ArquivoRemessaDetalhe(session::Session()) {}

TF_ArquivoRemessaDetalhe::TF_ArquivoRemessaDetalhe(db::Connection& conn)
    : qryRemessaCNAB400(conn, sql::kRemessaCNAB400),
      Q_Banco(conn, sql::kBanco),
      Q_Parametros(conn, sql::kParametros),
      Q_ContaCorrente(conn, sql::kContaCorrente),
      // the older Itaú layout walks the remittance rows under this name
      Q_ArquivoItau(conn, sql::kRemessaCNAB400),
      Q_ArquivoReal(conn),
      conn_(conn) {
  rgLayout.caption = "Layout do Arquivo";
  rgLayout.items = {"CNAB240 Febraban", "CNAB 400", "CNAB 444", "CNAB240 Autbank"};
  rgLayout.item_index = 1;
}

void TF_ArquivoRemessaDetalhe::AbreRemessa(double codigo_banco, double sequencial_remessa) {
  qryRemessaCNAB400.Close();
  qryRemessaCNAB400.ParamByName("CODIGO_BANCO").SetFloat(codigo_banco);
  qryRemessaCNAB400.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa);
  qryRemessaCNAB400.Open();
  qryRemessaCNAB400.FieldByName("PORCENTAGEM_MULTA").set_display_format("###,###,##0.00");
}

void TF_ArquivoRemessaDetalhe::CarregaLayoutConta(double sequencial_conta) {
  rgLayout.item_index = 1;
  if (sequencial_conta <= 0) return;
  Q_ContaCorrente.Close();
  Q_ContaCorrente.ParamByName("SEQUENCIAL_CONTA").SetFloat(sequencial_conta);
  Q_ContaCorrente.Open();
  if (!Q_ContaCorrente.Eof() && !Q_ContaCorrente.FieldByName("LAYOUT_REMESSA").IsNull())
    rgLayout.item_index = static_cast<int>(Q_ContaCorrente.FieldByName("LAYOUT_REMESSA").AsInteger());
}

TInstrucaoTitulo* TCDS_InstrucaoTitulo::Locate(double sequencial_instrucao_receber) {
  for (TInstrucaoTitulo& row : rows)
    if (row.SEQUENCIAL_INSTRUCAO_RECEBER == sequencial_instrucao_receber) return &row;
  return nullptr;
}

TF_ArquivoRemessaDetalhe& ContextoGeracao(void* endereco_da_variavel) {
  if (!endereco_da_variavel) throw std::invalid_argument("generation context: null pointer");
  auto* form = *static_cast<TF_ArquivoRemessaDetalhe**>(endereco_da_variavel);
  if (!form) throw std::invalid_argument("generation context: the variable holds no form");
  return *form;
}

}  // namespace cobranca::remessa
