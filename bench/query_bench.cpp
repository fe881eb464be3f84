// A small keyed SELECT through the database layer, as a return import runs about a
// dozen of them per line: with the statement cache and without it.
#include <benchmark/benchmark.h>

#include "db/host_database.h"
#include "db/query.h"

namespace {

using namespace cobranca;

db::Connection& BenchConnection() {
  static db::Connection c;
  static bool ready = [] {
    c.OpenAsOwner("file:query_bench?mode=memory&cache=private", true);
    db::CreateHostDatabase(c);
    c.ExecuteScript("CREATE TABLE KORAX_FIN.BENCH ( ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(15,2) );");
    db::Query ins(c, "INSERT INTO KORAX_FIN.BENCH (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
    for (int i = 1; i <= 1000; ++i) {
      ins.ParamByName("ID").SetInteger(i);
      ins.ParamByName("NOME").SetText("titulo " + std::to_string(i));
      ins.ParamByName("VALOR").SetFloat(i * 1.25);
      ins.ExecSQL();
    }
    return true;
  }();
  (void)ready;
  return c;
}

void KeyedSelect(benchmark::State& state) {
  db::Connection& conn = BenchConnection();
  conn.set_statement_cache(state.range(0) != 0);
  int64_t key = 1;
  for (auto _ : state) {
    db::Query q(conn, "SELECT /*PRG# 0*/ NOME, VALOR FROM KORAX_FIN.BENCH WHERE ID = :ID");
    q.ParamByName("ID").SetInteger(key);
    q.Open();
    benchmark::DoNotOptimize(q.FieldByName("VALOR").AsFloat());
    key = key % 1000 + 1;
  }
  conn.set_statement_cache(true);
}
BENCHMARK(KeyedSelect)->ArgName("cache")->Arg(1)->Arg(0);

}  // namespace
