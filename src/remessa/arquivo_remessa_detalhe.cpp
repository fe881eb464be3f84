#include "remessa/arquivo_remessa_detalhe.h"

#include <stdexcept>

#include "remessa/remessa_sql.h"
#include "session/global_library.h"

namespace cobranca::remessa {

namespace {

// The address of the registered entity whose CPF/CNPJ (normalised) is :CNPJ, the
// guarantor of the Bradesco layouts' type 7 record: each column filled to its
// width, so that a record of an entity without CEP or city keeps its length.
const char* const kBradescoRegistro7 = R"sql(SELECT /*PRG# 7572*/
  RPAD(NVL(C.ENDERECO, '') || ', ' || NVL(C.NUMERO, '') || ', ' || NVL(C.BAIRRO, ''), 45) endereco,
  RPAD(NVL(KORAX.SO_NUMERO(C.CEP), ' '), 8) cep,
  RPAD(NVL(CI.DESCRICAO, ' '), 20) cidade,
  RPAD(NVL(C.UF, ' '), 2) uf
FROM KORAX_FIN.CLIENTE C
  LEFT JOIN KORAX_FIN.CEP CEP ON CEP.CEP = C.CEP
  LEFT JOIN KORAX_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CEP.CODIGO_CIDADE
WHERE KORAX.SO_INSCRICAO(C.CGC) = :CNPJ
ORDER BY C.CODIGO_CLIENTE)sql";

}  // namespace

TF_ArquivoRemessaDetalhe::TF_ArquivoRemessaDetalhe() : TF_ArquivoRemessaDetalhe(session::Session()) {}

TF_ArquivoRemessaDetalhe::TF_ArquivoRemessaDetalhe(db::Connection& conn)
    : qryRemessaCNAB400(conn, sql::kRemessaCNAB400),
      Q_Banco(conn, sql::kBanco),
      Q_Parametros(conn, sql::kParametros),
      Q_ContaCorrente(conn, sql::kContaCorrente),
      Q_ArquivoItau(conn),
      Q_ArquivoReal(conn),
      Q_BradescoRegistro7(conn, kBradescoRegistro7),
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
