// Every layout generator of the member table (tests/fixtures/membros_remessa.tsv)
// called through the plug-in as the host calls it, on the member's demo batch:
// each index the row accepts writes a file whose header carries the row's bank
// field, each other index shows the member's refusal and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "db/query.h"
#include "db/value.h"
#include "layouts/catalog.h"
#include "layouts/contexto_lote.h"
#include "layouts_generation.h"
#include "library/export_table.h"
#include "membros_plugin.h"

namespace cobranca {
namespace {

using testing::At;
using testing::MemberPlugin;
using testing::ReadBytes;
using testing::SplitRecords;

// The layout indexes of the screen: 0 CNAB240 Febraban, 1 CNAB 400, 2 CNAB 444,
// 3 CNAB240 Autbank.
constexpr int kIndices[] = {0, 1, 2, 3};

// Refusals a member has of its own beyond the frame's two.
const std::map<std::pair<std::string, int>, std::string> kRecusasProprias = {
    {{"ex_gera_remessa_cobranca_voiter", 2}, "Layout \"CNAB444\" não disponível para o Banco Voiter."},
};

// Layouts that walk a query of their own, which the generation driver opens
// only for some layout indexes (Q_ArquivoItau: bank 341 with index 0); at any
// other index the export has no rows to walk and fails without a file.
const std::map<std::string, std::set<int>> kConsultaPropria = {
    {"ex_gera_remessa_cobranca_itau", {0}},
};

// The batch a member's demo account writes, with its bank and first row.
struct Lote {
  double remessa = 0;
  double banco = 0;
};

// "1, 2", "0, 1" or "any (no guard)".
std::set<int> Aceitos(const std::string& celula) {
  if (celula.rfind("any", 0) == 0) return {std::begin(kIndices), std::end(kIndices)};
  std::set<int> aceitos;
  std::istringstream in(celula);
  for (std::string n; std::getline(in, n, ',');) aceitos.insert(std::stoi(n));
  return aceitos;
}

// The header bank field a row describes, in the table's own words, worked out
// on the batch: the field's first position and the characters it may hold
// (several when the row names alternatives); none for a CNAB 240 file header.
struct CampoBanco {
  int inicio = 77;
  std::vector<std::string> possiveis{""};
  bool cabecalho_cnab240 = false;
  bool so_cnab400 = false;  // CNAB 240 for index 0
};

class CampoDaTabela {
 public:
  CampoDaTabela(layouts::ContextoLote& lote, double banco) : lote_(lote), banco_(banco) {}

  CampoBanco Le(std::string celula) {
    CampoBanco campo;
    if (celula == "(CNAB 240 file header)") {
      campo.cabecalho_cnab240 = true;
      return campo;
    }
    std::smatch m;
    if (std::regex_search(celula, m, std::regex(R"( ?\((\d+)-(\d+)\)$)"))) {
      campo.inicio = std::stoi(m[1]);
      celula = m.prefix();
      if (celula == "blank") celula = "blank(" + std::to_string(std::stoi(m[2]) - campo.inicio + 1) + ")";
    }
    if (std::regex_search(celula, m, std::regex(R"( \(CNAB 400\)$)"))) {
      campo.so_cnab400 = true;
      celula = m.prefix();
    }
    for (const std::string& peca : Pecas(celula)) {
      std::vector<std::string> seguintes;
      for (const std::string& antes : campo.possiveis)
        for (const std::string& valor : Peca(peca)) seguintes.push_back(antes + valor);
      campo.possiveis = std::move(seguintes);
    }
    return campo;
  }

 private:
  // The pieces joined by ", ": each starts with a quote, a picture or "blank".
  static std::vector<std::string> Pecas(const std::string& celula) {
    std::vector<std::string> pecas;
    const std::regex inicio(R"(^(\"|[ASNZ]\(|blank))");
    size_t de = 0;
    for (size_t i = 0; i + 2 <= celula.size(); ++i) {
      if (celula.compare(i, 2, ", ") != 0 || !std::regex_search(celula.substr(i + 2), inicio)) continue;
      pecas.push_back(celula.substr(de, i - de));
      de = i + 2;
    }
    pecas.push_back(celula.substr(de));
    return pecas;
  }

