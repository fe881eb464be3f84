// LocalizaConta: the accounts of a return record, tried in order while no credit
// account is found.
#include <string>

#include "db/query.h"
#include "remessa/formatting.h"
#include "retorno/consulta.h"
#include "retorno/rotinas_retorno.h"

namespace cobranca::retorno {

namespace {

const std::string kConta =
    "SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.SEQ_CONTA_CREDITO, CC.COBRANCA_CAUCIONADA "
    "FROM KORAX_FIN.CONTA_CORRENTE CC ";
// The active accounts of the bank, with one more condition.
const std::string kContaAtivaDoBanco =
    kConta +
    "JOIN KORAX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA "
    "WHERE CC.ATIVA = 'S' AND AG.CODIGO_BANCO = :BANCO AND ";
const std::string kOrdem = " ORDER BY CC.SEQUENCIAL_CONTA_CORRENTE";

// Runs an account query; its first row, if any, gives the three outputs.
bool Aplica(db::Query& q, ContaEncontrada& r) {
  q.Open();
  if (q.Eof()) return false;
  double conta = q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
  db::Field& credito = q.FieldByName("SEQ_CONTA_CREDITO");
  r.conta_credito = credito.IsNull() ? conta : credito.AsFloat();
  r.conta_titulo = conta;
  r.caucionada = static_cast<int>(q.FieldByName("COBRANCA_CAUCIONADA").AsInteger());
  return true;
}

bool DoBanco(db::Connection& conn, const std::string& condicao, double banco, const char* parametro, const db::Value& valor,
             ContaEncontrada& r) {
  db::Query q(conn, kContaAtivaDoBanco + condicao + kOrdem);
  DefineNumero(q.ParamByName("BANCO"), banco);
  q.ParamByName(parametro).Set(valor);
  return Aplica(q, r);
}

db::Value ValorNumerico(double v) {
  db::Param p("N");
  DefineNumero(p, v);
  return p.value();
}

}  // namespace

ContaEncontrada LocalizaConta(TF_ArquivoRetornoDetalhe& ctx, const ContaLida& lida) {
  db::Connection& conn = ctx.connection();
  ContaEncontrada r;
  {
    db::Query q(conn, kConta + "WHERE CC.SEQUENCIAL_CONTA_CORRENTE = :CONTA");
    DefineNumero(q.ParamByName("CONTA"), lida.conta);
    Aplica(q, r);
  }
  const db::Value numero_conta = ValorNumerico(lida.numero_conta);
  if (r.conta_credito == 0)
    DoBanco(conn, ComoNumero("TRIM(CC.NUMERO_CONTA)") + " = :NUMERO", lida.banco, "NUMERO", numero_conta, r);
  if (r.conta_credito == 0)
    DoBanco(conn, "(" + ComoNumero("TRIM(CC.CODIGO_EMPRESA_BANCO)") +
                " = :CODIGO OR TO_NUMBER(KORAX.SO_NUMERO(CC.IDENTIFICACAO_EMPRESA_COBRANCA)) = :CODIGO)",
            lida.banco, "CODIGO", ValorNumerico(remessa::TextoParaValor(lida.codigo_empresa, 0)), r);
  if (r.conta_credito == 0)
    DoBanco(conn, "(CC.CODIGO_EMPRESA_BANCO = :CODIGO OR KORAX.SO_NUMERO(CC.IDENTIFICACAO_EMPRESA_COBRANCA) = :CODIGO)",
            lida.banco, "CODIGO", db::Value::Text(lida.codigo_empresa), r);
  if (r.conta_titulo > 0) {
    // the title account's return configuration may post to another account
    db::Query q(conn,
                "SELECT SEQUENCIAL_CONTA_LIQUIDACAO FROM "
                "TABLE(KORAX_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO(:CONTA, :TITULO, :CARTEIRA))");
    DefineNumero(q.ParamByName("CONTA"), r.conta_titulo);
    DefineNumero(q.ParamByName("TITULO"), lida.titulo);
    DefineNumero(q.ParamByName("CARTEIRA"), lida.carteira);
    q.Open();
    if (!q.Eof() && !q.Fields(0).IsNull()) r.conta_credito = q.Fields(0).AsFloat();
  }
  if (r.conta_credito == 0)
    DoBanco(conn, ComoNumero("TRIM(CC.NUMERO_CONTA) || NVL(TRIM(CC.DIGITO), '')") + " = :NUMERO", lida.banco, "NUMERO",
            numero_conta, r);
  if (r.conta_credito == 0 && lida.banco == 748)
    DoBanco(conn, ComoNumero("TRIM(CC.CODIGO_CEDENTE)") + " = :NUMERO", lida.banco, "NUMERO", numero_conta, r);
  return r;
}

}  // namespace cobranca::retorno
