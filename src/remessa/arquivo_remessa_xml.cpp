/*
 * Sends the invoice XMLs of a batch by e-mail. B_XMLClick first loads the company's
 * document-manager settings into edoc_, because the fetch uses its URL, cookie and delimiter.
 * EnviaXmlNotasRemessa then reads the batch's e-mail setup, fetches each authorised invoice's XML
 * through ClienteEdoc, writes it as a file and into one ZIP, and gives TF_Notify7 a notification
 * with the ZIP attached. VerificaRetornoEdoc turns an error or non-XML answer into an exception.
 * Any failure in the loop closes the ZIP, shows one error box and ends the click silently.
 */
#include "remessa/arquivo_remessa_xml.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "db/query.h"
#include "framework/application.h"
#include "framework/form_builders.h"
#include "framework/output_file.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/arquivo_zip.h"
#include "remessa/cliente_edoc.h"
#include "remessa/notify7.h"
#include "session/global_library.h"
#include "text/encoding.h"

namespace cobranca::remessa {

using framework::MessageKind;

namespace {

// The document manager's settings of a company.
const char* const kParametros =
    "SELECT /*PRG# 7571*/ P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA,\n"
    "       P.EDOC_DELIMITADOR, KORAX.SO_NUMERO(E.CGC) CNPJ\n"
    "  FROM KORAX_NFE.PARAMETROS P, KORAX_FIS.EMPRESA E\n"
    " WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
    "   AND P.CODIGO_EMPRESA = :codigo_empresa";

// A batch with its account's e-mail settings, template and notification process.
const char* const kDadosEmail =
    "SELECT /*PRG# 7571*/ R.SEQUENCIAL_REMESSA, R.DATA, C.NUMERO_CONTA, A.CODIGO_AGENCIA,\n"
    "       C.EMAIL_NOTIFICACAO EMAIL_DESTINATARIO, P.REMETENTE_DEFAULT EMAIL_REMETENTE,\n"
    "       T.ASSUNTO, T.MENSAGEM, P.ID_PROCESSO_NOTIFICACAO, R.CODIGO_EMPRESA,\n"
    "       NVL(C.GERAR_REMESSA_XML_NFE, 0) GERAR_REMESSA_XML_NFE, C.ID_AUTO_TEXTO\n"
    "  FROM KORAX_FIN.REMESSA R\n"
    "  JOIN KORAX_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE\n"
    "  JOIN KORAX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
    "  JOIN KORAX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
    "  LEFT JOIN KORAX.AUTO_TEXTO T ON T.ID_AUTO_TEXTO = C.ID_AUTO_TEXTO\n"
    "  LEFT JOIN KORAX.PROCESSO_NOTIFICACAO P ON P.ID_PROCESSO_NOTIFICACAO = T.ID_PROCESSO_NOTIFICACAO\n"
    " WHERE R.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA";

// The authorised electronic invoices behind the batch's titles, one row each.
const char* const kNotasXml =
    "SELECT /*PRG# 7571*/ NF.CHAVE_ACESSO, NF.NUMERO_DOCUMENTO, NF.SERIE, COUNT(1) OVER() QTD_REGISTROS\n"
    "  FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
    "  JOIN KORAX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
    "  JOIN KORAX_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
    "  JOIN KORAX_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA\n"
    "  JOIN KORAX_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
    " WHERE I.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA\n"
    "   AND NS.SITUACAO NOT IN ('R', 'C')\n"
    "   AND (NF.SITUACAO = 'A' OR (NF.SITUACAO = 'D' AND NF.FORMA_EMISSAO <> 1))\n"
    " GROUP BY NF.CHAVE_ACESSO, NF.NUMERO_DOCUMENTO, NF.SERIE\n"
    " ORDER BY NF.NUMERO_DOCUMENTO";

// Used as the panel's caption and as the text of every progress call, so both read the same.
const char* const kAguarde = "Aguarde... Compactando Arquivo";

void Caixa(MessageKind kind, const std::string& texto) {
  framework::MessageRequest request;
  request.kind = kind;
  request.text = texto;
  framework::UI().ShowMessage(request);
}

std::string Texto(db::Query& q, const char* coluna) { return q.FieldByName(coluna).AsString(); }

// An answer the manager gives for a document: its first character, after a
// byte-order mark and blanks, opens a tag.
bool PareceXml(std::string_view resposta) {
  // Skips a UTF-8 byte-order mark and then any whitespace; an empty answer, or one of blanks
  // alone, is not XML.
  if (resposta.substr(0, 3) == "\xEF\xBB\xBF") resposta.remove_prefix(3);
  const size_t inicio = resposta.find_first_not_of(" \t\r\n");
  return inicio != std::string_view::npos && resposta[inicio] == '<';
}

// The progress panel for one click; hidden again however the click ends.
class PainelXml {
 public:
  explicit PainelXml(framework::TPanel& painel) : painel_(painel) { painel_.visible = true; }
  // The destructor resets the progress bar and hides the panel, so a return or an exception
  // anywhere in the click still clears them.
  ~PainelXml() {
    framework::UI().Progress(0, 0, "");
    painel_.visible = false;
  }
  // Copying is deleted so that only one object hides the panel.
  PainelXml(const PainelXml&) = delete;
  PainelXml& operator=(const PainelXml&) = delete;

