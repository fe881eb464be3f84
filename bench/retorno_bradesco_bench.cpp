// Importing a 100k-line Bradesco return against a database of 100k titles, every
// lookup done: the title by its seu-número key, the account, the completion
// query with the account configuration, the occurrence's instruction and the
// liquidation test. Once with the statement cache, once without it. Then what
// such an import holds in memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/fixtures.h"
#include "support/test_database.h"
#include "db/host_database.h"
#include "framework/user_interaction.h"
#include "retorno/importadores.h"
#include "session/global_library.h"

#ifndef COBRANCA_BENCH_ROWS
#define COBRANCA_BENCH_ROWS 100000
#endif

namespace {

using namespace cobranca;

constexpr int kLinhas = COBRANCA_BENCH_ROWS;
constexpr const char* kBradesco = "ex_importa_retorno_cobranca_bradesco";

using testing::ReadFixture;

std::string Campo(std::string s, size_t largura, char enche = '0') {
  return s.size() >= largura ? s.substr(s.size() - largura) : std::string(largura - s.size(), enche) + s;
}

// Title 10000 + i in account 10, paid (06) or confirmed (02) on alternate lines;
// without the keys of the seu-número field, titles no lookup finds.
std::string Arquivo(int linhas = kLinhas, bool desconhecidos = false) {
  const std::string caminho =
      desconhecidos ? "/tmp/retorno_bradesco_bench_desconhecidos.ret" : "/tmp/retorno_bradesco_bench.ret";
  std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
  std::string cabecalho(400, ' ');
  cabecalho.replace(0, 19, "02RETORNO01COBRANCA");
  cabecalho.replace(379, 6, "171226");
  out << cabecalho << "\r\n";
  for (int i = 1; i <= linhas; ++i) {
    std::string r(400, ' ');
    auto em = [&](size_t posicao, const std::string& v) { r.replace(posicao - 1, v.size(), v); };
    em(1, "1");
    em(21, "00090338100123455");
    const int titulo = desconhecidos ? 900000 + i : 10000 + i;
    em(38, desconhecidos ? std::string(25, '0') : Campo("10", 10) + Campo(std::to_string(titulo), 15));
    em(71, Campo(std::to_string(titulo), 11) + "0");
    em(109, i % 2 ? "06" : "02");
    em(111, "161226");
    em(176, Campo("195", 13));
    em(189, Campo("0", 13));
    em(254, Campo(i % 2 ? std::to_string(10000 + i % 5000) : "0", 13));
    em(296, "171226");
    em(319, i % 2 ? "" : "00");
    em(395, Campo(std::to_string(i + 1), 6));
    out << r << "\r\n";
  }
  return caminho;
}

class Silencio : public framework::UserInteraction {
 public:
  framework::ModalResult ShowMessage(const framework::MessageRequest&) override { return framework::ModalResult::Ok; }
  std::optional<std::string> ChooseFile(const framework::FileRequest&) override { return std::nullopt; }
  void OpenDocument(const std::string&) override {}
  void Progress(int, int, const std::string&) override {}
};

// The session on an in-memory database: the return fixture and 100k titles.
db::Connection& Dono() {
  static testing::TestSession sessao;
  static bool pronto = [] {
    db::Connection& dono = sessao.database().owner();
    dono.ExecuteScript(ReadFixture("retorno_basica.sql"));
    dono.ExecuteScript("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 0");
    dono.ExecuteScript(
        "INSERT INTO KORAX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
        "ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, NUMERO_TITULO_BANCO, DATA_VENCIMENTO, VALOR, "
        "DESCONTO, DATA_DESCONTO) "
        "WITH RECURSIVE N(I) AS (SELECT 1 FROM DUAL UNION ALL SELECT I + 1 FROM N WHERE I < " +
        std::to_string(kLinhas) +
        ") SELECT 10000 + I, 1, 'NF' || I, 1, 237, 10, LPAD(10000 + I, 11, '0'), "
        "TO_DATE('20/12/2026', 'DD/MM/YYYY') + MOD(I, 30), 100 + MOD(I, 5000), MOD(I, 2) * 5, "
        "TO_DATE('15/12/2026', 'DD/MM/YYYY') FROM N");
    framework::SetUI(std::make_unique<Silencio>());
    return true;
  }();
  (void)pronto;
  return sessao.database().owner();
}

void ImportaRetornoBradesco(benchmark::State& state) {
  Dono();
  static const std::string arquivo = Arquivo();
  db::Connection& conn = session::Session();
  conn.set_statement_cache(state.range(0) != 0);
  retorno::TF_ArquivoRetornoDetalhe tela(conn);
  tela.nome_arquivo = arquivo;
  tela.codigo_banco = 237;
  tela.sequencial_conta_corrente = 10;
  size_t linhas = 0, vinculadas = 0;
  for (auto _ : state) {
    tela.cdsRetorno.EmptyDataSet();
    retorno::ImportaPorExportacao(kBradesco, tela);
    linhas += tela.cdsRetorno.RecordCount();
    for (size_t r = 0; r < tela.cdsRetorno.RecordCount(); ++r)
      vinculadas += tela.cdsRetorno.Value(r, static_cast<size_t>(tela.cdsRetorno.FindColumn("SEQUENCIAL_TITULO_RECEBER")))
                        .AsFloat() > 0;
  }
  conn.set_statement_cache(true);
  if (vinculadas != linhas || !tela.linhas_ignoradas.empty()) state.SkipWithError("a line was not tied to its title");
  state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(linhas), benchmark::Counter::kIsRate);
}
BENCHMARK(ImportaRetornoBradesco)->ArgName("statement_cache")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

