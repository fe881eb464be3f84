#include "lote_xml_command.h"

#include <zip.h>

#include <iostream>

#include "db/query.h"
#include "lotes_command.h"
#include "remessa/arquivo_remessa.h"
#include "session/global_library.h"

namespace cobranca::tool {

namespace {

// The number of entries of an archive held in memory; -1 when it is none.
long EntradasZip(const std::string& bytes) {
  zip_error_t erro;
  zip_error_init(&erro);
  zip_source_t* fonte = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &erro);
  zip_t* zip = fonte ? zip_open_from_source(fonte, ZIP_RDONLY, &erro) : nullptr;
  zip_error_fini(&erro);
  if (!zip) {
    if (fonte) zip_source_free(fonte);
    return -1;
  }
  const long entradas = static_cast<long>(zip_get_num_entries(zip, 0));
  zip_discard(zip);
  return entradas;
}

double UltimaNotificacao() {
  db::Query q(session::Session(), "SELECT NVL(MAX(ID_NOTIFICACAO), 0) ULTIMA FROM KORAX.NOTIFICACAO");
  q.Open();
  return q.FieldByName("ULTIMA").AsFloat();
}

}  // namespace

CLI::App* AddLoteXmlCommand(CLI::App& app, LoteXmlOptions& o) {
  CLI::App* lote = app.get_subcommand("lote");
  CLI::App* xml = lote->add_subcommand(
      "xml", "send the batch's invoice XML by e-mail, as the screen's XML button does: fetched from the company's "
             "document manager, zipped and queued as a notification");
  xml->add_option("--db", o.database, "database file")->required();
  xml->add_option("--user", o.user, "database user");
  xml->add_option("--lote", o.lote, "the batch key (SEQUENCIAL_REMESSA)")->required();
  return xml;
}

int RunLoteXml(const LoteXmlOptions& o, const std::string& user, const std::string& password) {
  LotesOptions banco;
  banco.database = o.database;
  Sessao sessao(banco, user, password, 1);
  remessa::TF_ArquivoRemessa& tela = sessao.tela();
  if (!MostraLote(tela, o.lote)) return 1;

  const double anterior = UltimaNotificacao();
  if (!tela.ClickOn(tela.B_XML)) return 1;
  db::Query q(session::Session(),
              "SELECT N.ID_NOTIFICACAO, A.NOME_ARQUIVO, A.ANEXO\n"
              "  FROM KORAX.NOTIFICACAO N\n"
              "  LEFT JOIN KORAX.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO\n"
              " WHERE N.ID_NOTIFICACAO > :ANTERIOR\n"
              " ORDER BY N.ID_NOTIFICACAO, A.ID_NOTIFICACAO_ANEXO");
  q.ParamByName("ANTERIOR").SetFloat(anterior);
  q.Open();
  if (q.IsEmpty()) return 1;  // the screen told why
  double notificacao = -1;
  for (q.First(); !q.Eof(); q.Next()) {
    if (q.FieldByName("ID_NOTIFICACAO").AsFloat() != notificacao) {
      notificacao = q.FieldByName("ID_NOTIFICACAO").AsFloat();
      std::cout << "Notificação " << q.FieldByName("ID_NOTIFICACAO").AsString() << " gravada para o lote " << o.lote
                << "\n";
    }
    if (q.FieldByName("NOME_ARQUIVO").IsNull()) continue;
    const std::string& anexo = q.FieldByName("ANEXO").value().AsBlob();
    std::cout << "Anexo " << q.FieldByName("NOME_ARQUIVO").AsString() << ": " << anexo.size() << " bytes, "
              << EntradasZip(anexo) << " arquivo(s) XML\n";
  }
  return 0;
}

}  // namespace cobranca::tool
