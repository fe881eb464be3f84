// A stand-in of the PlugBoleto service for tests: an HTTP server on 127.0.0.1 at
// a free port, running in a thread of its own from construction to destruction.
// It checks the three credential headers and the content type of every request,
// records what it was sent, and answers the consultation, the three lot POSTs and
// the two GETs by protocol with the keys the client reads. A test may replace any
// route's answer (an error status, text that is not JSON, ...) or make a route
// hang until the stand-in is destroyed.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace cobranca::testing {

class PlugBoletoStub {
 public:
  struct Credenciais {
    std::string cnpj_sh = "11222333000181";
    std::string token = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    std::string cnpj_cedente = "44555666000172";
  };

  enum class Rota { Consulta, LoteRemessa, LoteBaixa, ResultadoBaixa, LoteAlteracao, ResultadoAlteracao };

  struct Resposta {
    int status = 200;
    std::string corpo;
    std::string tipo = "application/json";
  };

  struct Pedido {
    Rota rota;
    std::string metodo;
    std::string caminho;     // decoded
    std::string ids;         // the IdIntegracao parameter of a consultation, decoded
    std::string protocolo;   // of a GET by protocol, decoded
    std::string corpo;       // bytes as received
    std::map<std::string, std::string> cabecalhos;  // the four checked ones, as received
  };

  // One element of "_sucesso"; `conteudo` is Base64-encoded by the stand-in.
  struct Sucesso {
    std::string arquivo = "CB100301.REM";
    std::string conteudo = "01REMESSA\r\n9\r\n";
    std::string situacao = "GERADA";
    std::string mensagem = "Remessa gerada";
  };
  struct Falha {
    std::string idintegracao;
    std::string erro;
  };

  PlugBoletoStub();
  explicit PlugBoletoStub(Credenciais credenciais);
  ~PlugBoletoStub();
  PlugBoletoStub(const PlugBoletoStub&) = delete;
  PlugBoletoStub& operator=(const PlugBoletoStub&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(porta_); }
  const Credenciais& credenciais() const { return credenciais_; }

  // The lot result answered by the remittance POST and by both GETs by protocol
  // (default: one success element with the defaults above).
  void DefineResultado(std::string json);
  // The protocol the write-off and change POSTs hand out (default "PROT-0001").
  void DefineProtocolo(std::string protocolo);
  // Replaces what one route answers.
  void Responde(Rota rota, Resposta resposta);
  // Makes one route wait without answering until the stand-in is destroyed
  // (five seconds at most).
  void Trava(Rota rota);

  std::vector<Pedido> pedidos() const;
  std::vector<Pedido> pedidos(Rota rota) const;

  // A lot result: {"_dados": {"_sucesso": [...], "_falha": [...]}}.
  static std::string Resultado(const std::vector<Sucesso>& sucesso, const std::vector<Falha>& falha = {});
  static std::string Base64(const std::string& bytes);

 private:
  void Atende(Rota rota, const httplib::Request& req, httplib::Response& res);

  Credenciais credenciais_;
  std::unique_ptr<httplib::Server> servidor_;
  std::thread thread_;
  int porta_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable liberado_cv_;
  bool liberado_ = false;
  std::string resultado_;
  std::string protocolo_ = "PROT-0001";
  std::map<Rota, Resposta> respostas_;
  std::vector<Rota> travadas_;
  std::vector<Pedido> pedidos_;
};

}  // namespace cobranca::testing
