// Fuzzes the line handling of every registered return importer, in every
// layout it declares (Itaú's CNAB 240 positions included), against the tests'
// stand-in host database with the return fixture. The first byte of an input
// picks the importer and layout, the rest is the file; a new importer is fuzzed
// as soon as it is registered. After each input the frame must have cancelled
// every half-built row: the dataset is back in browse mode and every posted row
// is complete. The same bytes then go through the file inspector, recognised
// among every layout and read by the chosen importer's tables: any bytes give a
// report of every record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/user_interaction.h"
#include "library/field_reader.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/importadores.h"
#include "retorno/moldura.h"
#include "support/fixtures.h"
#include "support/test_database.h"

namespace {

using namespace cobranca;

// Answers every message without keeping it.
class Silencio : public framework::UserInteraction {
 public:
  framework::ModalResult ShowMessage(const framework::MessageRequest& r) override {
    return r.buttons.empty() ? framework::ModalResult::Ok : r.buttons.front();
  }
  std::optional<std::string> ChooseFile(const framework::FileRequest&) override { return std::nullopt; }
  void OpenDocument(const std::string&) override {}
  void Progress(int, int, const std::string&) override {}
};

struct Ambiente {
  testing::TestSession sessao;
  std::unique_ptr<retorno::TF_ArquivoRetornoDetalhe> tela;

  Ambiente() {
    sessao.conn().ExecuteScript(testing::ReadFixture("retorno_basica.sql"));
    framework::SetUI(std::make_unique<Silencio>());
    tela = std::make_unique<retorno::TF_ArquivoRetornoDetalhe>();
    tela->sequencial_conta_corrente = 10;
  }
};

Ambiente& A() {
  static Ambiente ambiente;
  return ambiente;
}

// Every layout of every importer, with the bank it is read for.
struct Escolha {
  const retorno::Importador* importador;
  int indice;
  double banco;
};

const std::vector<Escolha>& Escolhas() {
  static const std::vector<Escolha> escolhas = [] {
    std::vector<Escolha> todas;
    for (const retorno::Importador& i : retorno::Importadores())
      for (const retorno::LeituraDoIndice& l : i.leituras) todas.push_back({&i, l.indices.front(), l.banco.value_or(237)});
    return todas;
  }();
  return escolhas;
}

void Inspeciona(std::string_view bytes, const library::PositionTables* tabelas) {
  const library::FileInspection inspecao(bytes, library::AllPositionTables(), tabelas);
  for (size_t i = 0; i < inspecao.size(); ++i) inspecao.Read(i);
}

}  // namespace

// With RETORNO_FUZZ_ESCOLHAS set, lists the choices, one a line (the selector
// byte, the importer, its layout index and bank), and ends: scripts/fuzz seeds
// every choice from it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::getenv("RETORNO_FUZZ_ESCOLHAS")) return 0;
  for (size_t i = 0; i < Escolhas().size(); ++i) {
    const Escolha& e = Escolhas()[i];
    std::printf("%zu %s %d %.0f\n", i, e.importador->exportacao.c_str(), e.indice, e.banco);
  }
  std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  retorno::TF_ArquivoRetornoDetalhe& tela = *A().tela;
  const Escolha& escolha = Escolhas()[data[0] % Escolhas().size()];
  tela.codigo_banco = escolha.banco;
  std::unique_ptr<retorno::LeitorRetorno> leitor = retorno::NovoLeitor(tela, *escolha.importador, escolha.indice);
  if (!leitor) __builtin_trap();
  const std::string arquivo(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::istringstream fonte(arquivo);
  // the first pass of the readers that read the whole file before its events
  if (retorno::PreparaLeitor(tela, *leitor, fonte)) retorno::LeLinhas(tela, *leitor, fonte);
  retorno::MemDataSet& ds = tela.cdsRetorno;
  if (ds.state() != retorno::MemDataSet::State::Browse) __builtin_trap();
  const int completa = ds.FindColumn("EXECUTA_RET_INSTRUCAO");
  for (size_t r = 0; r < ds.RecordCount(); ++r)
    if (ds.Value(r, static_cast<size_t>(completa)).AsInteger() != 1) __builtin_trap();
  ds.EmptyDataSet();
  tela.linhas_ignoradas.clear();

  Inspeciona(arquivo, nullptr);
  Inspeciona(arquivo, library::FindPositionTables(escolha.importador->exportacao));
  return 0;
}
