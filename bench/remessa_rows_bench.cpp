// Opening the remittance rows of a 100k-instruction batch and reading every column
// of every row, as a generator does.
#include <benchmark/benchmark.h>

#include <fstream>

#ifndef COBRANCA_BENCH_ROWS
#define COBRANCA_BENCH_ROWS 100000
#endif
#include <sstream>

#include "support/fixtures.h"
#include "db/host_database.h"
#include "db/query.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "remessa/remessa_sql.h"

namespace {

using namespace cobranca;

constexpr int kInstructions = COBRANCA_BENCH_ROWS;

using testing::ReadFixture;

db::Connection& BatchConnection() {
  static db::Connection c;
  static bool ready = [] {
    c.OpenAsOwner("file:remessa_rows_bench?mode=memory&cache=private", true);
    db::CreateHostDatabase(c);
    c.ExecuteScript(ReadFixture("remessa_basica.sql"));
    // titles 1..N copied from title 100, each with one entry instruction in batch 10
    c.ExecuteScript(
        "INSERT INTO KORAX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
        "CODIGO_CLIENTE, CODIGO_ESPECIE, ID_ESPECIE_COBRANCA, CODIGO_BANCO, NUMERO_TITULO_BANCO, DATA_EMISSAO, "
        "DATA_VENCIMENTO, VALOR, MULTA, MORA_DIARIA, DESCONTO) "
        "WITH RECURSIVE N(I) AS (SELECT 1 FROM DUAL UNION ALL SELECT I + 1 FROM N WHERE I < " +
        std::to_string(kInstructions) +
        ") SELECT 1000 + I, 1, 'NF' || I || '-01', 1 + MOD(I, 3), 1, 1, 237, LPAD(I, 11, '0'), DATA_EMISSAO, "
        "DATA_VENCIMENTO + MOD(I, 30), 100 + MOD(I, 1000) / 7, 2, 0.033, 5 "
        "FROM N CROSS JOIN KORAX_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = 100;"
        "INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
        "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, SITUACAO_APROVACAO, DATA) "
        "SELECT 10000 + SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, 1, 10, 'A', DATA_EMISSAO "
        "FROM KORAX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 1000;");
    return true;
  }();
  (void)ready;
  return c;
}

void OpenAndReadEveryColumn(benchmark::State& state) {
  db::Connection& conn = BatchConnection();
  remessa::TF_ArquivoRemessaDetalhe form(conn);
  size_t rows = 0;
  for (auto _ : state) {
    form.AbreRemessa(237, 10);
    db::Query& q = form.qryRemessaCNAB400;
    size_t bytes = 0;
    for (q.First(); !q.Eof(); q.Next()) {
      for (size_t i = 0; i < q.FieldCount(); ++i) bytes += q.Fields(i).AsString().size();
      ++rows;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(OpenAndReadEveryColumn)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

namespace {

// The floor under the one above: the same row selection, joins and per-row
// routines, but only the raw columns, without the derived ones.
void SelectionAndJoinsOnly(benchmark::State& state) {
  db::Connection& conn = BatchConnection();
  std::string sql = remessa::sql::kRemessaCNAB400;
  sql = sql.substr(0, sql.find("),\nQ AS (")) + ") SELECT * FROM L";
  db::Query q(conn, sql);
  size_t rows = 0;
  for (auto _ : state) {
    q.Close();
    q.ParamByName("CODIGO_BANCO").SetInteger(237);
    q.ParamByName("SEQUENCIAL_REMESSA").SetInteger(10);
    q.Open();
    rows += q.RecordCount();
  }
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(SelectionAndJoinsOnly)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