  std::vector<std::string> Peca(const std::string& peca) {
    std::smatch m;
    if (std::regex_match(peca, m, std::regex(R"#("([^"]*)")#"))) return {m[1]};
    if (std::regex_match(peca, m, std::regex(R"(blank\((\d+)\))"))) return {std::string(std::stoul(m[1]), ' ')};
    if (!std::regex_match(peca, m, std::regex(R"(([ASNZ])\((\d+)\) of (.*))"))) {
      ADD_FAILURE() << "a piece the test cannot read: " << peca;
      return {};
    }
    const char picture = m[1].str()[0];
    const size_t largura = std::stoul(m[2]);
    std::vector<std::string> valores;
    for (std::string v : Fontes(m[3])) {
      if (picture == 'A' || picture == 'S') v.resize(std::max(v.size(), largura), ' ');
      else v.insert(0, largura > v.size() ? largura - v.size() : 0, '0');
      if (picture == 'A' || picture == 'N') v.resize(largura);
      valores.push_back(v);
    }
    return valores;
  }

  // `A` or `B`: either; `A`, else of `B`, else "c": the first not empty.
  std::vector<std::string> Fontes(const std::string& fonte) {
    if (fonte == "the configured bank code") return {db::FormatDouble(banco_)};
    std::smatch m;
    if (std::regex_match(fonte, m, std::regex(R"(`(\w+)` or `(\w+)`)"))) return {Coluna(m[1]), Coluna(m[2])};
    std::string primeiro;
    std::string resto = fonte;
    const std::regex alternativa(R"#(^(?:`(\w+)`|"([^"]*)")(?:, else of |, else )?)#");
    while (!resto.empty() && std::regex_search(resto, m, alternativa)) {
      const std::string v = m[1].matched ? Coluna(m[1]) : m[2].str();
      if (primeiro.empty()) primeiro = v;
      resto = m.suffix();
    }
    if (!resto.empty()) ADD_FAILURE() << "a source the test cannot read: " << fonte;
    return {primeiro};
  }

  std::string Coluna(const std::string& nome) {
    db::Query& rows = lote_.form().qryRemessaCNAB400;
    if (rows.Eof()) return "";
    std::string v = rows.FieldByName(nome).AsString();
    v.erase(v.find_last_not_of(' ') + 1);
    v.erase(0, v.find_first_not_of(' '));
    return v;
  }

  layouts::ContextoLote& lote_;
  double banco_;
};

class MembrosRemessa : public MemberPlugin {
 protected:
  // The first demo batch of every export that the bank configuration names
  // and that has rows.
  std::map<std::string, Lote> LotesDemo() {
    std::map<std::string, Lote> lotes;
    db::Query q(conn_, "SELECT SEQUENCIAL_REMESSA, CODIGO_BANCO FROM KORAX_FIN.REMESSA ORDER BY SEQUENCIAL_REMESSA");
    for (q.Open(); !q.Eof(); q.Next()) {
      Lote lote{q.FieldByName("SEQUENCIAL_REMESSA").AsFloat(), q.FieldByName("CODIGO_BANCO").AsFloat()};
      layouts::ContextoLote contexto(conn_, lote.remessa, 1, "");
      if (!contexto.form().qryRemessaCNAB400.Eof()) lotes.emplace(contexto.ExportConfigurado(), lote);
    }
    return lotes;
  }

  struct Gerado {
    std::string mostrado;  // the messages shown
    long registros = 0;    // the records the export says it wrote
    bool arquivo = false;  // whether the file exists
    std::vector<std::string> records;
  };

  // The export called by its exact name with the batch's generation context.
  Gerado Gera(const std::string& exportacao, double remessa, int indice, bool falha = false) {
    const std::filesystem::path arquivo = temp_.path() / (exportacao + "_" + std::to_string(indice) + ".rem");
    auto abrir = Export<void* (*)(double, int, const char*)>("cobranca_remessa_contexto_abrir");
    auto registros = Export<long (*)(void*)>("cobranca_remessa_contexto_registros");
    auto fechar = Export<void (*)(void*)>("cobranca_remessa_contexto_fechar");
    auto gerador = Export<void (*)(void*)>(exportacao);
    Gerado g;
    g.mostrado = testing::Shown([&] {
      void* contexto = abrir(remessa, indice, arquivo.c_str());
      EXPECT_EQ(LastError(), "");
      gerador(contexto);
      if (falha) EXPECT_NE(LastError().find("not open"), std::string::npos) << LastError();
      else EXPECT_EQ(LastError(), "");
      g.registros = registros(contexto);
      fechar(contexto);
    });
    g.arquivo = std::filesystem::exists(arquivo);
    if (g.arquivo) g.records = SplitRecords(ReadBytes(arquivo.string()));
    return g;
  }

  testing::TempFolder temp_{"cobranca_membros_remessa"};
};

TEST_F(MembrosRemessa, EveryExportAnswersEachLayoutIndexAsItsRowSays) {
  const auto tabela = testing::ReadTable("membros_remessa.tsv");
  EXPECT_EQ(tabela.size(), 72u);
  const std::map<std::string, Lote> lotes = LotesDemo();
  for (const auto& linha : tabela) {
    ASSERT_EQ(linha.size(), 5u);
    const std::string& exportacao = linha[0];
    SCOPED_TRACE(exportacao);
    const library::LayoutExport* entrada = library::FindLayoutExport(exportacao);
    const layouts::Layout* layout = layouts::FindLayout(exportacao);
    if (!entrada || entrada->kind != library::ExportKind::Generator || !layout ||
        !Export<void (*)(void*)>(exportacao)) {
      ADD_FAILURE() << "no layout generator is exported under this name";
      continue;
    }
    auto lote = lotes.find(exportacao);
    if (lote == lotes.end()) {
      ADD_FAILURE() << "no demo batch of an account that names the export";
      continue;
    }
    const std::set<int> aceitos = Aceitos(linha[1]);
    for (int indice : kIndices) {
      SCOPED_TRACE("layout index " + std::to_string(indice));
      auto propria = kConsultaPropria.find(exportacao);
      if (propria != kConsultaPropria.end() && !propria->second.count(indice)) {
        const Gerado g = Gera(exportacao, lote->second.remessa, indice, true);
        EXPECT_EQ(g.mostrado, "");
        EXPECT_FALSE(g.arquivo);
        continue;
      }
      const Gerado g = Gera(exportacao, lote->second.remessa, indice);
      if (!aceitos.count(indice)) {
        // the frame's: the CNAB 240 text for index 0 when the member has one
        const layouts::Guard& guarda = layout->guard();
        auto recusa_propria = kRecusasProprias.find({exportacao, indice});
        const std::string recusa = recusa_propria != kRecusasProprias.end()       ? recusa_propria->second
                                   : indice == 0 && !guarda.cnab240_refusal.empty() ? guarda.cnab240_refusal
                                                                                    : guarda.general_refusal;
        EXPECT_EQ(g.mostrado, testing::Box("error", ".:: Erro ::.", recusa));
        EXPECT_FALSE(g.arquivo);
        EXPECT_EQ(g.registros, 0);
        continue;
      }
      EXPECT_EQ(g.mostrado, "");
      ASSERT_TRUE(g.arquivo);
      ASSERT_FALSE(g.records.empty());
      EXPECT_EQ(g.registros, static_cast<long>(g.records.size()));
      const std::string& header = g.records.front();
      layouts::ContextoLote primeira(conn_, lote->second.remessa, indice, "");
      const CampoBanco campo = CampoDaTabela(primeira, lote->second.banco).Le(linha[2]);
      if (campo.cabecalho_cnab240 || (campo.so_cnab400 && indice == 0)) {
        // a CNAB 240 file header: lot 0000, record type 0
        EXPECT_EQ(header.size(), 240u);
        EXPECT_EQ(At(header, 4, 8), "00000");
        continue;
      }
      const std::string escrito = At(header, campo.inicio, campo.inicio + static_cast<int>(campo.possiveis[0].size()) - 1);
      EXPECT_TRUE(std::count(campo.possiveis.begin(), campo.possiveis.end(), escrito))
          << "header " << campo.inicio << "-" << campo.inicio + campo.possiveis[0].size() - 1 << " holds \""
          << escrito << "\", the table says \"" << linha[2] << "\": \"" << campo.possiveis[0] << "\"";
    }
  }
}

}  // namespace
}  // namespace cobranca
