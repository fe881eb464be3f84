/*
 * Records outgoing e-mail notifications as database rows. Each message takes an id from a sequence
 * and has the tags in its subject and body replaced. It is then inserted and committed in one
 * block, and after that its attachments are inserted one by one with the file bytes read from
 * disk. Attachments are first filtered by the entity they belong to, and their names fill the
 * "<LISTA_ANEXO>" tag before the tags are applied. Failures of the inserts are reported in error
 * boxes instead of being thrown.
 */
#include "remessa/notify7.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "db/query.h"
#include "framework/user_interaction.h"
#include "session/data_services.h"
#include "session/global_library.h"
#include "text/encoding.h"

namespace cobranca::remessa {

namespace {

// The block commits the notification row by itself, so that row stays recorded even when an
// attachment insert after it fails.
const char* const kInsereNotificacao =
    "BEGIN\n"
    "INSERT INTO KORAX.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO,\n"
    "                               REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE,\n"
    "                               CODIGO_EMPRESA)\n"
    "VALUES (:ID_NOTIFICACAO, :ID_PROCESSO_NOTIFICACAO, TRUNC(SYSDATE), TRIM(USER), 'E',\n"
    "        :REMETENTE, :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, :TABELA, :CHAVE,\n"
    "        :CODIGO_EMPRESA);\n"
    "COMMIT;\n"
    "END;";

const char* const kInsereAnexo =
    "INSERT INTO KORAX.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)\n"
    "VALUES (KORAX.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)";

void CaixaErro(const std::string& texto) {
  framework::MessageRequest request;
  request.kind = framework::MessageKind::Error;
  request.text = texto;
  framework::UI().ShowMessage(request);
}

std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  // Failures to open or read become exceptions, so notificar's catch reports them attachment by
  // attachment; binary mode keeps the bytes as they are.
  if (!in) throw std::runtime_error("Não foi possível abrir o arquivo " + caminho + ".");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Não foi possível ler o arquivo " + caminho + ".");
  return bytes;
}

// Unless its filter names another entity: set, other than 0, and not the entity's key.
bool AnexoDaEntidade(const TAnexo& anexo, const TEntidade& entidade) {
  const db::Value& id = anexo.idEntidade;
  // Null, a numeric zero and empty text all count as no filter, so the attachment goes with every
  // entity.
  if (id.IsNull() || (id.IsNumeric() && id.AsFloat() == 0) || TextoVariante(id).empty()) return true;
  return TextoVariante(id) == TextoVariante(entidade.idEntidade);
}

db::Value Texto(const db::Value& valor) {
  // A non-null value is passed as its text form, so a numeric key 12 is stored as "12"; null stays
  // null and the column gets NULL.
  return valor.IsNull() ? db::Value() : db::Value::Text(TextoVariante(valor));
}

}  // namespace

std::string TextoVariante(const db::Value& valor) { return db::ValueText(valor); }

TF_Notify7::TF_Notify7(framework::TComponent* owner) : TCF_Single_Form7(owner, "F_Notify7") {}

std::string TF_Notify7::SubstituiVariavelMensagem(const std::vector<TTag>& ListaTags,
                                                  const std::string& mensagemOriginal) {
  std::string texto = mensagemOriginal;
  for (const TTag& t : ListaTags) {
    // An empty tag would be found at every position, so it is skipped.
    if (t.variavel.empty()) continue;
    // Upper-casing keeps every character's byte length, so positions match.
    const std::string procurado = text::Utf8Upper(t.variavel);
    // The search runs on an upper-cased copy while the pieces are copied from the original, so the
    // text keeps its own case outside the replaced tags.
    const std::string maiusculo = text::Utf8Upper(texto);
    std::string saida;
    size_t de = 0;
    // Each search resumes after the previous match, so a value that contains its own tag is not
    // replaced again within this tag's pass.
    for (size_t achado; (achado = maiusculo.find(procurado, de)) != std::string::npos; de = achado + procurado.size())
      saida.append(texto, de, achado - de).append(t.valor);
    saida.append(texto, de, std::string::npos);
    texto = std::move(saida);
  }
  return texto;
}

bool TF_Notify7::notificar(std::vector<TNotificacoes>& pListaNotificacoes) {
  bool resultado = false;
  for (TNotificacoes& n : pListaNotificacoes) {
    // The id is taken before the insert so that the attachment rows can refer to it; when the
    // insert fails, that sequence value goes unused.
    const double id = session::RetSequence("KORAX.SQ_NOTIFICACAO");

    std::vector<const TAnexo*> anexos;
    std::string nomes;
    for (const TAnexo& a : n.ListaAnexos)
      if (AnexoDaEntidade(a, n.Entidade)) {
        anexos.push_back(&a);
        nomes += (nomes.empty() ? "" : "; ") + a.nomeArquivo;
      }
    // Only the first tag named "<LISTA_ANEXO>", in any case, gets the names, joined as "a.pdf;
    // b.xml". It becomes empty when no attachment matches, and the caller's entity is changed in
    // place.
    for (TTag& t : n.Entidade.ListaTags)
      if (text::Utf8Upper(t.variavel) == "<LISTA_ANEXO>") {
        t.valor = nomes;
        break;
      }

    try {
      db::Query q(session::Session(), kInsereNotificacao);
      q.ParamByName("ID_NOTIFICACAO").SetFloat(id);
      q.ParamByName("ID_PROCESSO_NOTIFICACAO").Set(n.idProcesso);
      q.ParamByName("REMETENTE").Set(Texto(n.remetente));
      q.ParamByName("DESTINATARIO").Set(Texto(n.destinatario));
      q.ParamByName("ASSUNTO").SetText(SubstituiVariavelMensagem(n.Entidade.ListaTags, TextoVariante(n.assunto)));
      q.ParamByName("MENSAGEM").SetText(SubstituiVariavelMensagem(n.Entidade.ListaTags, TextoVariante(n.mensagem)));
      q.ParamByName("TABELA").Set(Texto(n.tabela));
      q.ParamByName("CHAVE").Set(Texto(n.chave));
      q.ParamByName("CODIGO_EMPRESA").Set(n.codigoEmpresa);
      q.ExecSQL();
    } catch (const std::exception& e) {
      CaixaErro(std::string("Erro ao gerar Notificação. Erro: ") + e.what());
      // continue skips the attachments, since they refer to a notification row that was not
      // inserted.
      resultado = false;
      continue;
    }

    resultado = true;
    for (const TAnexo* a : anexos) {
      try {
        db::Query q(session::Session(), kInsereAnexo);
        q.ParamByName("ID_NOTIFICACAO").SetFloat(id);
        q.ParamByName("ANEXO").SetBlob(LeArquivo(a->caminhoArquivo));
        q.ParamByName("NOME_ARQUIVO").SetText(a->nomeArquivo);
        q.ExecSQL();
        resultado = true;
      } catch (const std::exception& e) {
        CaixaErro(std::string("Erro ao gerar Anexo Notificação. Erro: ") + e.what());
        resultado = false;
      }
    }
  }
  return resultado;
}

}  // namespace cobranca::remessa
