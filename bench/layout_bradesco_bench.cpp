// The remittance writer: Bradesco CNAB 400 and CNAB 240 records written from
// rows already in memory, and a whole batch from the database to the file.
// Counters: records or rows per second, and how much the process's peak
// memory grew while the file was written (rows already loaded), which must
// not depend on the size of the batch.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "db/host_database.h"
#include "db/query.h"
#include "layouts/cnab240.h"
#include "layouts/cnab400_bradesco.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "support/fixtures.h"

#ifndef COBRANCA_BENCH_ROWS
#define COBRANCA_BENCH_ROWS 100000
#endif

namespace {

using namespace cobranca;

constexpr int kTitles = COBRANCA_BENCH_ROWS;

// Batch 10 of the Bradesco golden fixture with kTitles more titles, each with
// its entry instruction, spread over the three payers.
db::Connection& BatchConnection() {
  static db::Connection c;
  static bool ready = [] {
    c.OpenAsOwner("file:layout_bench?mode=memory&cache=private", true);
    db::CreateHostDatabase(c);
    c.ExecuteScript(testing::ReadFixture("remessa_basica.sql"));
    c.ExecuteScript(testing::ReadFixture("layouts_bradesco.sql"));
    db::Query titles(c,
                     "INSERT INTO KORAX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
                     "CODIGO_CLIENTE, CODIGO_ESPECIE, ID_ESPECIE_COBRANCA, CODIGO_BANCO, NUMERO_TITULO_BANCO, "
                     "DATA_EMISSAO, DATA_VENCIMENTO, VALOR, MULTA, MORA_DIARIA, DESCONTO) "
                     "WITH RECURSIVE N(I) AS (SELECT 1 FROM DUAL UNION ALL SELECT I + 1 FROM N WHERE I < :TITULOS) "
                     "SELECT 5000 + I, 1, 'DP' || I, 1 + MOD(I, 3), 1, 1, 237, LPAD(I, 11, '0'), DATA_EMISSAO, "
                     "DATA_VENCIMENTO + MOD(I, 20), 50 + MOD(I, 977), MOD(I, 3), 0.033, MOD(I, 2) "
                     "FROM N CROSS JOIN KORAX_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = 100");
    titles.ParamByName("TITULOS").SetInteger(kTitles);
    titles.ExecSQL();
    c.ExecuteScript(
        "INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
        "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, SITUACAO_APROVACAO, DATA) "
        "SELECT 100000 + SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, 1, 10, 'A', DATA_EMISSAO "
        "FROM KORAX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 5000;"
        // CNAB 240 numbers a lot's records in five digits: batch 11 holds the
        // most titles one lot takes (three records each, with the lot's header
        // and trailer)
        "INSERT INTO KORAX_FIN.REMESSA (SEQUENCIAL_REMESSA, CODIGO_EMPRESA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, "
        "DATA, NUMERO_REMESSA) SELECT 11, CODIGO_EMPRESA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, DATA, 8 "
        "FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = 10;"
        "INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
        "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, SITUACAO_APROVACAO, DATA) "
        "SELECT 300000 + SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, 1, 11, 'A', DATA_EMISSAO "
        "FROM KORAX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN 5001 AND 5000 + 33332;");
    return true;
  }();
  (void)ready;
  return c;
}

std::string OutputPath() {
  return (std::filesystem::temp_directory_path() / ("cobranca_layout_bench_" + std::to_string(::getpid()) + ".rem"))
      .string();
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void Write(benchmark::State& state, const layouts::Layout& layout, int indice, int records_per_row, double lote = 10) {
  remessa::TF_ArquivoRemessaDetalhe form(BatchConnection());
  form.AbreRemessa(237, lote);
  form.rgLayout.item_index = indice;
  form.nome_arquivo = OutputPath();
  layouts::FormSource source(form);
  const long before = PeakKb();
  size_t rows = 0;
  for (auto _ : state) {
    // a new file each time: replacing one makes some file systems flush it first
    state.PauseTiming();
    std::filesystem::remove(form.nome_arquivo);
    state.ResumeTiming();
    layout.Generate(source);
    rows += form.qryRemessaCNAB400.RecordCount();
  }
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(rows * records_per_row), benchmark::Counter::kIsRate);
  state.counters["rows"] = static_cast<double>(form.qryRemessaCNAB400.RecordCount());
  state.counters["peak_growth_kb"] = static_cast<double>(PeakKb() - before);
  std::filesystem::remove(form.nome_arquivo);
}

void BradescoDetailsFromRowsInMemory(benchmark::State& state) { Write(state, layouts::RemessaBradesco(), 1, 1); }
BENCHMARK(BradescoDetailsFromRowsInMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

void Cnab240SegmentsFromRowsInMemory(benchmark::State& state) { Write(state, layouts::RemessaCnab240(), 0, 3, 11); }
BENCHMARK(Cnab240SegmentsFromRowsInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The remittance rows query and the file together, as the driver runs them.
void BradescoBatchFromDatabaseToFile(benchmark::State& state) {
  remessa::TF_ArquivoRemessaDetalhe form(BatchConnection());
  form.rgLayout.item_index = 1;
  form.nome_arquivo = OutputPath();
  layouts::FormSource source(form);
  size_t rows = 0;
  for (auto _ : state) {
    std::filesystem::remove(form.nome_arquivo);
    form.AbreRemessa(237, 10);
    layouts::RemessaBradesco().Generate(source);
    rows += form.qryRemessaCNAB400.RecordCount();
  }
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
  std::filesystem::remove(form.nome_arquivo);
}
BENCHMARK(BradescoBatchFromDatabaseToFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
