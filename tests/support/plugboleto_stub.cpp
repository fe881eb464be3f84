#include "support/plugboleto_stub.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "text/encoding.h"

namespace cobranca::testing {

using nlohmann::json;

namespace {

json Erro(const std::string& mensagem) { return json{{"_status", "erro"}, {"_mensagem", mensagem}}; }

std::vector<std::string> Separa(const std::string& texto) {
  std::vector<std::string> partes;
  size_t inicio = 0;
  for (;;) {
    size_t virgula = texto.find(',', inicio);
    partes.push_back(texto.substr(inicio, virgula - inicio));
    if (virgula == std::string::npos) break;
    inicio = virgula + 1;
  }
  return partes;
}

}  // namespace

PlugBoletoStub::PlugBoletoStub() : PlugBoletoStub(Credenciais{}) {}

PlugBoletoStub::PlugBoletoStub(Credenciais credenciais)
    : credenciais_(std::move(credenciais)), servidor_(std::make_unique<httplib::Server>()) {
  resultado_ = Resultado({Sucesso{}});
  auto& s = *servidor_;
  s.set_read_timeout(2);
  s.set_write_timeout(2);
  s.set_keep_alive_timeout(1);
  s.set_payload_max_length(1 << 20);
  auto rota = [this](Rota r) {
    return [this, r](const httplib::Request& req, httplib::Response& res) { Atende(r, req, res); };
  };
  s.Get("/api/v1/boletos", rota(Rota::Consulta));
  s.Post("/api/v1/remessas/lote", rota(Rota::LoteRemessa));
  s.Post("/api/v1/boletos/baixa/lote", rota(Rota::LoteBaixa));
  s.Get(R"(/api/v1/boletos/baixa/lote/(.+))", rota(Rota::ResultadoBaixa));
  s.Post("/api/v1/boletos/altera/lote", rota(Rota::LoteAlteracao));
  s.Get(R"(/api/v1/boletos/altera/lote/(.+))", rota(Rota::ResultadoAlteracao));
  // Only the loopback address, at a port the system picks.
  porta_ = s.bind_to_any_port("127.0.0.1");
  if (porta_ <= 0) throw std::runtime_error("the PlugBoleto stand-in cannot bind 127.0.0.1");
  thread_ = std::thread([&s] { s.listen_after_bind(); });
  // A stop before the accept loop has started would be lost, and the join would never end.
  for (int i = 0; i < 5000 && !s.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PlugBoletoStub::~PlugBoletoStub() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    liberado_ = true;
  }
  liberado_cv_.notify_all();
  servidor_->stop();
  if (thread_.joinable()) thread_.join();
}

void PlugBoletoStub::DefineResultado(std::string texto) {
  std::lock_guard<std::mutex> lock(mutex_);
  resultado_ = std::move(texto);
}

void PlugBoletoStub::DefineProtocolo(std::string protocolo) {
  std::lock_guard<std::mutex> lock(mutex_);
  protocolo_ = std::move(protocolo);
}

void PlugBoletoStub::Responde(Rota rota, Resposta resposta) {
  std::lock_guard<std::mutex> lock(mutex_);
  respostas_[rota] = std::move(resposta);
}

void PlugBoletoStub::Trava(Rota rota) {
  std::lock_guard<std::mutex> lock(mutex_);
  travadas_.push_back(rota);
}

std::vector<PlugBoletoStub::Pedido> PlugBoletoStub::pedidos() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pedidos_;
}

std::vector<PlugBoletoStub::Pedido> PlugBoletoStub::pedidos(Rota rota) const {
  std::vector<Pedido> todos = pedidos();
  std::erase_if(todos, [rota](const Pedido& p) { return p.rota != rota; });
  return todos;
}

std::string PlugBoletoStub::Base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string PlugBoletoStub::Resultado(const std::vector<Sucesso>& sucesso, const std::vector<Falha>& falha) {
  json s = json::array();
  for (const auto& e : sucesso)
    s.push_back({{"arquivo", e.arquivo}, {"remessa", Base64(e.conteudo)}, {"situacao", e.situacao},
                 {"mensagem", e.mensagem}});
  json f = json::array();
  for (const auto& e : falha) f.push_back({{"idintegracao", e.idintegracao}, {"_erro", e.erro}});
  return json{{"_dados", {{"_sucesso", s}, {"_falha", f}}}}.dump();
}

void PlugBoletoStub::Atende(Rota rota, const httplib::Request& req, httplib::Response& res) {
  Pedido p{rota, req.method, req.path, req.get_param_value("IdIntegracao"),
           req.matches.size() > 1 ? std::string(req.matches[1]) : "", req.body, {}};
  for (const char* nome : {"Content-Type", "cnpj-sh", "token-sh", "cnpj-cedente"})
    if (req.has_header(nome)) p.cabecalhos[nome] = req.get_header_value(nome);

  std::unique_lock<std::mutex> lock(mutex_);
  pedidos_.push_back(p);
  if (std::find(travadas_.begin(), travadas_.end(), rota) != travadas_.end()) {
    liberado_cv_.wait_for(lock, std::chrono::seconds(5), [this] { return liberado_; });
    res.status = 503;
    return;
  }

  auto responde = [&](int status, const std::string& corpo, const std::string& tipo = "application/json") {
    res.status = status;
    res.set_content(corpo, tipo.c_str());
  };
  if (p.cabecalhos["Content-Type"] != "application/json")
    return responde(415, Erro("content type must be application/json").dump());
  if (p.cabecalhos["cnpj-sh"] != credenciais_.cnpj_sh || p.cabecalhos["token-sh"] != credenciais_.token ||
      p.cabecalhos["cnpj-cedente"] != credenciais_.cnpj_cedente)
    return responde(401, Erro("invalid credentials").dump());
  if (auto it = respostas_.find(rota); it != respostas_.end())
    return responde(it->second.status, it->second.corpo, it->second.tipo);

  switch (rota) {
    case Rota::Consulta: {
      json dados = json::array();
      for (const auto& id : Separa(p.ids)) dados.push_back({{"idintegracao", id}, {"situacao", "EMITIDO"}});
      return responde(200, json{{"_status", "sucesso"}, {"_dados", dados}}.dump());
    }
    case Rota::LoteRemessa:
    case Rota::LoteBaixa: {
      // The ids of a lot are texts; anything else is refused as the service would.
      json corpo = json::parse(text::Cp1252ToUtf8(p.corpo), nullptr, false);
      bool textos = corpo.is_array() && !corpo.empty() &&
                    std::all_of(corpo.begin(), corpo.end(), [](const json& e) { return e.is_string(); });
      if (!textos) return responde(400, Erro("the lot must be an array of integration ids").dump());
      if (rota == Rota::LoteRemessa) return responde(200, resultado_);
      return responde(200, json{{"_dados", {{"protocolo", protocolo_}}}}.dump());
    }
    case Rota::LoteAlteracao: {
      // Bodies come in the client's 8-bit code page.
      json corpo = json::parse(text::Cp1252ToUtf8(p.corpo), nullptr, false);
      if (!corpo.is_object() || !corpo.contains("Tipo") || !corpo.contains("Boletos"))
        return responde(400, Erro("the change lot needs Tipo and Boletos").dump());
      return responde(200, json{{"_dados", {{"protocolo", protocolo_}}}}.dump());
    }
    case Rota::ResultadoBaixa:
    case Rota::ResultadoAlteracao:
      if (p.protocolo != protocolo_) return responde(404, Erro("unknown protocol").dump());
      return responde(200, resultado_);
  }
}

}  // namespace cobranca::testing
