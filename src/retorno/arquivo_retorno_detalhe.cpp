#include "retorno/arquivo_retorno_detalhe.h"

#include <stdexcept>

#include "session/global_library.h"

namespace cobranca::retorno {

namespace {

// The title with its open value, posting parameters and the account's columns;
// without the title, the account's columns alone; no row when neither exists.
// The account configuration comes from the account's return routine.
constexpr const char* kLocalizaTitulo = R"(SELECT T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL,
       T.NUMERO_TITULO, NVL(T.NUMERO_TITULO_BANCO, '.') NOSSO_NUMERO,
       KORAX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR,
       T.VALOR * T.MORA_DIARIA / 100 VALOR_MORA_DIARIA, T.MORA_DIARIA PORCENTAGEM_MORA_DIARIA,
       T.DATA_BAIXA, T.DATA_DESCONTO, T.DESCONTO, T.DATA_VENCIMENTO,
       (SELECT COUNT(*) FROM KORAX_FIN.RECEBIMENTO_TITULO R
         WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) QTD_RECEBIMENTO,
       CC.SEQUENCIAL_CONTA_CORRENTE, CC.NUMERO_CONTA, CC.DIGITO DIGITO_CONTA,
       AG.CODIGO_AGENCIA, AG.DIGITO DIGITO_AGENCIA,
       HB.CODIGO_ESPECIE_MOVIMENTO,
       NVL(CR.CODIGO_HISTORICO, PF.CODIGO_HISTORICO) CODIGO_HISTORICO,
       NVL(CR.CODIGO_TIPO_BAIXA, PF.CODIGO_TIPO_BAIXA) CODIGO_TIPO_BAIXA,
       PL.CONTA_ACRESCIMO1, PL.TIPO_DESCONTO_COBRANCA, PL.INSTRUCAO_ABATIMENTO_COBRANCA, PL.CONTA_DESCONTO1,
       CR.CARTEIRA CARTEIRA_TITULO, EC.CODIGO_CARTEIRA CARTEIRA_ESP_COBRANCA
  FROM KORAX_FIN.TITULO_RECEBER T
  LEFT JOIN KORAX_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KORAX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
  LEFT JOIN TABLE(KORAX_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO(:SEQUENCIAL_CONTA_ORIGINAL,
       :SEQUENCIAL_TITULO_RECEBER, :CARTEIRA_BANCO)) CR ON 1 = 1
  LEFT JOIN KORAX_FIN.PARAMETROS PF ON PF.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  LEFT JOIN KORAX_FIN.PARAMETROS PL ON PL.CODIGO_EMPRESA = NVL(T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA)
  LEFT JOIN KORAX_FIN.HISTORICO_BANCARIO HB ON HB.CODIGO_HISTORICO = NVL(CR.CODIGO_HISTORICO, PF.CODIGO_HISTORICO)
  LEFT JOIN KORAX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
UNION ALL
SELECT NULL, NULL, NULL, NULL, '.', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
       CC.SEQUENCIAL_CONTA_CORRENTE, CC.NUMERO_CONTA, CC.DIGITO, AG.CODIGO_AGENCIA, AG.DIGITO,
       NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
  FROM KORAX_FIN.CONTA_CORRENTE CC
  LEFT JOIN KORAX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
 WHERE CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE
   AND NOT EXISTS (SELECT 1 FROM KORAX_FIN.TITULO_RECEBER T2
                    WHERE T2.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER))";

}  // namespace

void TProgressBar::SetMax(int value) {
  max = value;
  if (OnChange) OnChange(*this);
}

void TProgressBar::SetPosition(int value) {
  position = value;
  if (OnChange) OnChange(*this);
}

TF_ArquivoRetornoDetalhe::TF_ArquivoRetornoDetalhe() : TF_ArquivoRetornoDetalhe(session::Session()) {}

TF_ArquivoRetornoDetalhe::TF_ArquivoRetornoDetalhe(db::Connection& conn)
    : qryLocalizaTitulo(conn, kLocalizaTitulo), conn_(conn) {
  rgLayout.caption = "Layout do Arquivo";
  rgLayout.items = {"CNAB240 Febraban", "CNAB 400", "CNAB 444", "CNAB240 Autbank"};
  rgLayout.item_index = 1;
  cdsRetorno.SetColumns(MemDataSet::ColumnsOf(conn, "KORAX_FIN.ARQUIVO_RETORNO"));
  cdsErros.SetColumns(MemDataSet::ColumnsOf(conn, "KORAX_FIN.LOG_RETORNO_ERRO"));
  cdsLog.SetColumns(MemDataSet::ColumnsOf(conn, "KORAX_FIN.LOG_RETORNO"));
}

TF_ArquivoRetornoDetalhe& ContextoRetorno(void* endereco_da_variavel) {
  if (!endereco_da_variavel) throw std::invalid_argument("retorno: endereço do contexto nulo");
  auto* form = *static_cast<TF_ArquivoRetornoDetalhe**>(endereco_da_variavel);
  if (!form) throw std::invalid_argument("retorno: a variável do contexto está vazia");
  return *form;
}

}  // namespace cobranca::retorno
