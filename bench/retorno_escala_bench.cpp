// Importing a 10k-line Bradesco return in which half the lines name no title
// (every look-up attempt runs for them) against 10k, 100k and 1M titles: the
// look-ups are indexed searches, so the lines per second stay the same whatever
// the number of titles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "retorno/importadores.h"
#include "retorno_bench_support.h"
#include "session/global_library.h"
#include "support/fixtures.h"
#include "support/test_database.h"

namespace {

using namespace cobranca;

constexpr int kLinhas = 10000;

void ImportaMetadeSemTitulo(benchmark::State& state) {
  const int titulos = static_cast<int>(state.range(0));
  testing::TestSession sessao;
  db::Connection& dono = sessao.database().owner();
  dono.ExecuteScript(testing::ReadFixture("retorno_basica.sql"));
  dono.ExecuteScript("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 0");
  const auto antes = std::chrono::steady_clock::now();
  bench::InsereTitulos(dono, titulos);
  const double carga = std::chrono::duration<double>(std::chrono::steady_clock::now() - antes).count();
  framework::SetUI(std::make_unique<bench::Silencio>());
  const std::string arquivo =
      bench::ArquivoBradesco("/tmp/retorno_escala_bench.ret", kLinhas, [](int i) { return i % 2 == 0; });

  retorno::TF_ArquivoRetornoDetalhe tela(session::Session());
  tela.nome_arquivo = arquivo;
  tela.codigo_banco = 237;
  tela.sequencial_conta_corrente = 10;
  size_t linhas = 0, vinculadas = 0;
  for (auto _ : state) bench::ImportaBradesco(tela, linhas, vinculadas);
  if (vinculadas * 2 != linhas) state.SkipWithError("not half the lines were tied to their titles");
  state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(linhas), benchmark::Counter::kIsRate);
  state.counters["titles_load_s"] = carga;
}
BENCHMARK(ImportaMetadeSemTitulo)
    ->ArgName("titles")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
