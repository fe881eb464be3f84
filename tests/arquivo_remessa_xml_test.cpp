// The invoice XML of a batch by e-mail, driven from the batches screen against
// the document manager's stand-in: the settings and account checks in their
// order, the archive read back with libzip, the notification and its
// attachment rows, the error answers, and the rules for keys, files and the
// work folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "db/query.h"
#include "framework/modal_script.h"
#include "framework/pesquisa_global7.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/arquivo_remessa_xml.h"
#include "remessa/arquivo_zip.h"
#include "remessa/cliente_edoc.h"
#include "remessa/notify7.h"
#include "support/edoc_stub.h"
#include "support/fixtures.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

namespace cobranca::remessa {
namespace {

using framework::MessageKind;
using testing::EdocStub;

// These are the two access keys the EdocStub serves. Requests, archive entry names and URLs are
// all compared against them.
const std::string kChave1 = "35260611222333000181550010000001231000001234";  // invoice 123
const std::string kChave2 = "35260611222333000181550010000001241000001240";  // invoice 124
// Every failure during the export starts with this text and a lone carriage return, followed by
// the specific message.
const std::string kProblemas = "Problemas ao exportar XML!\r";

// One archive entry as read back. The defaulted == lets whole vectors of entries be compared,
// order included.
struct Entrada {
  std::string nome;
  std::string conteudo;
  bool operator==(const Entrada&) const = default;
};

// The entries of an archive held in memory, read with libzip.
std::vector<Entrada> LeZip(const std::string& bytes) {
  // The error record is initialised first so that every failure path can read its text.
  zip_error_t erro;
  zip_error_init(&erro);
  // freep 0 means libzip reads the string's bytes in place and never frees them, so the bytes must
  // outlive the archive.
  zip_source_t* fonte = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &erro);
  // ZIP_CHECKCONS makes libzip check the archive's consistency on open, so a damaged archive
  // throws here instead of yielding entries.
  zip_t* zip = fonte ? zip_open_from_source(fonte, ZIP_RDONLY | ZIP_CHECKCONS, &erro) : nullptr;
  if (!zip) {
    std::string texto = zip_error_strerror(&erro);
    // The source is freed here only when it was made but the open failed.
    if (fonte) zip_source_free(fonte);
    zip_error_fini(&erro);
    throw std::runtime_error("not a ZIP archive: " + texto);
  }
  std::vector<Entrada> entradas;
  // Entries are read in index order, so comparing with the expected vector also checks their order
  // in the archive.
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(zip, i, 0, &st);
    // The buffer is sized from the stat's uncompressed size and filled by a single zip_fread.
    std::string conteudo(st.size, '\0');
    zip_file_t* f = zip_fopen_index(zip, i, 0);
    zip_fread(f, conteudo.data(), conteudo.size());
    zip_fclose(f);
    entradas.push_back({st.name, conteudo});
  }
  // zip_discard closes the read-only archive without writing anything back.
  zip_discard(zip);
  return entradas;
}

