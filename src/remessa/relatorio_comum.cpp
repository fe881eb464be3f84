/*
 * Fills a report's paper, logo and footer from session data, and shows it in a preview form
 * created for the call.
 */
#include "remessa/relatorio_comum.h"

#include "framework/preview7.h"
#include "session/data_services.h"
#include "text/datetime.h"

namespace cobranca::remessa {

void PreparaRelatorio(framework::TReport& relatorio) {
  relatorio.paper = {215.9, 279.4, 6.35};
  relatorio.logo = session::RetLogotipoEmpresa().value_or(std::string());
  relatorio.footer = {{"Usuário:", session::RetUsuario()},
                      {"Emissão:", text::FormatDateTime("dd/mm/yyyy hh:nn", session::RetDataServidor())}};
}

void MostraNaVisualizacao(framework::TReport& relatorio) {
  auto visualizacao = framework::MakeForm<framework::TCF_Preview7>(nullptr);
  visualizacao->Execute(relatorio);
}

}  // namespace cobranca::remessa
