/*
 * Reads and writes the homologation tables on the session's connection. CarregaHomologacao and
 * ExisteHomologacao look up the record of one account and collection kind. The divergence routines
 * clear, count and append rows. GravaChaveHomologacao stores a new key and logs it. The writing
 * routines take account, kind, title, batch and record id from the shared HomologacaoBoletoAtual,
 * not from arguments, so that record must be filled before they are called.
 */
#include "session/homologacao.h"

#include <charconv>

#include "db/query.h"
#include "session/data_services.h"
#include "session/global_library.h"

namespace cobranca::session {

THomologacaoBoleto HomologacaoBoletoAtual;

namespace {

int64_t VersaoComoInteiro(const std::string& versao) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(versao.data(), versao.data() + versao.size(), v);
  // A text that is not wholly a decimal integer counts as version 1. Examples: "" and "2a" give 1,
  // "3" gives 3, and "0" gives 0.
  if (ec != std::errc() || end != versao.data() + versao.size()) return 1;
  return v;
}

// Opens the record of an account and kind with the given columns (the code's own text).
void AbreRegistro(db::Query& q, const char* colunas, double sequencial_conta_corrente, double id_especie_cobranca) {
  // Both look-ups share this WHERE clause. The column list is spliced in, while account and kind
  // are bound as floats.
  q.SetSQL(std::string("SELECT ") + colunas +
           " FROM KORAX_FIN.HOMOLOGACAO_BOLETO "
           "WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA AND SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA");
  q.ParamByName("ID_ESPECIE_COBRANCA").SetFloat(id_especie_cobranca);
  q.ParamByName("SEQUENCIAL_CONTA").SetFloat(sequencial_conta_corrente);
  q.Open();
}

// The current record's account, kind and title, as the divergence and history rows carry them.
void BindRegistroAtual(db::Query& q) {
  q.ParamByName("SEQUENCIAL_CONTA").SetFloat(HomologacaoBoletoAtual.Sequencial_conta_corrente);
  q.ParamByName("ID_ESPECIE_COBRANCA").SetFloat(HomologacaoBoletoAtual.Id_especie_cobranca);
  q.ParamByName("SEQUENCIAL_TITULO").SetFloat(HomologacaoBoletoAtual.Sequencial_titulo_receber);
}

}  // namespace

THomologacaoBoleto CarregaHomologacao(double sequencial_conta_corrente, double id_especie_cobranca) {
  THomologacaoBoleto h;
  db::Query q(Session());
  AbreRegistro(q,
               "ID_HOMOLOGACAO_BOLETO, HOMOLOGADO, CHAVE_REMESSA_RETORNO, DATA_CHAVE_REMESSA_RET, "
               "USUARIO_CHAVE_REMESSA_RET, VERSAO_CHAVE_REMESSA_RET, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE",
               sequencial_conta_corrente, id_especie_cobranca);
  // With no row, every field keeps its default, so Id_homologacao_boleto 0 marks a missing record.
  if (q.Eof()) return h;
  h.Id_homologacao_boleto = q.FieldByName("ID_HOMOLOGACAO_BOLETO").AsFloat();
  h.Homologado = q.FieldByName("HOMOLOGADO").AsString();
  h.Chave_remessa = q.FieldByName("CHAVE_REMESSA_RETORNO").AsString();
  h.Data_chave_remessa = q.FieldByName("DATA_CHAVE_REMESSA_RET").AsString();
  h.Usuario_chave_remessa = q.FieldByName("USUARIO_CHAVE_REMESSA_RET").AsString();
  h.Versao_chave_remessa = q.FieldByName("VERSAO_CHAVE_REMESSA_RET").AsString();
  h.Id_especie_cobranca = q.FieldByName("ID_ESPECIE_COBRANCA").AsFloat();
  h.Sequencial_conta_corrente = q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
  return h;
}

bool ExisteHomologacao(double id_especie_cobranca, double sequencial_conta_corrente) {
  db::Query q(Session());
  // Only the existence of a row matters here, and the fetched columns are never read.
  AbreRegistro(q, "ID_HOMOLOGACAO_BOLETO, VERSAO_PATCH", sequencial_conta_corrente, id_especie_cobranca);
  return !q.Eof();
}