// The price of a line whose title is found by no attempt: every title of the bank
// is read for the digits and for the printed number.
void ImportaTitulosDesconhecidos(benchmark::State& state) {
  Dono();
  static const std::string arquivo = Arquivo(20, true);
  retorno::TF_ArquivoRetornoDetalhe tela(session::Session());
  tela.nome_arquivo = arquivo;
  tela.codigo_banco = 237;
  tela.sequencial_conta_corrente = 10;
  size_t linhas = 0;
  for (auto _ : state) {
    tela.cdsRetorno.EmptyDataSet();
    retorno::ImportaPorExportacao(kBradesco, tela);
    linhas += tela.cdsRetorno.RecordCount();
  }
  state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(linhas), benchmark::Counter::kIsRate);
}
BENCHMARK(ImportaTitulosDesconhecidos)->Unit(benchmark::kSecond)->Iterations(1);

// A "Name:   1234 kB" line of /proc/self/status, in bytes.
double StatusDoProcesso(const std::string& nome) {
  std::ifstream in("/proc/self/status");
  for (std::string linha; std::getline(in, linha);)
    if (linha.rfind(nome + ":", 0) == 0) return std::stod(linha.substr(nome.size() + 1)) * 1024;
  return 0;
}

// Bytes the program holds on the heap, mapped blocks included.
double HeapEmUso() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

// The memory of a 100k-line import: the heap bytes each row of cdsRetorno keeps,
// and how far the import raises the process's peak resident memory (per 100k
// lines, whatever COBRANCA_BENCH_ROWS is).
void MemoriaImportacaoBradesco(benchmark::State& state) {
  Dono();
  static const std::string arquivo = Arquivo();
  double por_linha = 0, pico = 0;
  size_t linhas = 0;
  for (auto _ : state) {
    retorno::TF_ArquivoRetornoDetalhe tela(session::Session());
    tela.nome_arquivo = arquivo;
    tela.codigo_banco = 237;
    tela.sequencial_conta_corrente = 10;
    const double residente = StatusDoProcesso("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const double heap = HeapEmUso();
    retorno::ImportaPorExportacao(kBradesco, tela);
    linhas = tela.cdsRetorno.RecordCount();
    por_linha = (HeapEmUso() - heap) / static_cast<double>(linhas);
    pico = (StatusDoProcesso("VmHWM") - residente) / 1e6 * 100000 / static_cast<double>(linhas);
  }
  if (linhas != static_cast<size_t>(kLinhas)) state.SkipWithError("a line was not imported");
  state.counters["bytes_per_row"] = por_linha;
  state.counters["peak_rss_growth_MB_per_100k"] = pico;
}
BENCHMARK(MemoriaImportacaoBradesco)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
