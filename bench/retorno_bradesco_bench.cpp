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

#include "retorno_bench_support.h"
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

// Title 10000 + i in account 10, paid (06) or confirmed (02) on alternate lines;
// without the keys of the seu-número field, titles no lookup finds.
std::string Arquivo(int linhas = kLinhas, bool desconhecidos = false) {
  return bench::ArquivoBradesco(
      desconhecidos ? "/tmp/retorno_bradesco_bench_desconhecidos.ret" : "/tmp/retorno_bradesco_bench.ret", linhas,
      [=](int) { return desconhecidos; });
}

// The session on an in-memory database: the return fixture and 100k titles.
db::Connection& Dono() {
  static testing::TestSession sessao;
  static bool pronto = [] {
    db::Connection& dono = sessao.database().owner();
    dono.ExecuteScript(ReadFixture("retorno_basica.sql"));
    dono.ExecuteScript("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 0");
    bench::InsereTitulos(dono, kLinhas);
    framework::SetUI(std::make_unique<bench::Silencio>());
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
  for (auto _ : state) bench::ImportaBradesco(tela, linhas, vinculadas);
  conn.set_statement_cache(true);
  if (vinculadas != linhas || !tela.linhas_ignoradas.empty()) state.SkipWithError("a line was not tied to its title");
  state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(linhas), benchmark::Counter::kIsRate);
}
BENCHMARK(ImportaRetornoBradesco)->ArgName("statement_cache")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

// The price of a line whose title is found by no attempt: every attempt runs,
// each an indexed search (retorno_escala_bench shows it does not grow with the titles).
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
