/*
 * Builds the divergence report from one query, which joins the divergence table to account, title,
 * kind, company, agency and bank, and shows it in the shared preview. The constructor opens the
 * query before it configures the report, so a database error surfaces when the object is
 * constructed. The report reads its rows through a pointer to the member query.
 */
#include "remessa/relatorio_divergencias.h"

#include "remessa/relatorio_comum.h"

namespace cobranca::remessa {

namespace {

// The ORDER BY sorts by account and then kind, the same order GRUPO is built from, so each group's
// rows come out contiguous.
const char* const kDivergencias =
    "SELECT D.SEQUENCIAL_CONTA_CORRENTE,\n"
    "       D.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO ESPECIE_COBRANCA_DESCRICAO,\n"
    "       D.SEQUENCIAL_TITULO_RECEBER,\n"
    "       '(' || LPAD(T.CODIGO_EMPRESA, 2, '0') || ')' || E.RAZAO_SOCIAL RAZAO_SOCIAL,\n"
    "       T.CODIGO_BANCO || ' - ' || B.NOME BANCO_DESCRICAO,\n"
    "       AG.CODIGO_AGENCIA || ' - ' || AG.NOME AGENCIA_DESCRICAO,\n"
    "       CC.NUMERO_CONTA || '-' || CC.DIGITO || ' - ' || CC.NOME CONTA_DESCRICAO,\n"
    "       D.CAMPO_ALTERADO, D.VALOR_ANTIGO, D.VALOR_NOVO,\n"
    "       D.SEQUENCIAL_CONTA_CORRENTE || '/' || D.ID_ESPECIE_COBRANCA GRUPO\n"
    "  FROM KORAX_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO D\n"
    "  JOIN KORAX_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = D.SEQUENCIAL_CONTA_CORRENTE\n"
    "  JOIN KORAX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER\n"
    "  JOIN KORAX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = D.ID_ESPECIE_COBRANCA\n"
    "  JOIN KORAX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
    "  JOIN KORAX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
    "  JOIN KORAX_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO\n"
    " ORDER BY D.SEQUENCIAL_CONTA_CORRENTE, D.ID_ESPECIE_COBRANCA, D.CAMPO_ALTERADO";

}  // namespace

RelatorioDivergencias::RelatorioDivergencias() {
  divergencias_.SetSQLText(kDivergencias);
  divergencias_.Open();
  framework::TReport& rel = relatorio_;
  PreparaRelatorio(rel);
  rel.title = "Divergências Homologação Remessa/Retorno";
  // Each header entry leaves the fixed text empty and names a query column instead.
  rel.header = {{"Empresa:", "", "RAZAO_SOCIAL"},
                {"Banco:", "", "BANCO_DESCRICAO"},
                {"Agência:", "", "AGENCIA_DESCRICAO"},
                {"Conta Corrente:", "", "CONTA_DESCRICAO"},
                {"Espécie Cobrança:", "", "ESPECIE_COBRANCA_DESCRICAO"}};
  // a check that compared several accounts or kinds gives each its own pages
  rel.group_field = "GRUPO";
  using framework::TAlignment;
  rel.columns = {{"Campo Alterado", "CAMPO_ALTERADO", 30, TAlignment::LeftJustify, ""},
                 {"Valor Antigo", "VALOR_ANTIGO", 40, TAlignment::LeftJustify, ""},
                 {"Valor Novo", "VALOR_NOVO", 40, TAlignment::LeftJustify, ""}};
  // The report keeps a pointer to the member query, so it is valid only while this object lives;
  // MostraRelatorioDivergencias keeps the object alive across the modal preview.
  rel.data = &divergencias_;
}

void MostraRelatorioDivergencias() {
  RelatorioDivergencias relatorio;
  MostraNaVisualizacao(relatorio.relatorio());
}

}  // namespace cobranca::remessa
