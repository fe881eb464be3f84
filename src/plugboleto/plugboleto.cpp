/*
 * Runs the three lot kinds against the service. Each call reads the settings afresh, builds an
 * HTTP client and posts the lot body. Then, by ModoEnvio, it either keeps the body in the host
 * folder and marks the batch sent, or reads the lot result so the user can save each file
 * produced. A remittance lot's result is the post's answer itself. Write-off and change lots get a
 * protocol back, wait the configured time and fetch the result once by that protocol. All three
 * share ProcessaRetornoLote and RegistraRemessaAutomatica.
 */
#include "plugboleto/plugboleto.h"

#include <chrono>
#include <thread>

#include "framework/user_interaction.h"
#include "plugboleto/arquivos.h"
#include "plugboleto/erro.h"

namespace cobranca::plugboleto {

namespace {

constexpr const char* kCaminhoConsulta = "/api/v1/boletos";
constexpr const char* kCaminhoRemessa = "/api/v1/remessas/lote";
constexpr const char* kCaminhoAlteracao = "/api/v1/boletos/altera/lote";
constexpr const char* kCaminhoBaixa = "/api/v1/boletos/baixa/lote";

// The service needs a moment to build a lot's result; it is fetched once, no retry.
void Espera(long ms) {
  // A zero or negative setting skips the wait; otherwise the calling thread blocks, 2500 ms by
  // default for write-offs.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void InformaEnvioAutomatico() {
  framework::MessageRequest m;
  m.kind = framework::MessageKind::Information;
  m.title = "PlugBoleto Automático";
  m.text = "Remessa Automática enviada ao PlugBoleto com sucesso!";
  m.buttons = {framework::ModalResult::Ok};
  framework::UI().ShowMessage(m);
}

std::string SemAspasSimples(std::string texto) {
  // Removes every single quote, so 'ABC' becomes ABC, before the protocol goes into the result
  // path.
  std::erase(texto, '\'');
  return texto;
}

}  // namespace

std::unique_ptr<ClienteHTTP> CriaClienteHTTP(const ConfiguracaoPlugBoleto& config) {
  return std::make_unique<ClienteHTTP>(config);
}

std::unique_ptr<ClienteHTTP> CriaClienteHTTP() { return CriaClienteHTTP(LeConfiguracaoPlugBoleto()); }

std::vector<SituacaoBoleto> ConsultaBoletos(ClienteHTTP& cliente, const std::vector<std::string>& ids) {
  return LeConsulta(cliente.Get(std::string(kCaminhoConsulta) + ConsultaIdsIntegracao(ids)));
}

void EnviaLoteRemessa(const std::vector<std::string>& ids, int64_t sequencial_remessa, int64_t codigo_empresa,
                      ModoEnvio modo) {
  // Returns before the settings are read, so an empty batch needs no configuration.
  if (ids.empty()) return;
  auto cliente = CriaClienteHTTP();
  // Its answer is discarded, but a malformed consultation answer throws here and stops the lot
  // before anything is posted.
  ConsultaBoletos(*cliente, ids);
  std::string corpo = CorpoLote(ids);
  std::string resposta = cliente->Post(kCaminhoRemessa, corpo);
  // In manual mode the post's answer already holds the lot result, with no protocol and no wait.
  if (modo == ModoEnvio::manual) {
    ProcessaRetornoLote(resposta, sequencial_remessa, codigo_empresa);
  } else {
    RegistraRemessaAutomatica(corpo, sequencial_remessa);
    InformaEnvioAutomatico();
  }
}

void EnviaLoteBaixa(const std::vector<std::string>& ids, int64_t sequencial_remessa, int64_t codigo_empresa,
                    ModoEnvio modo) {
  if (ids.empty()) return;
  // The settings are kept because espera_baixa_ms is needed after the post.
  ConfiguracaoPlugBoleto config = LeConfiguracaoPlugBoleto();
  auto cliente = CriaClienteHTTP(config);
  ConsultaBoletos(*cliente, ids);
  std::string corpo = CorpoLote(ids);
  std::string resposta = cliente->Post(kCaminhoBaixa, corpo);
  if (modo == ModoEnvio::automatico) {
    RegistraRemessaAutomatica(corpo, sequencial_remessa);
    InformaEnvioAutomatico();
    return;
  }
  // Single quotes are stripped only on this path; the change path uses the protocol as given.
  std::string protocolo = SemAspasSimples(RetProtocolo(resposta));
  Espera(config.espera_baixa_ms);
  // A protocol of 123 gives /api/v1/boletos/baixa/lote/123, fetched once after the wait.
  std::string resultado = cliente->Get(std::string(kCaminhoBaixa) + "/" + CodificaUrl(protocolo));
  ProcessaRetornoLote(resultado, sequencial_remessa, codigo_empresa);
}

void EnviaLoteAlteracao(const std::vector<InstrucaoAlteracao>& instrucoes, int tipo_alteracao, ModoEnvio modo) {
  if (instrucoes.empty()) return;
  ConfiguracaoPlugBoleto config = LeConfiguracaoPlugBoleto();
  // The batch and company come from the last row, where the body's loop ends.
  const InstrucaoAlteracao& atual = instrucoes.back();
  // Only ErroProtocoloHTTP is caught; connection, settings and answer failures reach the caller
  // unchanged.
  try {
    auto cliente = CriaClienteHTTP(config);
    // MontaJSONAlteracao marks every row's title before the post, so those updates have already
    // been issued even if the post then fails.
    std::string corpo = SubstituiEscapesUnicode(MontaJSONAlteracao(instrucoes, tipo_alteracao));
    std::string resposta = cliente->Post(kCaminhoAlteracao, corpo);
    if (modo == ModoEnvio::automatico) {
      RegistraRemessaAutomatica(corpo, atual.SEQUENCIAL_REMESSA);
      InformaEnvioAutomatico();
      return;
    }
    std::string protocolo = RetProtocolo(resposta);
    Espera(config.espera_alteracao_ms);
    std::string resultado = cliente->Get(std::string(kCaminhoAlteracao) + "/" + CodificaUrl(protocolo));
    ProcessaRetornoLote(resultado, atual.SEQUENCIAL_REMESSA, atual.CODIGO_EMPRESA);
  } catch (const ErroProtocoloHTTP&) {
    framework::MessageRequest m;
    m.kind = framework::MessageKind::Warning;
    m.text = "Não Existe a Instrução " + atual.CODIGO_INSTRUCAO_COBRANCA +
             " Cadastrada para o Banco Selecionado ou Existe Titulo(s) não transmitidos para o Plug Boleto";
    m.buttons = {framework::ModalResult::Ok};
    framework::UI().ShowMessage(m);
    // The warning stands in for the HTTP error's own message, and SilentAbort is thrown instead of
    // rethrowing it.
    throw framework::SilentAbort();
  }
}

std::vector<InstrucaoAlteracao> LeInstrucoesAlteracao(db::Query& instrucoes) {
  std::vector<InstrucaoAlteracao> linhas;
  for (instrucoes.First(); !instrucoes.Eof(); instrucoes.Next()) {
    InstrucaoAlteracao i;
    i.ID_INTEGRACAO_PLUGBOLETO = instrucoes.FieldByName("ID_INTEGRACAO_PLUGBOLETO").AsString();
    i.COMPLEMENTO = instrucoes.FieldByName("COMPLEMENTO").AsString();
    i.SEQUENCIAL_REMESSA = instrucoes.FieldByName("SEQUENCIAL_REMESSA").AsInteger();
    i.CODIGO_EMPRESA = instrucoes.FieldByName("CODIGO_EMPRESA").AsInteger();
    i.CODIGO_INSTRUCAO_COBRANCA = instrucoes.FieldByName("CODIGO_INSTRUCAO_COBRANCA").AsString();
    linhas.push_back(std::move(i));
  }
  return linhas;
}

std::string MontaJSONAlteracao(const std::vector<InstrucaoAlteracao>& instrucoes, int tipo_alteracao) {
  std::string corpo = CorpoAlteracao(instrucoes, tipo_alteracao);
  // This runs only after CorpoAlteracao has accepted every complement, so a rejected row leaves
  // every title untouched.
  for (const auto& i : instrucoes) AtualizaTipoRemessaTitulo(i.ID_INTEGRACAO_PLUGBOLETO);
  return corpo;
}

void ProcessaRetornoLote(const std::string& resposta, int64_t sequencial_remessa, int64_t codigo_empresa) {
  ResultadoLote resultado = LeResultadoLote(resposta);
  // Failures are recorded only when nothing succeeded; with at least one success element, the
  // "_falha" entries are ignored.
  if (resultado.sucesso.empty()) {
    // The error row joins id and error text with no separator: id 42 and "Erro" give "42Erro".
    for (const auto& f : resultado.falha) GravaErroRemessa(sequencial_remessa, f.idintegracao + f.erro);
    return;
  }
  // A company without a folder setting opens the dialog with an empty initial folder.
  std::string pasta = DiretorioRemessa(codigo_empresa).value_or("");
  for (const auto& s : resultado.sucesso) {
    std::string nome = NomeArquivoSimples(s.arquivo, "Remessa" + std::to_string(sequencial_remessa) + ".txt");
    framework::FileRequest pedido;
    pedido.save = true;
    pedido.initial_dir = pasta;
    pedido.file_name = nome;
    pedido.filter = "txt";
    pedido.default_ext = "txt";
    auto escolhido = framework::UI().ChooseFile(pedido);
    // An empty path from the dialog counts as cancelled, just like no path.
    bool salvo = escolhido && !escolhido->empty();
    if (salvo) {
      GravaLinhaUnica(*escolhido, s.remessa);
      nome = *escolhido;
    }
    // The row keeps the file text converted to UTF-8, while the saved file keeps the raw bytes.
    // Each success element rewrites the same batch row, so the last one wins.
    AtualizaRemessa(SituacaoDoLote(s.situacao), TextoRecebido(s.remessa), s.mensagem, nome, sequencial_remessa);
    // A cancelled dialog chose no folder: the company's stays as it was.
    if (salvo) {
      // The next success element's dialog opens in this folder.
      pasta = PastaDoCaminho(nome);
      AtualizaDiretorioRemessa(codigo_empresa, pasta);
    }
  }
}

void RegistraRemessaAutomatica(std::string_view texto, int64_t sequencial_remessa) {
  // The copy in the host folder is written first and overwrites the previous automatic lot's file.
  std::string caminho = LePastaHost() + "/" + kArquivoRemessaAutomatica;
  GravaLinhaUnica(caminho, texto);
  // The row's text gets CRLF appended; the file on disk does not.
  std::string arquivo = TextoRecebido(texto) + "\r\n";
  AtualizaRemessa(kSituacaoEnviada, arquivo, "Remessa Encaminhada ao Banco",
                  "Remessa Automatica " + std::to_string(sequencial_remessa), sequencial_remessa);
}

}  // namespace cobranca::plugboleto
