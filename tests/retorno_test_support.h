// What the return import tests share: a session on a database with the return
// fixture, a return screen on it, records built position by position, and files
// written under the test's own temporary folder or handed over through a pipe.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/user_interaction.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/importadores.h"
#include "support/fixtures.h"
#include "support/temp_folder.h"
#include "support/test_database.h"
#include "text/datetime.h"

namespace cobranca::testing {

// A date value from day, month and year.
inline double Data(int d, int m, int y) { return text::EncodeDate(y, m, d); }

// A fixed-width record, positions counted from 1 as the bank manuals count them.
class Registro400 {
 public:
  explicit Registro400(size_t tamanho = 400, std::string_view inicio = "") : texto_(tamanho, ' ') {
    Em(1, inicio);
  }
  Registro400& Em(size_t posicao, std::string_view valor) {
    texto_.replace(posicao - 1, valor.size(), valor);
    return *this;
  }
  std::string Texto() const { return texto_; }
  operator std::string() const { return texto_; }

 private:
  std::string texto_;
};

// What a bank sends back for a remittance golden: one event per detail record
// ("1" at position 1), made by `evento` from that detail and the event's
// sequence (six digits, counting from `primeira`), each line ended by CR LF.
struct RespostaRemessa {
  std::string texto;
  int eventos = 0;
};
inline RespostaRemessa RespostaDaRemessa(
    const std::string& golden, int primeira,
    const std::function<Registro400(const std::string& detalhe, const std::string& sequencia)>& evento) {
  std::ifstream in(FixturePath(golden), std::ios::binary);
  RespostaRemessa resposta;
  std::string linha;
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (linha.empty() || linha[0] != '1') continue;
    std::string seq = std::to_string(primeira + resposta.eventos++);
    seq.insert(0, 6 - seq.size(), '0');
    resposta.texto += evento(linha, seq).Texto() + "\r\n";
  }
  return resposta;
}

// Writes `conteudo` as the file `nome` of `pasta` (names stay as given: some
// tests check a bank's file-name rule); gives its path.
inline std::string GravaArquivo(const TempFolder& pasta, const std::string& nome, const std::string& conteudo) {
  std::string caminho = (pasta / nome).string();
  std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
  out << conteudo;
  if (!out.flush()) throw std::runtime_error("cannot write " + caminho);
  return caminho;
}

inline std::string Linhas(std::initializer_list<std::string> linhas) {
  std::string s;
  for (const std::string& l : linhas) s += l + "\r\n";
  return s;
}

// A pipe that already holds `conteudo` and is closed for writing, named as a
// shell's <(...) names it to a program: /dev/fd/N, readable only once. Its
// read end is inherited by the programs the test runs.
class Cano {
 public:
  explicit Cano(const std::string& conteudo) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    leitura_ = fds[0];
    // small contents only: the pipe's buffer holds them without a reader
    const bool escrito = conteudo.size() < 60000 &&
                         ::write(fds[1], conteudo.data(), conteudo.size()) == static_cast<ssize_t>(conteudo.size());
    ::close(fds[1]);
    if (!escrito) throw std::runtime_error("pipe write failed");
  }
  ~Cano() { ::close(leitura_); }
  Cano(const Cano&) = delete;
  Cano& operator=(const Cano&) = delete;

  std::string Nome() const { return "/dev/fd/" + std::to_string(leitura_); }

 private:
  int leitura_ = -1;
};

// A session on a fresh database with the return fixture and a screen for the
// Bradesco batch of account 10 (whose file names are not checked unless a test
// asks for it).
class RetornoTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    sessao_ = std::make_unique<TestSession>();
    sessao_->conn().ExecuteScript(ReadFixture("retorno_basica.sql"));
    Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 10");
    tela_ = std::make_unique<retorno::TF_ArquivoRetornoDetalhe>();
    tela_->codigo_banco = 237;
    tela_->sequencial_conta_corrente = 10;
  }
  void TearDown() override {
    tela_.reset();
    sessao_.reset();
  }

  void Sql(const std::string& script) { sessao_->conn().ExecuteScript(script); }
  // A file of the test's own folder, gone with the test.
  std::string GravaArquivo(const std::string& nome, const std::string& conteudo) {
    return testing::GravaArquivo(pasta_, nome, conteudo);
  }
  // Writes `conteudo` as the file `nome` and reads it through the importer
  // `exportacao` at layout index `indice`, as the screen's button does.
  void ImportaComo(std::string_view exportacao, const std::string& nome, const std::string& conteudo, int indice = 1) {
    tela_->nome_arquivo = GravaArquivo(nome, conteudo);
    tela_->rgLayout.item_index = indice;
    retorno::ImportaPorExportacao(exportacao, *tela_);
  }
  retorno::TF_ArquivoRetornoDetalhe& tela() { return *tela_; }
  retorno::MemDataSet& cds() { return tela_->cdsRetorno; }
  // A column of a posted row of cdsRetorno.
  db::Value Coluna(size_t linha, const char* nome) {
    return cds().Value(linha, static_cast<size_t>(cds().FindColumn(nome)));
  }

  TempFolder pasta_{"cobranca_retorno"};
  std::unique_ptr<TestSession> sessao_;
  std::unique_ptr<retorno::TF_ArquivoRetornoDetalhe> tela_;
};

// The same, with the user-interaction port scripted to answer every message with
// OK and to keep what was shown.
class RetornoImportacaoTeste : public RetornoTeste {
 protected:
  void SetUp() override {
    RetornoTeste::SetUp();
    ui_ = std::make_unique<framework::ScopedScriptedUI>();
    (*ui_)->AnswerAllMessages(framework::ModalResult::Ok);
  }
  void TearDown() override {
    ui_.reset();
    RetornoTeste::TearDown();
  }
  std::vector<framework::MessageRequest>& Mensagens() { return (*ui_)->messages; }

  std::unique_ptr<framework::ScopedScriptedUI> ui_;
};

}  // namespace cobranca::testing
