// Fuzzes the line handling of the return importers: the Bradesco reference and
// the factoring member (other positions, other reasons), and CNAB 240 in both
// layout indexes, against an in-memory host database with the return fixture.
// The first byte of an input picks the reader, the rest is the file. After each
// input the frame must have cancelled every half-built row: the dataset is back
// in browse mode and every posted row is complete.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "db/host_database.h"
#include "framework/user_interaction.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/bradesco.h"
#include "retorno/cnab240.h"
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

std::unique_ptr<retorno::LeitorRetorno> Leitor(uint8_t escolha) {
  retorno::TF_ArquivoRetornoDetalhe& tela = *A().tela;
  static const retorno::MembroCnab240& cnab240 = retorno::MembrosCnab240().front();
  switch (escolha % 4) {
    case 0:
      tela.codigo_banco = 237;
      return retorno::NovoLeitorBradesco(tela, *retorno::MembroBradescoPorExportacao("ex_importa_retorno_cobranca_bradesco"));
    case 1:
      tela.codigo_banco = 237;
      return retorno::NovoLeitorBradesco(tela, *retorno::MembroBradescoPorExportacao("ex_importa_retorno_cobranca_factoring_na"));
    case 2:
      tela.codigo_banco = 237;
      return retorno::NovoLeitorCnab240(tela, cnab240, 237, 0);
    default:
      tela.codigo_banco = 341;
      return retorno::NovoLeitorCnab240(tela, cnab240, 341, 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  retorno::TF_ArquivoRetornoDetalhe& tela = *A().tela;
  std::unique_ptr<retorno::LeitorRetorno> leitor = Leitor(data[0]);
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
