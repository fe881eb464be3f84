// The online registration client against a stand-in service on 127.0.0.1: the
// three lot kinds in both modes, the result fetched by protocol, what the batch
// row and the error rows record, and every way the service can fail.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "db/query.h"
#include "framework/user_interaction.h"
#include "plugboleto/arquivos.h"
#include "plugboleto/plugboleto.h"
#include "session/global_library.h"
#include "support/error_message.h"
#include "support/temp_folder.h"
#include "support/fixtures.h"
#include "support/plugboleto_stub.h"
#include "support/test_database.h"
#include "text/datetime.h"

namespace cobranca {
namespace {

namespace fs = std::filesystem;
using framework::ModalResult;
using nlohmann::json;
using testing::Message;
using testing::PlugBoletoStub;
using Rota = PlugBoletoStub::Rota;
using namespace plugboleto;

constexpr int64_t kRemessa = 900;
constexpr int64_t kEmpresa = 1;

struct LinhaRemessa {
  std::string SITUACAO, ARQUIVO, MENSAGEM, NOME_ARQUIVO, USUARIO;
  bool enviada = false;  // DATA_ENVIO set
  double DATA_ENVIO = 0;
};

class PlugBoletoCliente : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<testing::TestSession>(true);
    session_->conn().ExecuteScript(testing::ReadFixture("plugboleto_lote.sql"));
    Configura(*stub_);
  }

  void TearDown() override {
    session_.reset();
  }

  void Configura(const PlugBoletoStub& stub) {
    auto& s = session::Global_Library->settings;
    s.Set(kSettingUrl, stub.url());
    s.Set(kSettingCnpjSh, stub.credenciais().cnpj_sh);
    s.Set(kSettingToken, stub.credenciais().token);
    s.Set(kSettingCnpjCedente, stub.credenciais().cnpj_cedente);
    s.Set(kSettingTimeoutMs, "5000");
    s.Set(kSettingConnectTimeoutMs, "2000");
    s.Set(kSettingEsperaBaixaMs, "0");
    s.Set(kSettingEsperaAlteracaoMs, "0");
    s.Set(kSettingPastaHost, pasta_.string());
  }

  void Exec(const std::string& sql) { db::Query(session_->conn(), sql).ExecSQL(); }

  LinhaRemessa Remessa(int64_t sequencial = kRemessa) {
    db::Query q(session_->conn(),
                "SELECT SITUACAO, ARQUIVO, MENSAGEM, NOME_ARQUIVO, DATA_ENVIO, USUARIO FROM KORAX_FIN.REMESSA "
                "WHERE SEQUENCIAL_REMESSA = :R");
    q.ParamByName("R").SetInteger(sequencial);
    q.Open();
    LinhaRemessa r;
    r.SITUACAO = q.FieldByName("SITUACAO").AsString();
    r.ARQUIVO = q.FieldByName("ARQUIVO").AsString();
    r.MENSAGEM = q.FieldByName("MENSAGEM").AsString();
    r.NOME_ARQUIVO = q.FieldByName("NOME_ARQUIVO").AsString();
    r.USUARIO = q.FieldByName("USUARIO").AsString();
    r.enviada = !q.FieldByName("DATA_ENVIO").IsNull();
    r.DATA_ENVIO = q.FieldByName("DATA_ENVIO").AsDateTime();
    return r;
  }

  void EsperaRemessaIntocada() {
    LinhaRemessa r = Remessa();
    EXPECT_EQ(r.SITUACAO, "");
    EXPECT_EQ(r.ARQUIVO, "");
    EXPECT_EQ(r.NOME_ARQUIVO, "");
    EXPECT_FALSE(r.enviada);
  }

  std::vector<std::string> Erros() {
    db::Query q(session_->conn(),
                "SELECT ERRO, DATA FROM KORAX_FIN.ERROS_REMESSA_PLUGBOLETO WHERE SEQUENCIAL_REMESSA = :R "
                "ORDER BY ID_ERROS_REMESSA_PLUGBOLETO");
    q.ParamByName("R").SetInteger(kRemessa);
    q.Open();
    std::vector<std::string> erros;
    for (; !q.Eof(); q.Next()) {
      EXPECT_FALSE(q.FieldByName("DATA").IsNull());
      erros.push_back(q.FieldByName("ERRO").AsString());
    }
    return erros;
  }

  std::string TipoRemessa(int64_t titulo) {
    db::Query q(session_->conn(), "SELECT TIPO_REMESSA FROM KORAX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T");
    q.ParamByName("T").SetInteger(titulo);
    q.Open();
    return q.FieldByName("TIPO_REMESSA").AsString();
  }

  std::optional<std::string> Diretorio() { return DiretorioRemessa(kEmpresa); }

