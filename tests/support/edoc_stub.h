// A stand-in of the invoice document manager for tests and the demo: an HTTP
// server on 127.0.0.1 at a free port, in a thread of its own from construction
// to destruction. GET /ManagerAPIWeb/nfe/xml?ChaveNota=KEY answers the XML held
// for KEY; an unknown key gets the manager's error text, "EXCEPTION" and a code
// and a message separated by the delimiter. A request without the company's
// cookie is refused with status 401.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace cobranca::testing {

class EdocStub {
 public:
  // What the company's settings row holds.
  struct Acesso {
    std::string cnpj = "11222333000181";
    std::string grupo = "FINANCEIRO";
    std::string usuario = "cobranca";
    std::string senha = "s3nh@&edoc";
    std::string delimitador = "|";
  };

  struct Resposta {
    int status = 200;
    std::string corpo;
    std::string tipo = "application/xml";
  };

  struct Pedido {
    std::string caminho;
    std::string chave;   // the ChaveNota parameter, decoded
    std::string cookie;  // as received
  };

  EdocStub();
  explicit EdocStub(Acesso acesso);
  ~EdocStub();
  EdocStub(const EdocStub&) = delete;
  EdocStub& operator=(const EdocStub&) = delete;

  int porta() const { return porta_; }
  const Acesso& acesso() const { return acesso_; }
  // The Cookie header the manager expects from the client.
  std::string Cookie() const;

  // The document answered for a key.
  void AdicionaNota(const std::string& chave, std::string xml);
  // Replaces what a key is answered (an error status, a text that is not XML, ...).
  void Responde(const std::string& chave, Resposta resposta);

  std::vector<Pedido> pedidos() const;

  // A small NF-e document of that key and number, lines ended by LF, with accents.
  static std::string Xml(const std::string& chave, int numero);

 private:
  void Atende(const httplib::Request& req, httplib::Response& res);

  Acesso acesso_;
  std::unique_ptr<httplib::Server> servidor_;
  std::thread thread_;
  int porta_ = 0;

  mutable std::mutex mutex_;
  std::map<std::string, Resposta> respostas_;
  std::vector<Pedido> pedidos_;
};

}  // namespace cobranca::testing
