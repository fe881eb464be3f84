// Fuzzes the line handling of every registered return importer, in every
// layout it declares (Itaú's CNAB 240 positions included), against an in-memory
// host database with the return fixture. The first byte of an input picks the
// importer and layout, the rest is the file; a new importer is fuzzed as soon as
// it is registered. After each input the frame must have cancelled every
// half-built row: the dataset is back in browse mode and every posted row is
// complete.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "db/host_database.h"
#include "framework/user_interaction.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/importadores.h"
#include "retorno/moldura.h"
#include "session/global_library.h"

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

std::string Le(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Ambiente {
  db::Connection dono;
  std::unique_ptr<retorno::TF_ArquivoRetornoDetalhe> tela;

  Ambiente() {
    const std::string uri = "file:retorno_fuzz?mode=memory&cache=shared";
    dono.OpenAsOwner(uri, true);
    db::CreateHostDatabase(dono);
    dono.ExecuteScript(Le(std::string(COBRANCA_SOURCE_DIR) + "/tests/fixtures/retorno_basica.sql"));
    const char* senha = "senha-do-fuzzer";
    const char* papel = "PAPEL0FUZZER0PAPEL0FUZZER0PAP";
    db::SetUserPassword(dono, "FUZZ", senha);
    db::SetRolePassword(dono, "KORAX_USER", papel);
    session::Global_Library = std::make_unique<session::TGlobal_Library>();
    session::Global_Library->settings.Set(session::kRolePasswordSetting, papel);
    session::Global_Library->DBXConnection.params() = {uri, "FUZZ", senha, {{"DEFAULT COMPANY", "1"}}};
    session::Global_Library->DBXConnection.Open();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  retorno::TF_ArquivoRetornoDetalhe& tela = *A().tela;
  const Escolha& escolha = Escolhas()[data[0] % Escolhas().size()];
  tela.codigo_banco = escolha.banco;
  std::unique_ptr<retorno::LeitorRetorno> leitor = retorno::NovoLeitor(tela, *escolha.importador, escolha.indice);
  if (!leitor) __builtin_trap();
  std::istringstream fonte(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  retorno::LeLinhas(tela, *leitor, fonte);
  retorno::MemDataSet& ds = tela.cdsRetorno;
  if (ds.state() != retorno::MemDataSet::State::Browse) __builtin_trap();
  const int completa = ds.FindColumn("EXECUTA_RET_INSTRUCAO");
  for (size_t r = 0; r < ds.RecordCount(); ++r)
    if (ds.Value(r, static_cast<size_t>(completa)).AsInteger() != 1) __builtin_trap();
  ds.EmptyDataSet();
  tela.linhas_ignoradas.clear();
  return 0;
}