  static std::string Le(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  static std::vector<Rota> Rotas(const std::vector<PlugBoletoStub::Pedido>& pedidos) {
    std::vector<Rota> r;
    for (const auto& p : pedidos) r.push_back(p.rota);
    return r;
  }

  static InstrucaoAlteracao Instrucao(std::string id, std::string complemento, int64_t remessa = kRemessa) {
    InstrucaoAlteracao i;
    i.ID_INTEGRACAO_PLUGBOLETO = std::move(id);
    i.COMPLEMENTO = std::move(complemento);
    i.SEQUENCIAL_REMESSA = remessa;
    i.CODIGO_EMPRESA = kEmpresa;
    i.CODIGO_INSTRUCAO_COBRANCA = "6";
    return i;
  }

  static double Hoje() { return std::floor(text::Now()); }

  std::unique_ptr<PlugBoletoStub> stub_ = std::make_unique<PlugBoletoStub>();
  std::unique_ptr<testing::TestSession> session_;
  framework::ScopedScriptedUI ui_;
  testing::TempFolder temp_{"plugboleto_cliente"};
  const fs::path pasta_ = temp_.path();
};

// --- remittance lot ---------------------------------------------------------------

TEST_F(PlugBoletoCliente, ManualRemittanceSavesTheServicesFileAndRecordsIt) {
  std::string escolhido = (pasta_ / "escolhido.rem").string();
  ui_->AnswerFile(escolhido);
  EnviaLoteRemessa({"007", "12345", "0x1F"}, kRemessa, kEmpresa, ModoEnvio::manual);

  auto pedidos = stub_->pedidos();
  ASSERT_EQ(Rotas(pedidos), (std::vector<Rota>{Rota::Consulta, Rota::LoteRemessa}));
  EXPECT_EQ(pedidos[0].ids, "007,12345,0x1F");
  EXPECT_EQ(pedidos[1].corpo, R"(["007","12345","0x1F"])");
  for (const auto& p : pedidos) {
    EXPECT_EQ(p.cabecalhos.at("Content-Type"), "application/json");
    EXPECT_EQ(p.cabecalhos.at("cnpj-sh"), stub_->credenciais().cnpj_sh);
    EXPECT_EQ(p.cabecalhos.at("token-sh"), stub_->credenciais().token);
    EXPECT_EQ(p.cabecalhos.at("cnpj-cedente"), stub_->credenciais().cnpj_cedente);
  }

  ASSERT_EQ(ui_->file_requests.size(), 1u);
  const auto& pedido = ui_->file_requests[0];
  EXPECT_TRUE(pedido.save);
  EXPECT_EQ(pedido.file_name, "CB100301.REM");
  EXPECT_EQ(pedido.filter, "txt");
  EXPECT_EQ(pedido.default_ext, "txt");
  EXPECT_EQ(Le(escolhido), "01REMESSA\r\n9\r\n\r\n");

  LinhaRemessa r = Remessa();
  EXPECT_EQ(r.SITUACAO, "G");
  EXPECT_EQ(r.ARQUIVO, "01REMESSA\r\n9\r\n");
  EXPECT_EQ(r.MENSAGEM, "Remessa gerada");
  EXPECT_EQ(r.NOME_ARQUIVO, escolhido);
  EXPECT_EQ(r.USUARIO, testing::TestDatabase::kUser);
  EXPECT_EQ(r.DATA_ENVIO, Hoje());
  EXPECT_EQ(Diretorio(), pasta_.string());
  EXPECT_TRUE(Erros().empty());
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(PlugBoletoCliente, AutomaticRemittanceKeepsTheBodyBesideTheHostAndMarksTheBatchSent) {
  ui_->Answer(ModalResult::Ok);
  EnviaLoteRemessa({"007", "AbC-9"}, kRemessa, kEmpresa, ModoEnvio::automatico);

  EXPECT_EQ(Rotas(stub_->pedidos()), (std::vector<Rota>{Rota::Consulta, Rota::LoteRemessa}));
  fs::path arquivo = pasta_ / kArquivoRemessaAutomatica;
  EXPECT_EQ(Le(arquivo), "[\"007\",\"AbC-9\"]\r\n");
  LinhaRemessa r = Remessa();
  EXPECT_EQ(r.SITUACAO, "E");
  EXPECT_EQ(r.ARQUIVO, "[\"007\",\"AbC-9\"]\r\n");
  EXPECT_EQ(r.MENSAGEM, "Remessa Encaminhada ao Banco");
  EXPECT_EQ(r.NOME_ARQUIVO, "Remessa Automatica 900");
  EXPECT_EQ(r.DATA_ENVIO, Hoje());
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].kind, framework::MessageKind::Information);
  EXPECT_EQ(ui_->messages[0].title, "PlugBoleto Automático");
  EXPECT_EQ(ui_->messages[0].text, "Remessa Automática enviada ao PlugBoleto com sucesso!");
  EXPECT_TRUE(ui_->file_requests.empty());