std::string LeArquivo(const std::filesystem::path& caminho) {
  // The file is read in binary, so CR LF and NUL bytes come back unchanged. A missing file yields
  // an empty string.
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test loads both fixtures, points company 1's eDoc port at the EdocStub and serves the two
// invoices. Every message is answered Ok.
class ArquivoRemessaXml : public ::testing::Test {
 protected:
  ArquivoRemessaXml() {
    Sql(cobranca::testing::ReadFixture("arquivo_remessa.sql"));
    Sql(cobranca::testing::ReadFixture("arquivo_remessa_xml.sql"));
    // The port written is the EdocStub's own listening port, so the screen's requests reach it.
    Sql("UPDATE KORAX_NFE.PARAMETROS SET EDOC_PORTA = '" + std::to_string(edoc_.porta()) + "'");
    edoc_.AdicionaNota(kChave1, EdocStub::Xml(kChave1, 123));
    edoc_.AdicionaNota(kChave2, EdocStub::Xml(kChave2, 124));
    framework::CreatePesquisaGlobal7();
    ui_->AnswerAllMessages(framework::ModalResult::Ok);
  }
  ~ArquivoRemessaXml() override { framework::FreePesquisaGlobal7(); }

  // The screen with account '1111' chosen and the batch selected in the list.
  std::unique_ptr<TF_ArquivoRemessa> Tela(int lote) {
    auto f = framework::MakeForm<TF_ArquivoRemessa>();
    f->DataControl.FormDetail = nullptr;
    // The screen's work folder is made under this temporary path, at temp/pasta_xml, where Pasta()
    // looks.
    f->pasta_temporaria = temp_.path().string();
    f->Show();
    f->FocusOn(f->EDT_ContaCorrente);
    f->TypeText("1111");
    f->FocusOn(f->Grid);
    // EXPECT rather than ASSERT, because gtest's ASSERT needs a void function; a missing batch
    // still fails the test.
    EXPECT_TRUE(f->Main_CDS.Locate("SEQUENCIAL_REMESSA", db::Value::Integer(lote)));
    return f;
  }
  // Clicks XML on the batch; the panel is hidden again however the click ends.
  void EnviaXml(int lote) {
    // The screen is destroyed when this helper returns, so each call starts from a new one.
    auto f = Tela(lote);
    ASSERT_TRUE(f->ClickOn(f->B_XML));
    // The panel must be hidden after every click, whether the send succeeded or failed.
    EXPECT_FALSE(f->pXML.visible);
  }
  void Sql(const std::string& script) { s_.database().owner().ExecuteScript(script); }
  // One document-manager setting of company 1.
  void Define(const std::string& coluna, const std::string& valor) {
    // The value is bound rather than written into the SQL, so a line break reaches the column
    // unchanged. The column name is concatenated and must be a real column.
    db::Query q(s_.database().owner(), "UPDATE KORAX_NFE.PARAMETROS SET " + coluna + " = :VALOR");
    q.ParamByName("VALOR").SetText(valor);
    q.ExecSQL();
  }
  double Valor(const std::string& sql) {
    db::Query q(s_.database().owner(), sql);
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? -1 : q.Fields(0).AsFloat();
  }
  std::string Texto(const std::string& sql) {
    db::Query q(s_.database().owner(), sql);
    q.Open();
    // "(none)" marks a query without rows, which no expected value here equals.
    return q.IsEmpty() ? "(none)" : q.Fields(0).value().AsString();
  }
  std::vector<std::string> Textos() {
    std::vector<std::string> out;
    for (const auto& m : ui_->messages) out.push_back(m.text);
    return out;
  }
  std::filesystem::path Pasta() const { return temp_.path() / "pasta_xml"; }

  cobranca::testing::TestSession s_;
  framework::ScopedScriptedUI ui_;
  framework::ScopedModalScript modal_;
  cobranca::testing::TempFolder temp_{"edoc"};
  EdocStub edoc_;
};

TEST_F(ArquivoRemessaXml, TheButtonSendsTheBatchsInvoicesZippedAndRecordsTheNotification) {
  auto f = Tela(100);
  EXPECT_EQ(f->B_XML.caption, "&XML");
  EXPECT_EQ(f->B_XML.hint, "Enviar XML");
  EXPECT_FALSE(f->pXML.visible);
  ASSERT_TRUE(f->ClickOn(f->B_XML));
  EXPECT_FALSE(f->pXML.visible);

  ASSERT_EQ(Textos(), std::vector<std::string>{"Arquivo XML enviado com sucesso."});
  EXPECT_EQ(ui_->messages[0].kind, MessageKind::Information);
  // invoice 123 stands behind two titles and is fetched once; the cancelled and
  // the denied invoices are not fetched
  auto pedidos = edoc_.pedidos();
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0].chave, kChave1);
  EXPECT_EQ(pedidos[1].chave, kChave2);
  for (const auto& p : pedidos) EXPECT_EQ(p.cookie, edoc_.Cookie());
  std::vector<std::pair<int, int>> progresso;
  // Progress runs from 0 up to the number of invoices fetched, 2, and is then reset to 0 of 0.
  for (const auto& p : ui_->progress) progresso.emplace_back(p.position, p.max);
  EXPECT_EQ(progresso, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}, {0, 0}}));
  EXPECT_EQ(ui_->progress[0].caption, "Aguarde... Compactando Arquivo");

  // one notification row with the template's tags replaced in any case
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.NOTIFICACAO"), 1);
  // The row's fields joined with '/': kind E, not yet sent (0), the remittance table, batch key
  // 100, company 1, notification process 1 and user TESTE.
  EXPECT_EQ(Texto("SELECT TIPO || '/' || ENVIADO || '/' || TABELA || '/' || CHAVE || '/' || CODIGO_EMPRESA || '/' || "
                  "ID_PROCESSO_NOTIFICACAO || '/' || USUARIO_CRIACAO FROM KORAX.NOTIFICACAO"),
            "E/0/KORAX_FIN.REMESSA/100/1/1/TESTE");
  EXPECT_EQ(Texto("SELECT REMETENTE || ' -> ' || DESTINATARIO FROM KORAX.NOTIFICACAO"),
            "cobranca@matriz.com.br -> cobranca@bradesco.com.br");
  EXPECT_EQ(Texto("SELECT ASSUNTO FROM KORAX.NOTIFICACAO"), "Remessa de 10/06/2026 14:30:00 - conta 1111");
  EXPECT_EQ(Texto("SELECT MENSAGEM FROM KORAX.NOTIFICACAO"),
            "Agência 3381, remessa de 10/06/2026 14:30:00. Anexo: XML_100.zip");
  // DATA_CRIACAO holds the date alone, so it equals TRUNC(SYSDATE).
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.NOTIFICACAO WHERE DATA_CRIACAO = TRUNC(SYSDATE)"), 1);

  // one attachment: the archive, whose entries are the served XML as the files are written
  EXPECT_EQ(Texto("SELECT NOME_ARQUIVO FROM KORAX.NOTIFICACAO_ANEXO"), "XML_100.zip");
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.NOTIFICACAO_ANEXO A, KORAX.NOTIFICACAO N "
                  "WHERE N.ID_NOTIFICACAO = A.ID_NOTIFICACAO"),
            1);
  // The attachment holds the archive's bytes, so LeZip can read it back.
  const std::string anexo = Texto("SELECT ANEXO FROM KORAX.NOTIFICACAO_ANEXO");
  // Each entry is named after its key plus .xml and holds what TextoArquivoXml makes of the served
  // XML.
  const std::vector<Entrada> esperadas = {{kChave1 + ".xml", TextoArquivoXml(EdocStub::Xml(kChave1, 123))},
                                          {kChave2 + ".xml", TextoArquivoXml(EdocStub::Xml(kChave2, 124))}};
  EXPECT_EQ(LeZip(anexo), esperadas);
  // The search below finds a line of the served XML as it is written to the file, ending in CR LF.
  EXPECT_NE(esperadas[0].conteudo.find("<xNome>JOS\xC9 DA CONCEI\xC7\xC3O</xNome><xMun>S\xC3O PAULO</xMun></dest>\r\n"),
            std::string::npos);

  // the work folder keeps the archive and the files, for the user alone
  EXPECT_EQ(LeArquivo(Pasta() / "XML_100.zip"), anexo);
  EXPECT_EQ(LeArquivo(Pasta() / (kChave1 + ".xml")), esperadas[0].conteudo);
  // The folder has only the owner's bits: owner_all, and nothing for group or others.
  EXPECT_EQ(std::filesystem::status(Pasta()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

// Batch 101 has no invoices, so nothing is requested and the archive is just the 22-byte end
// record: the 4-byte signature followed by 18 zeros.
TEST_F(ArquivoRemessaXml, ABatchWithoutInvoicesSendsTheEmptyArchive) {
  EnviaXml(101);
  EXPECT_EQ(Textos(), std::vector<std::string>{"Arquivo XML enviado com sucesso."});
  EXPECT_TRUE(edoc_.pedidos().empty());
  const std::string anexo = Texto("SELECT ANEXO FROM KORAX.NOTIFICACAO_ANEXO");
  EXPECT_EQ(anexo, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  EXPECT_TRUE(LeZip(anexo).empty());
  EXPECT_EQ(Texto("SELECT MENSAGEM FROM KORAX.NOTIFICACAO"),
            "Agência 3381, remessa de 11/06/2026. Anexo: XML_101.zip");
  EXPECT_EQ(Texto("SELECT CHAVE FROM KORAX.NOTIFICACAO"), "101");
}

TEST_F(ArquivoRemessaXml, AnErrorAnswerStopsTheSendAndRecordsNothing) {
  const std::string erro123 =
      "Erro ao recuperar xml da nota: 123, Série: 1. Verifique se a mesma se encontra mesmo Autorizada e na base de "
      "dados do eDoc! Erro: ";
  struct Case {
    const char* nome;
    EdocStub::Resposta resposta;  // for invoice 123
    std::string mensagem;         // after "Problemas ao exportar XML!" and CR
  } cases[] = {
      {"unknown key", {200, "EXCEPTION|404|Nota " + kChave1 + " não encontrada", "text/plain"},
       erro123 + "404 Nota " + kChave1 + " não encontrada"},
      {"exception in lower case", {200, "java.lang.exception|E12|Falha no banco|detalhe", "text/plain"},
       erro123 + "E12 Falha no banco|detalhe"},
      {"mixed case, no code", {200, "ExCePtIoN|Sem código", "text/plain"}, erro123 + " Sem código"},
      {"no delimiter", {200, "EXCEPTION sem delimitador", "text/plain"}, erro123 + " EXCEPTION sem delimitador"},
      {"not XML", {200, "Serviço em manutenção", "text/html"},
       "A resposta do eDoc para a nota: 123, Série: 1 não é um documento XML."},
      {"error status", {500, "<erro/>", "application/xml"},
       "O gerenciador de documentos respondeu com o status HTTP 500 em /ManagerAPIWeb/nfe/xml?ChaveNota=" + kChave1 +
           "."},
  };
  // An answer containing "exception" in any letter case is an error. The text after the first
  // delimiter is split once more into a code and a message, joined by a space; an answer without a
  // delimiter is quoted whole after an empty code. A non-XML content type and a non-200 status
  // each give their own message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    ui_->messages.clear();
    // Responde replaces only the answer for kChave1, the invoice fetched first; kChave2 keeps its
    // XML.
    edoc_.Responde(kChave1, c.resposta);
    EnviaXml(100);
    ASSERT_EQ(Textos(), std::vector<std::string>{kProblemas + c.mensagem});
    EXPECT_EQ(ui_->messages[0].kind, MessageKind::Error);
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.NOTIFICACAO"), 0);
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.NOTIFICACAO_ANEXO"), 0);
    // the first invoice failed: the archive was left empty
    EXPECT_EQ(LeArquivo(Pasta() / "XML_100.zip"), kZipVazio);
  }
}

// Invoice 124 fails after 123 was added, so the archive on disk keeps 123's entry while no
// notification row is written.
TEST_F(ArquivoRemessaXml, AFailureOnALaterInvoiceLeavesTheArchiveAsFarAsItWasFilled) {
  edoc_.Responde(kChave2, {200, "EXCEPTION|500|Erro interno", "text/plain"});
  EnviaXml(100);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.NOTIFICACAO"), 0);
  auto entradas = LeZip(LeArquivo(Pasta() / "XML_100.zip"));
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_EQ(entradas[0].nome, kChave1 + ".xml");
}

// The settings are checked before the account, before any request and before the work folder
// exists.
TEST_F(ArquivoRemessaXml, TheDocumentManagerSettingsAreCheckedFirstInTheirOrder) {
  const char* const colunas[] = {"EDOC_HOST", "EDOC_PORTA", "EDOC_GRUPO", "EDOC_USUARIO", "EDOC_SENHA",
                                 "EDOC_DELIMITADOR"};
  const char* const mensagens[] = {"Atenção! Host não configurado!",    "Atenção! Porta não configurada!",
                                   "Atenção! Grupo não configurado!",   "Atenção! Usuario não configurado!",
                                   "Atenção! Senha não configurada!",   "Atenção! Delimitador não configurado!"};
  // the account is not set up either: the settings come first
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET GERAR_REMESSA_XML_NFE = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 10");
  // Settings are nulled from last to first and never restored. At step i, every setting from i on
  // is empty, so the message must name setting i, the earliest empty one.
  for (int i = 5; i >= 0; --i) {
    SCOPED_TRACE(colunas[i]);
    ui_->messages.clear();
    Sql(std::string("UPDATE KORAX_NFE.PARAMETROS SET ") + colunas[i] + " = NULL");
    EnviaXml(100);
    EXPECT_EQ(Textos(), std::vector<std::string>{mensagens[i]});
  }
  // a company without a settings row
  ui_->messages.clear();
  // With no settings row at all, the host check is the one that fails.
  Sql("DELETE FROM KORAX_NFE.PARAMETROS");
  EnviaXml(100);
  EXPECT_EQ(Textos(), std::vector<std::string>{"Atenção! Host não configurado!"});
  EXPECT_TRUE(edoc_.pedidos().empty());
  EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.NOTIFICACAO"), 0);
  // The work folder is never created when these checks fail.
  EXPECT_FALSE(std::filesystem::exists(Pasta()));
}

TEST_F(ArquivoRemessaXml, ASettingWithALineBreakIsRefusedWithoutShowingIt) {
  // A CR LF in any of these settings stops the send before any request. The message names the
  // setting but not its value.
  for (const char* coluna : {"EDOC_SENHA", "EDOC_USUARIO", "EDOC_GRUPO", "EDOC_HOST", "EDOC_PORTA"}) {
    SCOPED_TRACE(coluna);
    ui_->messages.clear();
    Define(coluna, "x\r\nX-Injetado: 1");
    EnviaXml(100);
    ASSERT_EQ(Textos(), std::vector<std::string>{std::string("Atenção! O parâmetro ") + coluna +
                                                 " do eDoc contém uma quebra de linha e não pode ser enviado!"});
    EXPECT_EQ(ui_->messages[0].text.find("Injetado"), std::string::npos);
    EXPECT_TRUE(edoc_.pedidos().empty());
    // Each setting is put back to "ok", so the next iteration's refusal can come only from its own
    // column.
    Define(coluna, "ok");
  }
}

TEST_F(ArquivoRemessaXml, TheAccountMustBeSetUpForTheMail) {
  struct Case {
    const char* ajuste;
    const char* mensagem;
  } cases[] = {
      {"UPDATE KORAX_FIN.CONTA_CORRENTE SET GERAR_REMESSA_XML_NFE = NULL",
       "A conta corrente não está parametrizada para enviar e-mail! Verifique no cadastro de conta corrente, aba "
       "Impressão Boleto / Cobrança Eletrônica, sub-aba Remessa! Por Favor Verifique!"},
      {"UPDATE KORAX_FIN.CONTA_CORRENTE SET EMAIL_NOTIFICACAO = NULL",
       "Não foi informado o e-mail do destinatário no cadastro de conta corrente! Por Favor Verifique!"},
      {"UPDATE KORAX_FIN.CONTA_CORRENTE SET ID_AUTO_TEXTO = NULL",
       "Não foi informado o Auto Texto no cadastro de conta corrente! Por Favor Verifique!"},
      {"UPDATE KORAX.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = NULL",
       "Não foi informado o e-mail do rementente na tela de Processo de Notificação! Por Favor Verifique!"},
  };
  // Each case first restores the account and sender values and then empties one of them, so the
  // message belongs to that single gap.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ajuste);
    ui_->messages.clear();
    // the fixture's set-up, then the one change
    Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET EMAIL_NOTIFICACAO = 'cobranca@bradesco.com.br', "
        "GERAR_REMESSA_XML_NFE = 1, ID_AUTO_TEXTO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 10");
    Sql("UPDATE KORAX.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = 'cobranca@matriz.com.br'");
    Sql(c.ajuste);
    EnviaXml(100);
    ASSERT_EQ(Textos(), std::vector<std::string>{c.mensagem});
    EXPECT_EQ(ui_->messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(edoc_.pedidos().empty());
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.NOTIFICACAO"), 0);
  }
}

TEST_F(ArquivoRemessaXml, OnlyAnAccessKeyOf44DigitsBecomesAFileAndAUrl) {
  // A path, 43 digits, and 43 digits plus a letter are all refused before any request. The message
  // names the invoice, not the key.
  for (const char* chave : {"../../../../tmp/x", "3526061122233300018155001000000123100000123",
                            "3526061122233300018155001000000123100000123A"}) {
    SCOPED_TRACE(chave);
    ui_->messages.clear();
    Sql(std::string("UPDATE KORAX_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '") + chave + "' WHERE ID_NOTA_FISCAL = 1");
    EnviaXml(100);
    EXPECT_EQ(Textos(), std::vector<std::string>{kProblemas + "A chave de acesso da nota: 123, Série: 1 não tem os "
                                                              "44 dígitos de uma NF-e."});
    EXPECT_TRUE(edoc_.pedidos().empty());
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM KORAX.NOTIFICACAO"), 0);
  }
  // After the refusals, the temporary path holds only the work folder, and that folder holds only
  // the archive, so no file was named after a bad key.
  std::vector<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(temp_.path()))
    nomes.push_back(e.path().filename().string());
  EXPECT_EQ(nomes, std::vector<std::string>{"pasta_xml"});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Pasta()), {}), 1);  // the archive alone
  // The helper accepts the 44-digit key the other tests use.
  EXPECT_TRUE(ChaveAcessoValida(kChave1));
}

