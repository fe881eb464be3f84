#include "support/edoc_stub.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace cobranca::testing {

EdocStub::EdocStub() : EdocStub(Acesso{}) {}

EdocStub::EdocStub(Acesso acesso) : acesso_(std::move(acesso)), servidor_(std::make_unique<httplib::Server>()) {
  auto& s = *servidor_;
  s.set_read_timeout(2);
  s.set_write_timeout(2);
  s.set_keep_alive_timeout(1);
  s.Get("/ManagerAPIWeb/nfe/xml", [this](const httplib::Request& req, httplib::Response& res) { Atende(req, res); });
  // Only the loopback address, at a port the system picks.
  porta_ = s.bind_to_any_port("127.0.0.1");
  if (porta_ <= 0) throw std::runtime_error("the document manager stand-in cannot bind 127.0.0.1");
  thread_ = std::thread([&s] { s.listen_after_bind(); });
  // A stop before the accept loop has started would be lost, and the join would never end.
  for (int i = 0; i < 5000 && !s.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

EdocStub::~EdocStub() {
  servidor_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string EdocStub::Cookie() const {
  return "ManagerAPIWeb=cnpj=" + acesso_.cnpj + "&grupo=" + acesso_.grupo + "&usuario=" + acesso_.usuario +
         "&senha=" + acesso_.senha + ";";
}

void EdocStub::AdicionaNota(const std::string& chave, std::string xml) { Responde(chave, {200, std::move(xml)}); }

void EdocStub::Responde(const std::string& chave, Resposta resposta) {
  std::lock_guard<std::mutex> lock(mutex_);
  respostas_[chave] = std::move(resposta);
}

std::vector<EdocStub::Pedido> EdocStub::pedidos() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pedidos_;
}

std::string EdocStub::Xml(const std::string& chave, int numero) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n"
         "  <NFe><infNFe Id=\"NFe" + chave + "\" versao=\"4.00\">\n"
         "    <ide><nNF>" + std::to_string(numero) + "</nNF><natOp>VENDA DE MERCADORIA</natOp></ide>\n"
         "    <dest><xNome>JOSÉ DA CONCEIÇÃO</xNome><xMun>SÃO PAULO</xMun></dest>\n"
         "  </infNFe></NFe>\n"
         "</nfeProc>\n";
}

void EdocStub::Atende(const httplib::Request& req, httplib::Response& res) {
  Pedido p{req.path, req.get_param_value("ChaveNota"), req.get_header_value("Cookie")};
  std::lock_guard<std::mutex> lock(mutex_);
  pedidos_.push_back(p);
  if (p.cookie != Cookie()) {
    res.status = 401;
    res.set_content("Acesso negado", "text/plain");
    return;
  }
  auto it = respostas_.find(p.chave);
  if (it == respostas_.end()) {
    const std::string& d = acesso_.delimitador;
    res.status = 200;
    res.set_content("EXCEPTION" + d + "404" + d + "Nota " + p.chave + " não encontrada", "text/plain");
    return;
  }
  res.status = it->second.status;
  res.set_content(it->second.corpo, it->second.tipo.c_str());
}

}  // namespace cobranca::testing
