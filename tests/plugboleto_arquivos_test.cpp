// Files of the online registration client: Base64 from the service, the names it
// proposes, files written whole, and the batch situation letters.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plugboleto/arquivos.h"
#include "plugboleto/base64.h"
#include "plugboleto/erro.h"
#include "plugboleto/registro_remessa.h"
#include "support/temp_folder.h"

namespace cobranca {
namespace {

namespace fs = std::filesystem;
using namespace plugboleto;

TEST(PlugBoletoBase64, DecodesStandardText) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"", ""},
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TWE", "Ma"},  // padding left out
      {"TQ==", "M"},
      {"TQ", "M"},
      {"TWFu\r\nTWFu\n", "ManMan"},
      {" T W F u ", "Man"},
      {"//79", "\xFF\xFE\xFD"},
      {"+/8=", "\xFB\xFF"},
      {"AA==", std::string(1, '\0')},
  };
  for (const auto& [texto, bytes] : casos) {
    auto r = DecodificaBase64(texto);
    ASSERT_TRUE(r.has_value()) << texto;
    EXPECT_EQ(*r, bytes) << texto;
  }
}

TEST(PlugBoletoBase64, RefusesTextThatDoesNotDecode) {
  for (const char* texto : {"TWF!", "T", "TWFuT", "TQ=x", "TQ===", "=TWF", "TW=u", "TWE==", "TQ=", "é", "TWFu-_"})
    EXPECT_FALSE(DecodificaBase64(texto).has_value()) << texto;
}

TEST(PlugBoletoArquivos, ProposedNamesLoseEveryPathPart) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"CB100301.REM", "CB100301.REM"},
      {"../../etc/passwd", "passwd"},
      {"..\\..\\Windows\\x.txt", "x.txt"},
      {"C:\\temp\\a.rem", "a.rem"},
      {"C:a.rem", "a.rem"},
      {"/abs/b.rem", "b.rem"},
      {"a\nb\x01.txt", "ab.txt"},
      {"  nome com espaço.txt ", "nome com espaço.txt"},
      {"..", "reserva.txt"},
      {".", "reserva.txt"},
      {"dir/", "reserva.txt"},
      {"dir/..", "reserva.txt"},
      {"", "reserva.txt"},
      {"\r\n", "reserva.txt"},
  };
  for (const auto& [proposto, esperado] : casos) EXPECT_EQ(NomeArquivoSimples(proposto, "reserva.txt"), esperado) << proposto;
}

TEST(PlugBoletoArquivos, FolderOfAPath) {
  EXPECT_EQ(PastaDoCaminho("/tmp/a/b.txt"), "/tmp/a");
  EXPECT_EQ(PastaDoCaminho("/b.txt"), "/");
  EXPECT_EQ(PastaDoCaminho("b.txt"), "");
  EXPECT_FALSE(PastaDoPrograma().empty());
}

class PlugBoletoArquivoDisco : public ::testing::Test {
 protected:

  static std::string Le(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  testing::TempFolder temp_{"plugboleto_arquivos"};
  const fs::path pasta_ = temp_.path();
};

TEST_F(PlugBoletoArquivoDisco, WritesOneLineWithCrLfReplacingTheFile) {
  std::string caminho = (pasta_ / "r.txt").string();
  GravaLinhaUnica(caminho, "primeiro conteúdo, bem mais longo");
  GravaLinhaUnica(caminho, std::string("A\r\nB\xE9", 5));
  EXPECT_EQ(Le(caminho), std::string("A\r\nB\xE9\r\n", 7));
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta_), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(PlugBoletoArquivoDisco, AFolderThatDoesNotExistFailsNamingThePath) {
  std::string caminho = (pasta_ / "nao_existe" / "r.txt").string();
  try {
    GravaLinhaUnica(caminho, "x");
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const ErroPlugBoleto& e) {
    EXPECT_NE(std::string(e.what()).find(caminho), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(caminho));
}

TEST(PlugBoletoSituacao, LotResultSituationGivesTheBatchLetter) {
  const std::vector<std::pair<std::string, char>> casos = {
      {"GERADA", 'G'}, {"FALHA", 'F'}, {"REJEITADO", 'E'}, {"REGISTRADO", 'E'}, {"", 'E'}, {"gerada", 'E'}};
  for (const auto& [situacao, letra] : casos) EXPECT_EQ(SituacaoDoLote(situacao), letra) << situacao;
  EXPECT_EQ(DescricaoSituacao('G'), "Gerada");
  EXPECT_EQ(DescricaoSituacao('E'), "Enviada");
  EXPECT_EQ(DescricaoSituacao('F'), "Falha");
  EXPECT_EQ(DescricaoSituacao('X'), "");
}

}  // namespace
}  // namespace cobranca