void LimpaDivergenciaHomologacao() {
  // There is no WHERE clause, so every divergence row of every account is removed.
  db::Query q(Session(), "delete korax_fin.divergencia_homologacao_boleto ");
  q.ExecSQL();
}

bool ExisteDivergenciaHomologacao() {
  db::Query q(Session(), "select count(1)qtde from korax_fin.divergencia_homologacao_boleto");
  q.Open();
  // count always returns exactly one row, so the field can be read without an Eof check.
  return q.FieldByName("qtde").AsInteger() > 0;
}

void GravaDivergenciaHomologacao(const std::string& campo_alterado, const std::string& valor_antigo,
                                 const std::string& valor_novo) {
  db::Query q(Session(),
              "INSERT INTO KORAX_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, "
              "SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO) "
              "VALUES (:SEQUENCIAL_CONTA, :ID_ESPECIE_COBRANCA, :SEQUENCIAL_TITULO, :CAMPO, :ANTIGO, :NOVO)");
  // Account, kind and title come from HomologacaoBoletoAtual, so a stale record writes the
  // divergence under the wrong title.
  BindRegistroAtual(q);
  q.ParamByName("CAMPO").SetText(campo_alterado);
  q.ParamByName("ANTIGO").SetText(valor_antigo);
  q.ParamByName("NOVO").SetText(valor_novo);
  q.ExecSQL();
}

void GravaChaveHomologacao(const std::string& chave_cifrada) {
  const THomologacaoBoleto& h = HomologacaoBoletoAtual;
  // Server time and user are read once, so the update and the history row carry identical values.
  const double agora = RetDataServidor();
  const std::string usuario = RetUsuario();
  {
    db::Query q(Session());
    q.AddSQL("UPDATE KORAX_FIN.HOMOLOGACAO_BOLETO SET CHAVE_REMESSA_RETORNO = :CHAVE,");
    // The trailing comma keeps the SET list valid whether or not this line is added. A null
    // homologado reads as "", which is the only case that sets it.
    if (h.Homologado.empty()) q.AddSQL("HOMOLOGADO = 0,");
    q.AddSQL("DATA_CHAVE_REMESSA_RET = :DATA, USUARIO_CHAVE_REMESSA_RET = :USUARIO, VERSAO_CHAVE_REMESSA_RET = :VERSAO");
    q.AddSQL("WHERE ID_HOMOLOGACAO_BOLETO = :ID_HOMOLOGACAO_BOLETO");
    q.ParamByName("CHAVE").SetText(chave_cifrada);
    q.ParamByName("DATA").SetDateTime(agora);
    q.ParamByName("USUARIO").SetText(usuario);
    // The stored version text is written back as an integer, and a non-numeric one becomes 1.
    q.ParamByName("VERSAO").SetInteger(VersaoComoInteiro(h.Versao_chave_remessa));
    q.ParamByName("ID_HOMOLOGACAO_BOLETO").SetFloat(h.Id_homologacao_boleto);
    q.ExecSQL();
  }
  // The history id comes from the history sequence inside the statement itself, and TIPO is always
  // 'R'.
  db::Query q(Session(),
              "INSERT INTO KORAX_FIN.HISTORICO_HOMOLOGACAO (ID_HISTORICO_HOMOLOGACAO, SEQUENCIAL_CONTA_CORRENTE, "
              "ID_ESPECIE_COBRANCA, TIPO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_REMESSA, USUARIO, DATA) "
              "VALUES (KORAX_FIN.SQ_HISTORICO_HOMOLOGACAO.NEXTVAL, :SEQUENCIAL_CONTA, :ID_ESPECIE_COBRANCA, 'R', "
              ":SEQUENCIAL_TITULO, :SEQUENCIAL_REMESSA, :USUARIO, :DATA)");
  BindRegistroAtual(q);
  // The batch number, like account, kind and title, is taken from the shared current record.
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(h.Sequencial_remessa);
  q.ParamByName("USUARIO").SetText(usuario);
  q.ParamByName("DATA").SetDateTime(agora);
  q.ExecSQL();
}

}  // namespace cobranca::session