  // The next sending replaces the file: only the last body remains.
  ui_->Answer(ModalResult::Ok);
  EnviaLoteRemessa({"12345"}, kRemessa, kEmpresa, ModoEnvio::automatico);
  EXPECT_EQ(Le(arquivo), "[\"12345\"]\r\n");
}

TEST_F(PlugBoletoCliente, LotNamesEveryIdWhateverTheConsultationAnswered) {
  // The service judges each boleto in the lot itself and reports the refused ones.
  stub_->Responde(Rota::Consulta, {200, R"({"_dados":[{"idintegracao":"007","situacao":"FALHA"},)"
                                        R"({"idintegracao":"12345","situacao":"rejeitado"},)"
                                        R"({"idintegracao":"0x1F","situacao":"SALVO"}]})"});
  stub_->DefineResultado(PlugBoletoStub::Resultado({}, {{"007", "boleto com falha"}}));
  EnviaLoteRemessa({"007", "12345", "0x1F", "AbC-9"}, kRemessa, kEmpresa, ModoEnvio::manual);
  EXPECT_EQ(stub_->pedidos(Rota::LoteRemessa).at(0).corpo, R"(["007","12345","0x1F","AbC-9"])");
  EXPECT_EQ(Erros(), std::vector<std::string>{"007boleto com falha"});
}

TEST_F(PlugBoletoCliente, EmptyListSendsNothing) {
  EnviaLoteRemessa({}, kRemessa, kEmpresa, ModoEnvio::manual);
  EnviaLoteBaixa({}, kRemessa, kEmpresa, ModoEnvio::automatico);
  EnviaLoteAlteracao({}, 0, ModoEnvio::manual);
  EXPECT_TRUE(stub_->pedidos().empty());
  EsperaRemessaIntocada();
}

// --- write-off lot ----------------------------------------------------------------

TEST_F(PlugBoletoCliente, ManualWriteOffFetchesTheResultByItsProtocol) {
  // The protocol comes back quoted; the quotes are not part of it.
  stub_->DefineProtocolo("PROT-77");
  stub_->Responde(Rota::LoteBaixa, {200, R"({"_dados":{"protocolo":"'PROT-77'"}})"});
  stub_->DefineResultado(PlugBoletoStub::Resultado({{"BX0001.REM", "02BAIXA\r\n", "REJEITADO", "Rejeitada pelo banco"}}));
  ui_->AnswerFile((pasta_ / "baixa.rem").string());
  EnviaLoteBaixa({"007", "12345"}, kRemessa, kEmpresa, ModoEnvio::manual);

  auto pedidos = stub_->pedidos();
  ASSERT_EQ(Rotas(pedidos), (std::vector<Rota>{Rota::Consulta, Rota::LoteBaixa, Rota::ResultadoBaixa}));
  EXPECT_EQ(pedidos[1].corpo, R"(["007","12345"])");
  EXPECT_EQ(pedidos[2].caminho, "/api/v1/boletos/baixa/lote/PROT-77");
  LinhaRemessa r = Remessa();
  EXPECT_EQ(r.SITUACAO, "E");  // REJEITADO
  EXPECT_EQ(r.ARQUIVO, "02BAIXA\r\n");
  EXPECT_EQ(r.MENSAGEM, "Rejeitada pelo banco");
  EXPECT_EQ(Le(pasta_ / "baixa.rem"), "02BAIXA\r\n\r\n");
}

TEST_F(PlugBoletoCliente, AutomaticWriteOffRecordsTheBodyWithoutFetchingAResult) {
  ui_->Answer(ModalResult::Ok);
  EnviaLoteBaixa({"0x1F"}, kRemessa, kEmpresa, ModoEnvio::automatico);
  EXPECT_EQ(Rotas(stub_->pedidos()), (std::vector<Rota>{Rota::Consulta, Rota::LoteBaixa}));
  EXPECT_EQ(Le(pasta_ / kArquivoRemessaAutomatica), "[\"0x1F\"]\r\n");
  EXPECT_EQ(Remessa().SITUACAO, "E");
  EXPECT_EQ(ui_->messages.at(0).title, "PlugBoleto Automático");
}

