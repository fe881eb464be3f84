/*
 * Writes lot outcomes into the host database through the session: the batch row's situation, file
 * and message, one error row per failed boleto, the title's remittance type and the company's
 * remittance folder. Each routine builds one parameterised statement and runs it at once.
 * SituacaoDoLote and DescricaoSituacao map between the service's situation words, the one-letter
 * codes and their display names.
 */
#include "plugboleto/registro_remessa.h"

#include <cmath>

#include "db/query.h"
#include "plugboleto/erro.h"
#include "session/data_services.h"
#include "session/global_library.h"
#include "text/datetime.h"
#include "text/encoding.h"

namespace cobranca::plugboleto {

namespace {

// MENSAGEM and ERRO hold 4000 characters on the host.
std::string Cabe(const std::string& texto) { return text::Utf8Substr(texto, 0, 4000); }

}  // namespace

char SituacaoDoLote(std::string_view situacao) {
  if (situacao == "GERADA") return kSituacaoGerada;
  if (situacao == "FALHA") return kSituacaoFalha;
  // Any other word, including an empty one, counts as sent; "PROCESSANDO" maps to
  // kSituacaoEnviada.
  return kSituacaoEnviada;
}

std::string DescricaoSituacao(char situacao) {
  switch (situacao) {
    case kSituacaoGerada: return "Gerada";
    case kSituacaoEnviada: return "Enviada";
    case kSituacaoFalha: return "Falha";
    // A letter outside the three codes has an empty description.
    default: return "";
  }
}

void AtualizaRemessa(char situacao, const std::string& arquivo, const std::string& mensagem,
                     const std::string& nome_arquivo, int64_t sequencial_remessa) {
  std::string usuario = session::RetUsuario();
  db::Query q(session::Session());
  q.AddSQL("UPDATE KORAX_FIN.REMESSA");
  q.AddSQL("   SET SITUACAO = :SITUACAO, ARQUIVO = :ARQUIVO, MENSAGEM = :MENSAGEM,");
  q.AddSQL("       NOME_ARQUIVO = :NOME_ARQUIVO, DATA_ENVIO = :DATA_ENVIO, USUARIO = :USUARIO");
  q.AddSQL(" WHERE SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA");
  q.ParamByName("SITUACAO").SetText(std::string(1, situacao));
  q.ParamByName("ARQUIVO").SetText(arquivo);
  // Only MENSAGEM is cut to 4000 characters; ARQUIVO and NOME_ARQUIVO go in whole.
  q.ParamByName("MENSAGEM").SetText(Cabe(mensagem));
  q.ParamByName("NOME_ARQUIVO").SetText(nome_arquivo);
  // floor drops the fractional part of Now, so 45000.75 is stored as 45000.
  q.ParamByName("DATA_ENVIO").SetDateTime(std::floor(text::Now()));
  q.ParamByName("USUARIO").SetText(usuario);
  q.ParamByName("SEQUENCIAL_REMESSA").SetInteger(sequencial_remessa);
  q.ExecSQL();
  // Zero rows means no batch has this number; throwing keeps the lot's result from being dropped
  // unnoticed.
  if (q.RowsAffected() == 0)
    throw ErroPlugBoleto("A remessa " + std::to_string(sequencial_remessa) + " não existe.");
}

void GravaErroRemessa(int64_t sequencial_remessa, const std::string& erro) {
  // The id is taken from the sequence before the insert. VALUES names no columns, so it depends on
  // the table's column order: id, batch, error, date.
  double id = session::RetSequence("korax_fin.sq_erros_remessa_plugboleto");
  db::Query q(session::Session());
  q.AddSQL("INSERT INTO KORAX_FIN.ERROS_REMESSA_PLUGBOLETO");
  // SYSDATE is the database server's time, while DATA_ENVIO in AtualizaRemessa comes from the
  // client's clock.
  q.AddSQL("VALUES (:ID_ERROS_REMESSA_PLUGBOLETO, :SEQUENCIAL_REMESSA, :ERRO, SYSDATE)");
  q.ParamByName("ID_ERROS_REMESSA_PLUGBOLETO").SetFloat(id);
  q.ParamByName("SEQUENCIAL_REMESSA").SetInteger(sequencial_remessa);
  q.ParamByName("ERRO").SetText(Cabe(erro));
  q.ExecSQL();
}

void AtualizaTipoRemessaTitulo(const std::string& id_integracao) {
  db::Query q(session::Session(),
              "UPDATE KORAX_FIN.TITULO_RECEBER SET TIPO_REMESSA = :TP_REMESSA WHERE ID_INTEGRACAO_PLUGBOLETO = :ID");
  // Every title with this integration id is marked; an id matching no title changes nothing and
  // raises no error.
  q.ParamByName("TP_REMESSA").SetText("PA");
  q.ParamByName("ID").SetText(id_integracao);
  q.ExecSQL();
}

std::optional<std::string> DiretorioRemessa(int64_t codigo_empresa) {
  db::Query q(session::Session(), "SELECT DIRETORIO_REMESSA FROM KORAX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA");
  q.ParamByName("EMPRESA").SetInteger(codigo_empresa);
  q.Open();
  // A missing parameters row and a null folder both give nullopt; an empty string stays an empty
  // string.
  if (q.Eof() || q.FieldByName("DIRETORIO_REMESSA").IsNull()) return std::nullopt;
  return q.FieldByName("DIRETORIO_REMESSA").AsString();
}

void AtualizaDiretorioRemessa(int64_t codigo_empresa, const std::string& diretorio) {
  db::Query q(session::Session(),
              "UPDATE KORAX_FIN.PARAMETROS SET DIRETORIO_REMESSA = :DIRETORIO WHERE CODIGO_EMPRESA = :EMPRESA");
  q.ParamByName("DIRETORIO").SetText(diretorio);
  q.ParamByName("EMPRESA").SetInteger(codigo_empresa);
  // A company with no parameters row gets no update and no error.
  q.ExecSQL();
}

}  // namespace cobranca::plugboleto