 private:
  framework::TPanel& painel_;
};

}  // namespace

bool ChaveAcessoValida(std::string_view chave) {
  // The length is checked first: a 43-digit key fails on size, and a 44-character key with a
  // letter fails the digit scan.
  return chave.size() == 44 && chave.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string TextoArquivoXml(std::string_view xml) {
  if (xml.substr(0, 3) == "\xEF\xBB\xBF") xml.remove_prefix(3);
  std::string linhas;
  // Reserves one extra byte per 32 bytes of input as room for the CRs that get added.
  linhas.reserve(xml.size() + xml.size() / 32);
  // For "a\nb\r\nc" the slices are "a", "b" and "c", each followed by CR LF, giving
  // "a\r\nb\r\nc\r\n". A trailing LF adds no empty line, because i then equals the size and the
  // loop ends.
  for (size_t i = 0; i < xml.size();) {
    size_t fim = xml.find_first_of("\r\n", i);
    if (fim == std::string_view::npos) fim = xml.size();
    linhas.append(xml.substr(i, fim - i)).append("\r\n");
    // CR LF is one line break, a CR or an LF alone another
    i = fim + (xml.substr(fim, 2) == "\r\n" ? 2 : 1);
  }
  return text::Utf8ToCp1252(linhas);
}

std::filesystem::path PastaXml(const std::string& pai) {
  namespace fs = std::filesystem;
  // create_directories makes any missing parents and does not fail when base already exists.
  const fs::path base = pai.empty() ? fs::temp_directory_path() : fs::path(pai);
  fs::create_directories(base);
  const fs::path pasta = base / "pasta_xml";
  // EEXIST is also returned for a file or link of that name; the lstat check below rejects those.
  if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("Não foi possível criar a pasta " + pasta.string() + ": " + std::strerror(errno));
  // One that others could write to may already hold links to files elsewhere.
  struct stat st {};
  // lstat does not follow links, so a link named pasta_xml fails S_ISDIR. The folder must also
  // belong to the effective user and have no group or other write bit (022).
  if (::lstat(pasta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 022) != 0)
    throw std::runtime_error("A pasta " + pasta.string() +
                             " não é uma pasta só deste usuário: os arquivos XML não serão gravados nela.");
  // Write bits were already refused above, so this only strips read and execute for others. For
  // example, 0755 passes the check and becomes 0700.
  if ((st.st_mode & 077) != 0 && ::chmod(pasta.c_str(), 0700) != 0)
    throw std::runtime_error("Não foi possível restringir a pasta " + pasta.string() + ": " + std::strerror(errno));
  return pasta;
}

void TF_ArquivoRemessa::PreparaEnvioXml() {
  // Wires the toolbar button to B_XMLClick. The panel starts hidden, and PainelXml shows it only
  // while a send runs.
  framework::SetUpButton(B_XML, ToolBar1, "&XML", "Enviar XML", true, [this] { B_XMLClick(); });
  pXML.SetParent(this);
  pXML.caption = kAguarde;
  pXML.visible = false;
}

void TF_ArquivoRemessa::B_XMLClick() {
  // The order matters: the settings fill edoc_, and a missing setting throws before anything about
  // the batch is read.
  CarregaParametrosEdoc();
  EnviaXmlNotasRemessa();
}

void TF_ArquivoRemessa::CarregaParametrosEdoc() {
  db::Query q(session::Session(), kParametros);
  q.ParamByName("codigo_empresa").SetInteger(EmpresaSelecionada());
  q.Open();
  static const struct {
    const char* coluna;
    const char* mensagem;
  } kExigidos[] = {
      {"EDOC_HOST", "Atenção! Host não configurado!"},
      {"EDOC_PORTA", "Atenção! Porta não configurada!"},
      {"EDOC_GRUPO", "Atenção! Grupo não configurado!"},
      {"EDOC_USUARIO", "Atenção! Usuario não configurado!"},
      {"EDOC_SENHA", "Atenção! Senha não configurada!"},
      {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"},
  };
  // Checked in table order, so an empty result or a blank setting throws with the first missing
  // setting's message only.
  for (const auto& e : kExigidos)
    if (q.IsEmpty() || Texto(q, e.coluna).empty()) throw std::runtime_error(e.mensagem);
  // The values go into the request as they are: a line break would start a
  // header of its own. The message names the setting, never its value.
  for (const char* coluna : {"EDOC_HOST", "EDOC_PORTA", "CNPJ", "EDOC_GRUPO", "EDOC_USUARIO", "EDOC_SENHA"})
    if (Texto(q, coluna).find_first_of("\r\n") != std::string::npos)
      throw std::runtime_error(std::string("Atenção! O parâmetro ") + coluna +
                               " do eDoc contém uma quebra de linha e não pode ser enviado!");

  edoc_.url_base = "http://" + Texto(q, "EDOC_HOST") + ":" + Texto(q, "EDOC_PORTA");
  // Carries the company's CNPJ, the group, the user and the password; ClienteEdoc sends it as the
  // Cookie header of every request.
  edoc_.cookie = "ManagerAPIWeb=cnpj=" + Texto(q, "CNPJ") + "&grupo=" + Texto(q, "EDOC_GRUPO") +
                 "&usuario=" + Texto(q, "EDOC_USUARIO") + "&senha=" + Texto(q, "EDOC_SENHA") + ";";
  edoc_.delimitador = Texto(q, "EDOC_DELIMITADOR");
}

void TF_ArquivoRemessa::VerificaRetornoEdoc(const std::string& resposta, const std::string& numero,
                                            const std::string& serie) const {
  // An answer containing EXCEPTION, in any letter case, is an error; any other answer must look
  // like XML.
  if (text::Utf8Upper(resposta).find("EXCEPTION") == std::string::npos) {
    if (PareceXml(resposta)) return;
    throw std::runtime_error("A resposta do eDoc para a nota: " + numero + ", Série: " + serie +
                             " não é um documento XML.");
  }
  // EXCEPTION<d>code<d>message: a missing delimiter removes nothing
  const std::string& d = edoc_.delimitador;
  std::string resto = resposta;
  // With delimiter | and the answer EXCEPTION|42|Not found, the first erase leaves 42|Not found,
  // then codigo is 42 and resto is Not found. Without a second delimiter, codigo stays empty and
  // resto keeps everything after the first one.
  if (size_t p = resto.find(d); p != std::string::npos) resto.erase(0, p + d.size());
  std::string codigo;
  if (size_t p = resto.find(d); p != std::string::npos) {
    codigo = resto.substr(0, p);
    resto.erase(0, p + d.size());
  }
  throw std::runtime_error("Erro ao recuperar xml da nota: " + numero + ", Série: " + serie +
                           ". Verifique se a mesma se encontra mesmo Autorizada e na base de dados do eDoc! Erro: " +
                           codigo + " " + resto);
}

bool TF_ArquivoRemessa::EnviaXmlNotasRemessa() {
  db::Query dados(session::Session(), kDadosEmail);
  // With a closed or empty grid the key is bound as null, so no row matches and the method returns
  // false without any message.
  dados.ParamByName("SEQUENCIAL_REMESSA")
      .Set(Main_CDS.Active() && !Main_CDS.IsEmpty() ? Main_CDS.FieldByName("SEQUENCIAL_REMESSA").value() : db::Value());
  dados.Open();
  if (dados.IsEmpty()) return false;

  // These four checks run before the panel appears; each one shows its own error and returns
  // false.
  if (dados.FieldByName("GERAR_REMESSA_XML_NFE").AsFloat() == 0) {
    Caixa(MessageKind::Error,
          "A conta corrente não está parametrizada para enviar e-mail! Verifique no cadastro de conta corrente, aba "
          "Impressão Boleto / Cobrança Eletrônica, sub-aba Remessa! Por Favor Verifique!");
    return false;
  }
  if (Texto(dados, "EMAIL_DESTINATARIO").empty()) {
    Caixa(MessageKind::Error,
          "Não foi informado o e-mail do destinatário no cadastro de conta corrente! Por Favor Verifique!");
    return false;
  }
  if (Texto(dados, "ID_AUTO_TEXTO").empty()) {
    Caixa(MessageKind::Error, "Não foi informado o Auto Texto no cadastro de conta corrente! Por Favor Verifique!");
    return false;
  }
  if (Texto(dados, "EMAIL_REMETENTE").empty()) {
    Caixa(MessageKind::Error,
          "Não foi informado o e-mail do rementente na tela de Processo de Notificação! Por Favor Verifique!");
    return false;
  }

  // From here on the panel stays visible until the method leaves, by return or by exception.
  PainelXml painel(pXML);
  auto notify = framework::MakeForm<TF_Notify7>();
  TNotificacoes notificacao;
  // The batch key is the notification's key, the filter of the invoice query and part of the ZIP's
  // name.
  const db::Value remessa = dados.FieldByName("SEQUENCIAL_REMESSA").value();
  notificacao.chave = remessa;
  notificacao.tabela = db::Value::Text("KORAX_FIN.REMESSA");
  notificacao.remetente = dados.FieldByName("EMAIL_REMETENTE").value();
  notificacao.destinatario = dados.FieldByName("EMAIL_DESTINATARIO").value();
  notificacao.assunto = dados.FieldByName("ASSUNTO").value();
  notificacao.mensagem = dados.FieldByName("MENSAGEM").value();
  notificacao.idProcesso = dados.FieldByName("ID_PROCESSO_NOTIFICACAO").value();
  notificacao.codigoEmpresa = dados.FieldByName("CODIGO_EMPRESA").value();
  notificacao.Entidade.adicionarTag("<DATA_REMESSA>", Texto(dados, "DATA"));
  notificacao.Entidade.adicionarTag("<CONTA_REMESSA>", Texto(dados, "NUMERO_CONTA"));
  notificacao.Entidade.adicionarTag("<AGENCIA_REMESSA>", Texto(dados, "CODIGO_AGENCIA"));

  db::Query notas(session::Session(), kNotasXml);
  notas.ParamByName("SEQUENCIAL_REMESSA").Set(remessa);
  notas.Open();
  // QTD_REGISTROS is a COUNT over the whole result, so the first row already gives the total for
  // the progress bar; with no rows the total is 0.
  const int total = notas.IsEmpty() ? 0 : static_cast<int>(notas.FieldByName("QTD_REGISTROS").AsInteger());
  int feitas = 0;
  framework::UI().Progress(feitas, total, kAguarde);

  // The archive is written here directly: no shell copying in the background,
  // so no pauses and no wait for its item count.
  const std::filesystem::path pasta = PastaXml(pasta_temporaria);
  const std::string nome_zip = "XML_" + TextoVariante(remessa) + ".zip";
  // Constructing the archive writes the empty ZIP, so the file exists even when no invoice is
  // added.
  ArquivoZip zip((pasta / nome_zip).string());
  ClienteEdoc cliente(edoc_.url_base, edoc_.cookie);
  for (notas.First(); !notas.Eof(); notas.Next()) {
    try {
      const std::string chave = Texto(notas, "CHAVE_ACESSO");
      const std::string numero = Texto(notas, "NUMERO_DOCUMENTO");
      const std::string serie = Texto(notas, "SERIE");
      // The key is validated before it becomes part of the URL and of the file name.
      if (!ChaveAcessoValida(chave))
        throw std::runtime_error("A chave de acesso da nota: " + numero + ", Série: " + serie +
                                 " não tem os 44 dígitos de uma NF-e.");
      const std::string resposta = cliente.Get("/ManagerAPIWeb/nfe/xml?ChaveNota=" + chave);
      VerificaRetornoEdoc(resposta, numero, serie);
      const std::string arquivo = TextoArquivoXml(resposta);
      // Each XML is also written on its own, as <key>.xml next to the ZIP; the same converted text
      // goes into the archive.
      framework::OutputFile xml((pasta / (chave + ".xml")).string());
      xml.Write(arquivo);
      xml.Commit();
      zip.Adiciona(chave + ".xml", arquivo);
      framework::UI().Progress(++feitas, total, kAguarde);
    } catch (const std::exception& e) {
      try {
        zip.Fecha();  // the archive keeps what was fetched
      } catch (const std::exception&) {
        // the first error is the one told
      }
      // told once: the error box is the whole report of the failure
      Caixa(MessageKind::Error, std::string("Problemas ao exportar XML!\r") + e.what());
      // Leaves the method with no second message, so the notification is never sent.
      throw framework::SilentAbort();
    }
  }
  // The normal end: all entries are written. With no invoices the file stays the empty archive and
  // is still attached.
  zip.Fecha();

  TAnexo anexo;
  anexo.nomeArquivo = nome_zip;
  anexo.caminhoArquivo = zip.caminho();
  notificacao.ListaAnexos.push_back(anexo);
  // The attachment's name becomes a template tag, alongside the date, account and branch tags set
  // earlier.
  notificacao.Entidade.adicionarTag("<LISTA_ANEXO>", anexo.nomeArquivo);
  std::vector<TNotificacoes> lista{std::move(notificacao)};
  // The result of notificar decides both the message shown and the method's return value.
  const bool enviado = notify->notificar(lista);
  if (enviado)
    Caixa(MessageKind::Information, "Arquivo XML enviado com sucesso.");
  else
    Caixa(MessageKind::Error, "Erro ao enviar arquivo XML.");
  return enviado;
}

}  // namespace cobranca::remessa