TEST_F(PlugBoletoCliente, ProtocolThatNeedsEncodingStaysInsideItsPathPart) {
  stub_->DefineProtocolo("../a b");
  stub_->Responde(Rota::LoteBaixa, {200, R"({"_dados":{"protocolo":"../a b"}})"});
  ui_->AnswerFile((pasta_ / "b.rem").string());
  EnviaLoteBaixa({"007"}, kRemessa, kEmpresa, ModoEnvio::manual);
  auto resultado = stub_->pedidos(Rota::ResultadoBaixa);
  ASSERT_EQ(resultado.size(), 1u);
  EXPECT_EQ(resultado[0].protocolo, "../a b");
}

// --- change lot -----------------------------------------------------------------

TEST_F(PlugBoletoCliente, ManualDueDateChangeSendsTheObjectAndUsesTheLastRowsBatch) {
  Exec("INSERT INTO KORAX_FIN.REMESSA (SEQUENCIAL_REMESSA, CODIGO_EMPRESA, CODIGO_BANCO, DATA, NUMERO_REMESSA) "
       "VALUES (901, 1, 237, SYSDATE, 91)");
  ui_->AnswerFile((pasta_ / "alt.rem").string());
  EnviaLoteAlteracao({Instrucao("007", "05/03/2025", 901), Instrucao("AbC-9", "20/04/2025")}, 0, ModoEnvio::manual);

  auto pedidos = stub_->pedidos();
  ASSERT_EQ(Rotas(pedidos), (std::vector<Rota>{Rota::LoteAlteracao, Rota::ResultadoAlteracao}));
  EXPECT_EQ(pedidos[0].corpo,
            R"({"Tipo":"0","Boletos":[{"IdIntegracao":"007","TituloDataVencimento":"05/03/2025"},)"
            R"({"IdIntegracao":"AbC-9","TituloDataVencimento":"20/04/2025"}]})");
  EXPECT_EQ(pedidos[1].protocolo, "PROT-0001");
  EXPECT_EQ(Remessa(900).SITUACAO, "G");
  EXPECT_EQ(Remessa(901).SITUACAO, "");
  EXPECT_EQ(TipoRemessa(9001), "PA");
  EXPECT_EQ(TipoRemessa(9004), "PA");
  EXPECT_EQ(TipoRemessa(9002), "PM");
}

TEST_F(PlugBoletoCliente, AutomaticValueChangeSendsBrazilianAmounts) {
  ui_->Answer(ModalResult::Ok);
  EnviaLoteAlteracao({Instrucao("12345", "1234,5")}, 1, ModoEnvio::automatico);
  auto pedidos = stub_->pedidos();
  ASSERT_EQ(Rotas(pedidos), (std::vector<Rota>{Rota::LoteAlteracao}));
  const std::string corpo = R"({"Tipo":"1","Boletos":[{"IdIntegracao":"12345","TituloValor":"1.234,50"}]})";
  EXPECT_EQ(pedidos[0].corpo, corpo);
  EXPECT_EQ(Le(pasta_ / kArquivoRemessaAutomatica), corpo + "\r\n");
  LinhaRemessa r = Remessa();
  EXPECT_EQ(r.SITUACAO, "E");
  EXPECT_EQ(r.NOME_ARQUIVO, "Remessa Automatica 900");
  EXPECT_EQ(TipoRemessa(9002), "PA");
}

TEST_F(PlugBoletoCliente, ChangeLotCarriesAccentedLettersAsAnsiBytes) {
  Exec("UPDATE KORAX_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'JOSÉ-ç' WHERE SEQUENCIAL_TITULO_RECEBER = 9004");
  ui_->Answer(ModalResult::Ok);
  EnviaLoteAlteracao({Instrucao("JOSÉ-ç", "10,00")}, 2, ModoEnvio::automatico);
  const std::string enviado = "{\"Tipo\":\"2\",\"Boletos\":[{\"IdIntegracao\":\"JOS\xC9-\xE7\",\"TituloValorAbatimento\":\"10,00\"}]}";
  EXPECT_EQ(stub_->pedidos().at(0).corpo, enviado);
  EXPECT_EQ(Le(pasta_ / kArquivoRemessaAutomatica), enviado + "\r\n");
  EXPECT_EQ(Remessa().ARQUIVO, R"({"Tipo":"2","Boletos":[{"IdIntegracao":"JOSÉ-ç","TituloValorAbatimento":"10,00"}]})" "\r\n");
  EXPECT_EQ(TipoRemessa(9004), "PA");
}