// These are two failures whose message must not contain the password: a refused login and a port
// with nothing listening.
TEST_F(ArquivoRemessaXml, TheCookieNeverShowsInAMessage) {
  // a manager that refuses the cookie answers 401
  Sql("UPDATE KORAX_NFE.PARAMETROS SET EDOC_USUARIO = 'outro'");
  EnviaXml(100);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("status HTTP 401"), std::string::npos);
  // The password from edoc_.acesso() must appear nowhere in the message text.
  EXPECT_EQ(ui_->messages[0].text.find(edoc_.acesso().senha), std::string::npos);
  // nobody listening
  ui_->messages.clear();
  Sql("UPDATE KORAX_NFE.PARAMETROS SET EDOC_PORTA = '1'");
  EnviaXml(100);
  ASSERT_EQ(ui_->messages.size(), 1u);
  // rfind at position 0 checks that the text starts with this prefix.
  EXPECT_EQ(ui_->messages[0].text.rfind(kProblemas + "Não foi possível comunicar com o gerenciador de documentos", 0),
            0u);
  EXPECT_EQ(ui_->messages[0].text.find(edoc_.acesso().senha), std::string::npos);
}

// ClienteEdoc is built directly with a 1000-byte cap. A body over the cap throws ErroEdoc with a
// message naming the path and the cap.
TEST_F(ArquivoRemessaXml, AnAnswerAboveTheCapIsRefused) {
  edoc_.AdicionaNota(kChave1, "<nfeProc>" + std::string(5000, 'x') + "</nfeProc>");
  ClienteEdoc cliente("http://127.0.0.1:" + std::to_string(edoc_.porta()), edoc_.Cookie(), 1000);
  const std::string caminho = "/ManagerAPIWeb/nfe/xml?ChaveNota=" + kChave1;
  try {
    cliente.Get(caminho);
    FAIL() << "an answer above the cap was taken";
  } catch (const ErroEdoc& e) {
    EXPECT_EQ(std::string(e.what()),
              "A resposta do gerenciador de documentos em " + caminho + " excede o tamanho aceito (1000 bytes).");
  }
  // the same client takes an answer within the cap afterwards
  edoc_.AdicionaNota(kChave1, "<nfeProc/>");
  // The refused answer leaves the client usable for the next request.
  EXPECT_EQ(cliente.Get(caminho), "<nfeProc/>");
}

