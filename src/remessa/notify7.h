// The notification service: records e-mails for the system's notification
// sender, which delivers the rows of KORAX.NOTIFICACAO with ENVIADO 0. One row
// per message, its tags replaced, and one row of KORAX.NOTIFICACAO_ANEXO per
// attachment holding the attached file's bytes. The form is never shown: it
// holds the two statements for one use.
#pragma once

#include <string>
#include <vector>

#include "db/value.h"
#include "framework/single_form7.h"

namespace cobranca::remessa {

// A tag as it stands in a text, angle brackets included ("<DATA_REMESSA>"), and
// what replaces it.
struct TTag {
  std::string variavel;
  std::string valor;
};

// Who the message is about; holds the tags.
struct TEntidade {
  db::Value idEntidade;
  std::vector<TTag> ListaTags;  // each entry's text is its `variavel`

  void adicionarTag(TTag tag) { ListaTags.push_back(std::move(tag)); }
  void adicionarTag(std::string variavel, std::string valor) {
    ListaTags.push_back({std::move(variavel), std::move(valor)});
  }
};

struct TAnexo {
  std::string nomeArquivo;     // the name it is stored and listed under
  std::string caminhoArquivo;  // the file whose bytes are stored
  db::Value tamanhoArquivo;    // not used here
  db::Value idEntidade;        // set and other than 0: only for the entity with this key
};

// One message to record. The values are variants: empty, a number or a text.
struct TNotificacoes {
  db::Value chave;   // key of the record the message is about
  db::Value tabela;  // that record's table
  db::Value remetente;
  db::Value destinatario;
  db::Value assunto;   // may hold tags
  db::Value mensagem;  // may hold tags
  db::Value nome;      // not used here
  db::Value codigoEmpresa;
  db::Value idProcesso;
  std::vector<TAnexo> ListaAnexos;  // each entry's text is its `nomeArquivo`
  TEntidade Entidade;
};

class TF_Notify7 : public framework::TCF_Single_Form7 {
 public:
  explicit TF_Notify7(framework::TComponent* owner = nullptr);

  // Records each message in order. A message whose row is refused is told
  // ("Erro ao gerar Notificação. Erro: ...") and its attachments are skipped; a
  // refused attachment is told ("Erro ao gerar Anexo Notificação. Erro: ...").
  // Gives the outcome of the last insert tried (false for an empty list). A
  // sequence that cannot be read ends it with RetSequence's error.
  bool notificar(std::vector<TNotificacoes>& pListaNotificacoes);

  // Every occurrence of each tag's `variavel`, in any letter case, replaced by
  // its value; a later tag works on the text the earlier ones left.
  static std::string SubstituiVariavelMensagem(const std::vector<TTag>& ListaTags, const std::string& mensagemOriginal);
};

// A variant as the notification rows store it: a whole number without
// decimals, other numbers with the decimal comma, a date dd/mm/yyyy.
std::string TextoVariante(const db::Value& valor);

}  // namespace cobranca::remessa