TEST_F(PlugBoletoCliente, ChangeLotRefusedByStatusWarnsAboutTheInstructionAndAbortsSilently) {
  for (Rota rota : {Rota::LoteAlteracao, Rota::ResultadoAlteracao}) {
    SCOPED_TRACE(static_cast<int>(rota));
    stub_ = std::make_unique<PlugBoletoStub>();
    Configura(*stub_);
    stub_->Responde(rota, {rota == Rota::LoteAlteracao ? 404 : 500, R"({"_mensagem":"erro"})"});
    ui_->messages.clear();
    ui_->Answer(ModalResult::Ok);
    EXPECT_THROW(EnviaLoteAlteracao({Instrucao("007", "05/03/2025")}, 0, ModoEnvio::manual), framework::SilentAbort);
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].kind, framework::MessageKind::Warning);
    EXPECT_EQ(ui_->messages[0].text,
              "Não Existe a Instrução 6 Cadastrada para o Banco Selecionado ou Existe Titulo(s) não transmitidos "
              "para o Plug Boleto");
    EXPECT_EQ(ui_->messages[0].buttons, std::vector<ModalResult>{ModalResult::Ok});
    EsperaRemessaIntocada();
    EXPECT_EQ(TipoRemessa(9001), "PA");  // set while the body was built, before the POST
  }
}

TEST_F(PlugBoletoCliente, ChangeLotWithABadComplementSendsNothingAndChangesNoTitle) {
  EXPECT_THROW(EnviaLoteAlteracao({Instrucao("007", "01/01/2025"), Instrucao("12345", "31/02/2025")}, 0,
                                  ModoEnvio::manual),
               ErroPlugBoleto);
  EXPECT_TRUE(stub_->pedidos().empty());
  EXPECT_EQ(TipoRemessa(9001), "PM");
  EXPECT_EQ(TipoRemessa(9002), "PM");
}

TEST_F(PlugBoletoCliente, InstructionRowsAreReadFromAnOpenDataset) {
  db::Query q(session_->conn(),
              "SELECT ID_INTEGRACAO_PLUGBOLETO, '05/03/2025' COMPLEMENTO, 900 SEQUENCIAL_REMESSA, CODIGO_EMPRESA, "
              "6 CODIGO_INSTRUCAO_COBRANCA FROM KORAX_FIN.TITULO_RECEBER "
              "WHERE SEQUENCIAL_TITULO_RECEBER IN (9001, 9004) ORDER BY SEQUENCIAL_TITULO_RECEBER");
  q.Open();
  auto linhas = LeInstrucoesAlteracao(q);
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0].ID_INTEGRACAO_PLUGBOLETO, "007");
  EXPECT_EQ(linhas[1].ID_INTEGRACAO_PLUGBOLETO, "AbC-9");
  EXPECT_EQ(linhas[1].COMPLEMENTO, "05/03/2025");
  EXPECT_EQ(linhas[1].SEQUENCIAL_REMESSA, 900);
  EXPECT_EQ(linhas[1].CODIGO_EMPRESA, 1);
  EXPECT_EQ(linhas[1].CODIGO_INSTRUCAO_COBRANCA, "6");
}

// --- lot results ---------------------------------------------------------------

TEST_F(PlugBoletoCliente, FailuresOnlyWriteOneErrorRowEachAndLeaveTheBatch) {
  stub_->DefineResultado(PlugBoletoStub::Resultado({}, {{"007", "Boleto não encontrado"}, {"12345", " CNPJ inválido"}}));
  EnviaLoteRemessa({"007", "12345"}, kRemessa, kEmpresa, ModoEnvio::manual);
  EXPECT_EQ(Erros(), (std::vector<std::string>{"007Boleto não encontrado", "12345 CNPJ inválido"}));
  EsperaRemessaIntocada();
  EXPECT_TRUE(ui_->file_requests.empty());
}

TEST_F(PlugBoletoCliente, FailuresBesideASuccessAreNotRecorded) {
  PlugBoletoStub::Sucesso s;
  stub_->DefineResultado(PlugBoletoStub::Resultado({s}, {{"007", "recusado"}}));
  ui_->AnswerFile((pasta_ / "r.rem").string());
  EnviaLoteRemessa({"007", "12345"}, kRemessa, kEmpresa, ModoEnvio::manual);
  EXPECT_TRUE(Erros().empty());
  EXPECT_EQ(Remessa().SITUACAO, "G");
}

TEST_F(PlugBoletoCliente, SituationOfTheSuccessGivesTheBatchLetter) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"GERADA", "G"}, {"FALHA", "F"}, {"REJEITADO", "E"}, {"EM PROCESSAMENTO", "E"}};
  for (const auto& [situacao, letra] : casos) {
    PlugBoletoStub::Sucesso s;
    s.situacao = situacao;
    stub_->DefineResultado(PlugBoletoStub::Resultado({s}));
    ui_->AnswerFile((pasta_ / "r.rem").string());
    EnviaLoteRemessa({"007"}, kRemessa, kEmpresa, ModoEnvio::manual);
    EXPECT_EQ(Remessa().SITUACAO, letra) << situacao;
  }
}

