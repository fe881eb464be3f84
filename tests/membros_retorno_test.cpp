// Every return importer of the member table (tests/fixtures/membros_retorno.tsv)
// called through the plug-in as the host calls it: a file name the bank does
// not register shows the file-name message with the member's subject, layout
// index 0 shows the layout message with its subject (or reads CNAB 240 where the
// row says so), and every index the row reads imports a small file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "db/value.h"
#include "library/export_table.h"
#include "membros_plugin.h"
#include "support/temp_folder.h"

namespace cobranca {
namespace {

using testing::Box;
using testing::MemberPlugin;

// The screen's bank for the members that take the batch's.
constexpr double kBancoDaTela = 341;
// An account that is not registered: its files must match a registered prefix
// and extension, so any name that matches none is refused.
constexpr double kContaSemCadastro = 999999;
const char* const kAdvertencia = ".:: Advertência ::.";

// Notices a member gives for a layout index it does not read, beyond the table.
const std::map<std::pair<std::string, int>, std::string> kAvisosProprios = {
    {{"ex_importa_retorno_cobranca_itau_jan00", 2}, "Layout \"CNAB444\" não disponível para o Itaú."},
};

// A subject as the table gives it: the quoted text; nullopt for "not given
// (the box is shown)", where any subject will do; "" for "—" (none).
std::optional<std::string> Assunto(const std::string& celula) {
  if (celula.rfind("not given", 0) == 0) return std::nullopt;
  if (celula == "—") return "";
  std::smatch m;
  if (std::regex_match(celula, m, std::regex(R"#("o Banco " \+ the bank code in general number format)#")))
    return "o Banco " + db::FormatDouble(kBancoDaTela);
  if (std::regex_search(celula, m, std::regex(R"#(^"([^"]*)")#"))) return m[1].str();
  ADD_FAILURE() << "a subject the test cannot read: " << celula;
  return "";
}

std::string Exportacao(const std::string& sufixo) {
  std::smatch m;
  if (std::regex_search(sufixo, m, std::regex(R"(\(export `(\w+)`\))"))) return m[1];
  return "ex_importa_retorno_cobranca_" + sufixo;
}

// A warning box whose text is `antes`, a subject the table leaves open, and `depois`.
void ExpectAnySubject(const std::string& mostrado, const std::string& antes, const std::string& depois) {
  std::string inicio = Box("warning", kAdvertencia, antes);
  inicio.pop_back();
  const std::string fim = testing::Lines(depois);
  EXPECT_TRUE(mostrado.size() > inicio.size() + fim.size() && mostrado.starts_with(inicio) && mostrado.ends_with(fim))
      << mostrado;
}

// The host's export table lists fibrav4 under two ordinals for one routine; a
// shared object exports a name once, so its row counts both entries.
TEST(MembrosExportTable, Fibrav4StandsTwiceForOneRoutine) {
  int nomes = 0, entradas = 0;
  for (const library::LayoutExport& e : library::LayoutExports()) {
    if (e.kind != library::ExportKind::Importer) {
      EXPECT_EQ(e.entries, 1) << e.name;
      continue;
    }
    ++nomes;
    entradas += e.entries;
    EXPECT_EQ(e.entries, e.name == "ex_importa_retorno_cobranca_fibrav4" ? 2 : 1) << e.name;
  }
  EXPECT_EQ(entradas - nomes, 1);
}

class MembrosRetorno : public MemberPlugin {
 protected:
  struct Importado {
    std::string mostrado;
    std::string erro;
    size_t linhas = 0;
  };

  // The importer called by its exact name on a return screen of the plug-in
  // for the file, bank, account and layout index.
  Importado Importa(const std::string& exportacao, const std::string& arquivo, double conta, int indice) {
    auto abrir = Export<void* (*)(const char*, double, double, int)>("cobranca_retorno_contexto_abrir");
    auto resultado = Export<const char* (*)(void*)>("cobranca_retorno_contexto_resultado");
    auto fechar = Export<void (*)(void*)>("cobranca_retorno_contexto_fechar");
    auto importador = Export<void (*)(void*)>(exportacao);
    Importado r;
    r.mostrado = testing::Shown([&] {
      void* tela = abrir(arquivo.c_str(), kBancoDaTela, conta, indice);
      EXPECT_EQ(LastError(), "");
      importador(&tela);
      r.erro = LastError();
      const char* json = resultado(tela);
      EXPECT_NE(json, nullptr) << LastError();
      if (json) r.linhas = nlohmann::json::parse(json).at("linhas").size();
      fechar(tela);
    });
    return r;
  }

  // A fixture copied under a name of our own.
  std::string Copia(const std::string& fixture, const std::string& nome) {
    const std::filesystem::path p = temp_.path() / nome;
    std::filesystem::copy_file(testing::FixturePath(fixture), p, std::filesystem::copy_options::overwrite_existing);
    return p.string();
  }

  testing::TempFolder temp_{"cobranca_membros_retorno"};
};

TEST_F(MembrosRetorno, EveryImporterAnswersItsFileNameAndLayoutIndexesAsItsRowSays) {
  const auto tabela = testing::ReadTable("membros_retorno.tsv");
  EXPECT_EQ(tabela.size(), 51u);
  const std::string cnab400 = Copia("membros_retorno.ret", "membros.ret");
  const std::string cnab240 = Copia("retorno_demo_cnab240.ret", "membros240.ret");
  const std::string fora_do_padrao = Copia("membros_retorno.ret", "zz_membros.xyz");
  int entradas = 0;
  for (const auto& linha : tabela) {
    ASSERT_EQ(linha.size(), 8u);
    const std::string exportacao = Exportacao(linha[0]);
    SCOPED_TRACE(exportacao);
    const library::LayoutExport* entrada = library::FindLayoutExport(exportacao);
    if (!entrada || entrada->kind != library::ExportKind::Importer || !Export<void (*)(void*)>(exportacao)) {
      ADD_FAILURE() << "no return importer is exported under this name";
      continue;
    }
    entradas += entrada->entries;
    std::set<int> lidos;
    for (char c : linha[2])
      if (c >= '0' && c <= '9') lidos.insert(c - '0');

    // the file name: the member's subject, kobold's own advice
    const std::optional<std::string> assunto_arquivo = Assunto(linha[4]);
    const Importado nome = Importa(exportacao, fora_do_padrao, kContaSemCadastro, 1);
    const std::string cadastro = exportacao.ends_with("_kobold") ? "no Banco ou na Conta" : "no Banco";
    if (assunto_arquivo) {
      EXPECT_EQ(nome.mostrado, Box("warning", kAdvertencia,
                                   "Nome do arquivo fora do padrão para " + *assunto_arquivo +
                                       ".\rVerifique os prefixos e extensões de retorno, cadastrados " + cadastro + "."));
    } else {
      ExpectAnySubject(nome.mostrado, "Nome do arquivo fora do padrão para ",
                       ".\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.");
    }
    EXPECT_NE(nome.erro.find("Operation aborted"), std::string::npos) << nome.erro;
    EXPECT_EQ(nome.linhas, 0u);

    // every layout index of the screen, on a batch that checks no file name
    for (int indice : {0, 1, 2, 3}) {
      SCOPED_TRACE("layout index " + std::to_string(indice));
      const bool so_cnab240 = linha[7].starts_with("FEBRABAN CNAB 240");
      const Importado r = Importa(exportacao, indice == 0 || so_cnab240 ? cnab240 : cnab400, 0, indice);
      EXPECT_EQ(r.erro, "");
      if (lidos.count(indice)) {
        EXPECT_GT(r.linhas, 0u) << r.mostrado;
        continue;
      }
      EXPECT_EQ(r.linhas, 0u);
      if (indice == 0) {
        const std::optional<std::string> assunto_layout = Assunto(linha[5]);
        if (assunto_layout)
          EXPECT_EQ(r.mostrado, Box("warning", kAdvertencia, "Layout \"CNAB240\" não disponível para " + *assunto_layout));
        else
          ExpectAnySubject(r.mostrado, "Layout \"CNAB240\" não disponível para ", "");
        continue;
      }
      auto aviso = kAvisosProprios.find({exportacao, indice});
      EXPECT_EQ(r.mostrado, aviso == kAvisosProprios.end() ? "" : Box("warning", kAdvertencia, aviso->second));
    }
  }
  // fibrav4 stands twice in the export table, for one routine
  EXPECT_EQ(entradas, 52);
}

}  // namespace
}  // namespace cobranca