// CR, LF and CR LF each become CR LF, a final CR LF is added when missing, and empty input stays
// empty. The text is converted to Windows-1252, and a character with no Windows-1252 form is
// written as '?'.
TEST(TextoArquivoXml, EveryLineEndsInCrLfInWindows1252WithoutAByteOrderMark) {
  struct Case {
    const char* xml;
    const char* arquivo;
  } cases[] = {
      {"", ""},
      {"<a/>", "<a/>\r\n"},
      {"<a>\n<b/>\n</a>\n", "<a>\r\n<b/>\r\n</a>\r\n"},
      {"<a>\r\n<b/>\r\n</a>", "<a>\r\n<b/>\r\n</a>\r\n"},
      {"<a>\r<b/>\n\n</a>", "<a>\r\n<b/>\r\n\r\n</a>\r\n"},
      {"\xEF\xBB\xBF<x>S\xC3\x83O JOS\xC3\x89</x>", "<x>S\xC3O JOS\xC9</x>\r\n"},
      {"<x>\xE2\x82\xAC \xE4\xB8\xAD</x>", "<x>\x80 ?</x>\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(TextoArquivoXml(c.xml), c.arquivo);
  }
}

TEST(PastaXml, TheWorkFolderIsTheUsersAlone) {
  namespace fs = std::filesystem;
  cobranca::testing::TempFolder temp("pasta");
  const fs::path pasta = PastaXml(temp.path().string());
  // PastaXml creates <base>/pasta_xml and returns its path, with permissions for the owner alone.
  EXPECT_EQ(pasta, temp.path() / "pasta_xml");
  EXPECT_EQ(fs::status(pasta).permissions() & fs::perms::all, fs::perms::owner_all);
  // one others may read is closed again; one others may write to is refused
  fs::permissions(pasta, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  // A folder that others may only read or search is closed back to owner_all, and the same path is
  // returned.
  EXPECT_EQ(PastaXml(temp.path().string()), pasta);
  EXPECT_EQ(fs::status(pasta).permissions() & fs::perms::all, fs::perms::owner_all);
  for (fs::perms escrita : {fs::perms::group_write, fs::perms::others_write}) {
    fs::permissions(pasta, fs::perms::owner_all | escrita);
    // A folder that group or others may write to is refused with runtime_error, not repaired.
    EXPECT_THROW(PastaXml(temp.path().string()), std::runtime_error);
  }
  // a link, or a file, in its place is refused
  cobranca::testing::TempFolder outra("pasta");
  fs::create_directory(outra / "alvo");
  fs::create_directory_symlink(outra / "alvo", outra / "pasta_xml");
  // A symbolic link named pasta_xml is refused even though it points at a directory.
  EXPECT_THROW(PastaXml(outra.path().string()), std::runtime_error);
  cobranca::testing::TempFolder terceira("pasta");
  std::ofstream(terceira / "pasta_xml") << "x";
  // A plain file at that name is refused as well.
  EXPECT_THROW(PastaXml(terceira.path().string()), std::runtime_error);
}

// ArquivoZip overwrites whatever is at the path. Closing with no entries writes only the 22-byte
// end record.
TEST(ArquivoZip, AnArchiveWithoutEntriesIsThe22ByteEndRecord) {
  cobranca::testing::TempFolder temp("zip");
  const std::string caminho = (temp / "a.zip").string();
  std::ofstream(caminho) << "an earlier file";
  ArquivoZip zip(caminho);
  zip.Fecha();
  EXPECT_EQ(LeArquivo(caminho), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  // entries replace it; one of the same name twice is kept once, the last
  ArquivoZip outro(caminho);
  outro.Adiciona("b.xml", "b");
  outro.Adiciona("a.xml", "1");
  outro.Adiciona("a.xml", "2");
  outro.Fecha();
  // The second a.xml replaces the first and keeps its place after b.xml.
  EXPECT_EQ(LeZip(LeArquivo(caminho)), (std::vector<Entrada>{{"b.xml", "b"}, {"a.xml", "2"}}));
}

// Each test has a session, messages answered Ok, and a three-byte attachment file with a NUL in
// the middle, to check that attachment bytes are stored unchanged.
class Notify7 : public ::testing::Test {
 protected:
  Notify7() {
    ui_->AnswerAllMessages(framework::ModalResult::Ok);
    arquivo_ = (temp_ / "anexo.bin").string();
    std::ofstream(arquivo_, std::ios::binary) << std::string("A\0B", 3);
  }
  std::string Texto(const std::string& sql) {
    db::Query q(s_.database().owner(), sql);
    q.Open();
    std::string out;
    // Joins every row's first column with ';', so several rows compare as one string.
    for (q.First(); !q.Eof(); q.Next()) out += (out.empty() ? "" : ";") + q.Fields(0).value().AsString();
    return out;
  }
  TNotificacoes Notificacao() {
    TNotificacoes n;
    n.chave = db::Value::Float(7);
    n.tabela = db::Value::Text("KORAX_FIN.REMESSA");
    n.assunto = db::Value::Text("Anexos: <LISTA_ANEXO>");
    n.mensagem = db::Value::Text("Sem marcas.");
    // The tag is registered in lower case with the value "antes", while the subject writes it in
    // upper case. The tests show it replaced by the attachment names instead of "antes".
    n.Entidade.adicionarTag("<lista_anexo>", "antes");
    return n;
  }
  // An attachment of the fixture file. An empty entity value means it belongs to no entity.
  TAnexo Anexo(const std::string& nome, db::Value entidade = {}) { return {nome, arquivo_, {}, std::move(entidade)}; }

  cobranca::testing::TestSession s_;
  framework::ScopedScriptedUI ui_;
  cobranca::testing::TempFolder temp_{"notify"};
  std::string arquivo_;
};

TEST_F(Notify7, AttachmentsOfAnotherEntityAreLeftOut) {
  auto notify = framework::MakeForm<TF_Notify7>();
  TNotificacoes n = Notificacao();
  // With entity 5, attachments with no entity, with entity 0, or with entity 5 (even given as a
  // float) are stored and listed in the subject, joined by "; ". The one for entity 6 is left out.
  n.Entidade.idEntidade = db::Value::Integer(5);
  n.ListaAnexos = {Anexo("geral.zip"), Anexo("zero.zip", db::Value::Integer(0)), Anexo("dela.zip", db::Value::Float(5)),
                   Anexo("outra.zip", db::Value::Integer(6))};
  std::vector<TNotificacoes> lista{n};
  EXPECT_TRUE(notify->notificar(lista));
  EXPECT_EQ(Texto("SELECT ASSUNTO FROM KORAX.NOTIFICACAO"), "Anexos: geral.zip; zero.zip; dela.zip");
  EXPECT_EQ(Texto("SELECT MENSAGEM FROM KORAX.NOTIFICACAO"), "Sem marcas.");
  EXPECT_EQ(Texto("SELECT CHAVE FROM KORAX.NOTIFICACAO"), "7");
  EXPECT_EQ(Texto("SELECT NOME_ARQUIVO FROM KORAX.NOTIFICACAO_ANEXO ORDER BY ID_NOTIFICACAO_ANEXO"),
            "geral.zip;zero.zip;dela.zip");
  EXPECT_EQ(Texto("SELECT ANEXO FROM KORAX.NOTIFICACAO_ANEXO WHERE NOME_ARQUIVO = 'dela.zip'"), std::string("A\0B", 3));
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(Notify7, TheResultIsThatOfTheLastInsert) {
  auto notify = framework::MakeForm<TF_Notify7>();
  // notificar returns the result of the last insert it made, and an empty list makes none, so the
  // result is false.
  std::vector<TNotificacoes> vazia;
  EXPECT_FALSE(notify->notificar(vazia));

  // a missing file fails its attachment; a later one that is stored makes it true again
  TNotificacoes n = Notificacao();
  // The missing file fails last here, so the call returns false after one error. Swapping the
  // order makes the last insert succeed, so the call returns true.
  n.ListaAnexos = {Anexo("a.zip"), {"sumiu.zip", (temp_ / "sumiu.zip").string(), {}, {}}};
  std::vector<TNotificacoes> lista{n};
  EXPECT_FALSE(notify->notificar(lista));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text.rfind("Erro ao gerar Anexo Notificação. Erro: ", 0), 0u);
  n.ListaAnexos = {{"sumiu.zip", (temp_ / "sumiu.zip").string(), {}, {}}, Anexo("a.zip")};
  lista = {n};
  EXPECT_TRUE(notify->notificar(lista));

  // a refused notification is told and its attachments skipped; the next one goes on
  ui_->messages.clear();
  // The trigger aborts inserting a notification whose TABELA is 'RECUSADA'. The table name is
  // quoted because it contains a dot.
  ASSERT_EQ(sqlite3_exec(s_.conn().handle(),
                         "CREATE TRIGGER RECUSA BEFORE INSERT ON \"KORAX.NOTIFICACAO\" WHEN NEW.TABELA = 'RECUSADA' "
                         "BEGIN SELECT RAISE(ABORT, 'notificação recusada'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  TNotificacoes recusada = Notificacao();
  recusada.tabela = db::Value::Text("RECUSADA");
  recusada.ListaAnexos = {Anexo("x.zip")};
  TNotificacoes aceita = Notificacao();
  aceita.ListaAnexos = {Anexo("y.zip")};
  lista = {recusada, aceita};
  // The refused notification shows one error and its attachment is skipped. The accepted one after
  // it is stored, so the call returns true.
  EXPECT_TRUE(notify->notificar(lista));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text.rfind("Erro ao gerar Notificação. Erro: ", 0), 0u);
  EXPECT_NE(ui_->messages[0].text.find("notificação recusada"), std::string::npos);
  EXPECT_EQ(Texto("SELECT NOME_ARQUIVO FROM KORAX.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO = "
                  "(SELECT MAX(ID_NOTIFICACAO) FROM KORAX.NOTIFICACAO)"),
            "y.zip");
  EXPECT_EQ(Texto("SELECT COUNT(1) FROM KORAX.NOTIFICACAO_ANEXO WHERE NOME_ARQUIVO = 'x.zip'"), "0");
  lista = {aceita, recusada};
  // With the refused one last, the last insert is the failed one, so the call returns false.
  EXPECT_FALSE(notify->notificar(lista));
}

// Tags match in any letter case, the accented letter included, and are applied in list order. So
// <Conta> first becomes <AGÊNCIA>, and the later <agência> tag turns that into 3381; incomplete
// tags are left as they are.
TEST(SubstituiVariavelMensagem, TagsAreReplacedInAnyLetterCase) {
  const std::vector<TTag> tags = {{"<DATA>", "10/06/2026"}, {"<Conta>", "<AGÊNCIA>"}, {"<agência>", "3381"}};
  struct Case {
    const char* original;
    const char* esperado;
  } cases[] = {
      {"Sem marcas.", "Sem marcas."},
      {"", ""},
      {"<data>, <DATA> e <Data>", "10/06/2026, 10/06/2026 e 10/06/2026"},
      {"conta <CONTA>", "conta 3381"},  // a later tag works on what the earlier ones left
      {"<AGÊNCIA> e <agência>", "3381 e 3381"},
      {"<DAT> <DATA", "<DAT> <DATA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.original);
    EXPECT_EQ(TF_Notify7::SubstituiVariavelMensagem(tags, c.original), c.esperado);
  }
}

}  // namespace
}  // namespace cobranca::remessa