TEST_F(PlugBoletoCliente, SeveralSuccessesUpdateTheBatchInTurnAndTheLastRemains) {
  stub_->DefineResultado(PlugBoletoStub::Resultado(
      {{"A.REM", "AAA", "GERADA", "primeira"}, {"B.REM", "BBB", "FALHA", "segunda"}}));
  ui_->AnswerFile((pasta_ / "a.rem").string());
  ui_->AnswerFile((pasta_ / "b.rem").string());
  EnviaLoteRemessa({"007"}, kRemessa, kEmpresa, ModoEnvio::manual);
  ASSERT_EQ(ui_->file_requests.size(), 2u);
  EXPECT_EQ(ui_->file_requests[0].file_name, "A.REM");
  EXPECT_EQ(ui_->file_requests[1].file_name, "B.REM");
  EXPECT_EQ(ui_->file_requests[1].initial_dir, pasta_.string());  // where the first was saved
  EXPECT_EQ(Le(pasta_ / "a.rem"), "AAA\r\n");
  EXPECT_EQ(Le(pasta_ / "b.rem"), "BBB\r\n");
  LinhaRemessa r = Remessa();
  EXPECT_EQ(r.SITUACAO, "F");
  EXPECT_EQ(r.ARQUIVO, "BBB");
  EXPECT_EQ(r.MENSAGEM, "segunda");
  EXPECT_EQ(r.NOME_ARQUIVO, (pasta_ / "b.rem").string());
}

TEST_F(PlugBoletoCliente, ProposedNameWithAPathIsOfferedAsAPlainNameInTheCompanysFolder) {
  AtualizaDiretorioRemessa(kEmpresa, pasta_.string());
  for (const char* proposto : {"../../fora/CB.REM", "..\\..\\fora\\CB.REM", "/etc/CB.REM"}) {
    PlugBoletoStub::Sucesso s;
    s.arquivo = proposto;
    stub_->DefineResultado(PlugBoletoStub::Resultado({s}));
    ui_->file_requests.clear();
    ui_->AnswerFile(std::nullopt);
    EnviaLoteRemessa({"007"}, kRemessa, kEmpresa, ModoEnvio::manual);
    ASSERT_EQ(ui_->file_requests.size(), 1u);
    EXPECT_EQ(ui_->file_requests[0].file_name, "CB.REM") << proposto;
    EXPECT_EQ(ui_->file_requests[0].initial_dir, pasta_.string());
    EXPECT_EQ(Remessa().NOME_ARQUIVO, "CB.REM") << proposto;
  }
}

TEST_F(PlugBoletoCliente, CancelledSaveKeepsTheServicesResultButNotAFolder) {
  AtualizaDiretorioRemessa(kEmpresa, "/pasta/anterior");
  ui_->AnswerFile(std::nullopt);
  EnviaLoteRemessa({"007"}, kRemessa, kEmpresa, ModoEnvio::manual);
  LinhaRemessa r = Remessa();
  EXPECT_EQ(r.SITUACAO, "G");
  EXPECT_EQ(r.ARQUIVO, "01REMESSA\r\n9\r\n");
  EXPECT_EQ(r.NOME_ARQUIVO, "CB100301.REM");
  EXPECT_TRUE(r.enviada);
  EXPECT_EQ(Diretorio(), "/pasta/anterior");
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta_), fs::directory_iterator()), 0);
}

// --- failures ------------------------------------------------------------------

struct CasoFalha {
  const char* nome;
  std::function<void(PlugBoletoStub&, session::Settings&)> prepara;
  const char* trecho;       // of the message
  bool lote_enviado;        // whether the lot POST went out
};

TEST_F(PlugBoletoCliente, EveryFailureEndsWithAClearMessageAndNothingRecorded) {
  const std::vector<CasoFalha> casos = {
      {"connection refused",
       [](PlugBoletoStub&, session::Settings& s) {
         std::string url;
         { PlugBoletoStub fechado; url = fechado.url(); }
         s.Set(kSettingUrl, url);
       },
       "Não foi possível comunicar com o PlugBoleto em /api/v1/boletos", false},
      {"time-out",
       [](PlugBoletoStub& st, session::Settings& s) {
         st.Trava(Rota::Consulta);
         s.Set(kSettingTimeoutMs, "200");
       },
       "não respondeu dentro do tempo limite (200 ms)", false},
      {"status on the consultation",
       [](PlugBoletoStub& st, session::Settings&) { st.Responde(Rota::Consulta, {503, "indisponível", "text/plain"}); },
       "status HTTP 503 em /api/v1/boletos?IdIntegracao=007", false},
      {"status on the lot",
       [](PlugBoletoStub& st, session::Settings&) { st.Responde(Rota::LoteRemessa, {500, "{}"}); },
       "status HTTP 500 em /api/v1/remessas/lote", true},
      {"consultation not JSON",
       [](PlugBoletoStub& st, session::Settings&) { st.Responde(Rota::Consulta, {200, "<html>ok</html>"}); },
       "(consulta de boletos): não é um JSON válido", false},
      {"consultation without _dados",
       [](PlugBoletoStub& st, session::Settings&) { st.Responde(Rota::Consulta, {200, R"({"_status":"ok"})"}); },
       "(consulta de boletos): falta \"_dados\"", false},
      {"lot result cut short",
       [](PlugBoletoStub& st, session::Settings&) { st.DefineResultado(R"({"_dados":{"_sucesso":[{"arq)"); },
       "(resultado do lote): não é um JSON válido", true},
      {"lot result without _falha",
       [](PlugBoletoStub& st, session::Settings&) { st.DefineResultado(R"({"_dados":{"_sucesso":[]}})"); },
       "falta \"_falha\"", true},
      {"Base64 that does not decode",
       [](PlugBoletoStub& st, session::Settings&) {
         st.DefineResultado(R"({"_dados":{"_sucesso":[{"arquivo":"A.REM","remessa":"@@@","situacao":"GERADA",)"
                            R"("mensagem":""}],"_falha":[]}})");
       },
       "o arquivo \"A.REM\" em \"remessa\" não é Base64 válido", true},
      {"second success broken",
       [](PlugBoletoStub& st, session::Settings&) {
         st.DefineResultado(R"({"_dados":{"_sucesso":[{"arquivo":"A.REM","remessa":"QUFB","situacao":"GERADA"},)"
                            R"({"arquivo":"B.REM","situacao":"GERADA"}],"_falha":[]}})");
       },
       "falta \"remessa\"", true},
      {"missing token",
       [](PlugBoletoStub&, session::Settings& s) { s.Set(kSettingToken, ""); },
       "A configuração 'plugboleto_token' do PlugBoleto não foi informada.", false},
      {"malformed time-out",
       [](PlugBoletoStub&, session::Settings& s) { s.Set(kSettingTimeoutMs, "0"); },
       "'plugboleto_timeout_ms'", false},
      {"token with a line break",
       [](PlugBoletoStub&, session::Settings& s) { s.Set(kSettingToken, "abc\r\nX-Outro: 1"); },
       "'plugboleto_token' do PlugBoleto contém caracteres inválidos", false},
      {"not an HTTP address",
       [](PlugBoletoStub&, session::Settings& s) { s.Set(kSettingUrl, "ftp://127.0.0.1"); },
       "deve começar por https://", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    stub_ = std::make_unique<PlugBoletoStub>();
    Configura(*stub_);
    c.prepara(*stub_, session::Global_Library->settings);
    // No answer is queued: a save dialog here would itself fail the case.
    try {
      EnviaLoteRemessa({"007"}, kRemessa, kEmpresa, ModoEnvio::manual);
      ADD_FAILURE() << "no failure";
    } catch (const ErroPlugBoleto& e) {
      EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find(stub_->credenciais().token), std::string::npos) << e.what();
    }
    EXPECT_EQ(stub_->pedidos(Rota::LoteRemessa).size(), c.lote_enviado ? 1u : 0u);
    EsperaRemessaIntocada();
    EXPECT_TRUE(Erros().empty());
    EXPECT_TRUE(ui_->file_requests.empty());
  }
}

TEST_F(PlugBoletoCliente, WrongCredentialsAreRefusedWithoutShowingTheToken) {
  session::Global_Library->settings.Set(kSettingToken, "ffffffffffffffffffffffffffffffff");
  try {
    EnviaLoteRemessa({"007"}, kRemessa, kEmpresa, ModoEnvio::manual);
    ADD_FAILURE() << "no failure";
  } catch (const ErroProtocoloHTTP& e) {
    EXPECT_EQ(e.status(), 401);
    EXPECT_EQ(std::string(e.what()).find("ffffffff"), std::string::npos) << e.what();
  }
  EsperaRemessaIntocada();
}

TEST_F(PlugBoletoCliente, WriteOffWithoutAProtocolFetchesNothing) {
  stub_->Responde(Rota::LoteBaixa, {200, R"({"_dados":{}})"});
  EXPECT_THROW(EnviaLoteBaixa({"007"}, kRemessa, kEmpresa, ModoEnvio::manual), ErroPlugBoleto);
  EXPECT_TRUE(stub_->pedidos(Rota::ResultadoBaixa).empty());
  EsperaRemessaIntocada();
}

TEST_F(PlugBoletoCliente, AFileThatCannotBeWrittenLeavesTheBatchAsItWas) {
  ui_->AnswerFile((pasta_ / "nao_existe" / "r.rem").string());
  EXPECT_THROW(EnviaLoteRemessa({"007"}, kRemessa, kEmpresa, ModoEnvio::manual), ErroPlugBoleto);
  EsperaRemessaIntocada();
  EXPECT_EQ(Diretorio(), std::nullopt);
}

// --- settings -------------------------------------------------------------------

TEST_F(PlugBoletoCliente, SettingsLeftEmptyTakeTheirDefaults) {
  auto& s = session::Global_Library->settings;
  for (const char* nome : {kSettingUrl, kSettingTimeoutMs, kSettingConnectTimeoutMs, kSettingEsperaBaixaMs,
                           kSettingEsperaAlteracaoMs, kSettingPastaHost})
    s.Set(nome, "");
  ConfiguracaoPlugBoleto c = LeConfiguracaoPlugBoleto();
  EXPECT_EQ(c.url, kUrlHomologacao);
  EXPECT_EQ(c.timeout_ms, 60000);
  EXPECT_EQ(c.connect_timeout_ms, 15000);
  EXPECT_EQ(c.espera_baixa_ms, 2500);
  EXPECT_EQ(c.espera_alteracao_ms, 5000);
  EXPECT_EQ(LePastaHost(), PastaDoPrograma());
  EXPECT_EQ(c.token, stub_->credenciais().token);

  s.Set(kSettingUrl, " http://127.0.0.1:1/// ");
  EXPECT_EQ(LeConfiguracaoPlugBoleto().url, "http://127.0.0.1:1");
}

// An alphanumeric CNPJ travels with its letters, as the service reads it.
TEST_F(PlugBoletoCliente, TheCnpjHeadersCarryTheNormalisedInscription) {
  auto& s = session::Global_Library->settings;
  s.Set(kSettingCnpjSh, "11.222.333/0001-81");
  s.Set(kSettingCnpjCedente, "12.abc.345/01de-35");
  ConfiguracaoPlugBoleto c = LeConfiguracaoPlugBoleto();
  EXPECT_EQ(c.cnpj_sh, "11222333000181");
  EXPECT_EQ(c.cnpj_cedente, "12ABC34501DE35");
}

TEST_F(PlugBoletoCliente, PlainHttpIsTakenOnlyForThisMachine) {
  const std::pair<const char*, bool> casos[] = {
      {"https://plugboleto.example.com", true},
      {"https://10.0.0.1:8443", true},
      {"http://127.0.0.1:8080", true},
      {"http://127.1.2.3", true},
      {"http://localhost:3000/", true},
      {"http://LocalHost", true},
      {"http://[::1]:8080", true},
      {"http://plugboleto.example.com", false},
      {"http://10.0.0.1", false},
      {"http://128.0.0.1", false},
      {"http://127.0.0.1.example.com", false},
      {"http://localhost.example.com", false},
      {"http://127.0.0.1@plugboleto.example.com", false},
      {"http://[::2]", false},
      {"http://", false},
      {"ftp://127.0.0.1", false},
  };
  for (const auto& [url, aceito] : casos) {
    session::Global_Library->settings.Set(kSettingUrl, url);
    std::string m = Message([] { LeConfiguracaoPlugBoleto(); });
    if (aceito)
      EXPECT_EQ(m, "<no error>") << url;
    else
      EXPECT_NE(m.find("'plugboleto_url' do PlugBoleto deve começar por https://"), std::string::npos) << url << ": " << m;
  }
}

// --- database routines -------------------------------------------------------------

TEST_F(PlugBoletoCliente, ErrorRowsTakeTheirIdFromTheSequence) {
  GravaErroRemessa(kRemessa, "a");
  GravaErroRemessa(kRemessa, "b");
  db::Query q(session_->conn(),
              "SELECT ID_ERROS_REMESSA_PLUGBOLETO, TRUNC(DATA) DIA FROM KORAX_FIN.ERROS_REMESSA_PLUGBOLETO "
              "ORDER BY ID_ERROS_REMESSA_PLUGBOLETO");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2u);
  int64_t primeiro = q.FieldByName("ID_ERROS_REMESSA_PLUGBOLETO").AsInteger();
  q.Next();
  EXPECT_EQ(q.FieldByName("ID_ERROS_REMESSA_PLUGBOLETO").AsInteger(), primeiro + 1);
  EXPECT_EQ(Erros(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PlugBoletoCliente, UpdatingABatchThatDoesNotExistFails) {
  EXPECT_THROW(AtualizaRemessa('G', "x", "m", "n", 123456), ErroPlugBoleto);
}

}  // namespace
}  // namespace cobranca
