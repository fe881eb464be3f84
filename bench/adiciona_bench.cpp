// Adding "all pending instructions" to a batch: the add-instructions dialog's
// one UPDATE over 100k titles with a pending entry each, half of them eligible
// (the other half were paid before the batch date), a quarter with an invoice.
#include <benchmark/benchmark.h>

#include <string>

#ifndef COBRANCA_BENCH_ROWS
#define COBRANCA_BENCH_ROWS 100000
#endif

#include "db/host_database.h"
#include "db/query.h"
#include "remessa/arquivo_remessa_detalhe_adiciona.h"
#include "support/fixtures.h"
#include "text/datetime.h"

namespace {

using namespace cobranca;

constexpr int kTitulos = COBRANCA_BENCH_ROWS;

db::Connection& Conexao() {
  static db::Connection c;
  static bool ready = [] {
    c.OpenAsOwner("file:adiciona_bench?mode=memory&cache=private", true);
    db::CreateHostDatabase(c);
    c.ExecuteScript(testing::ReadFixture("adiciona_instrucoes.sql"));
    const std::string n = std::to_string(kTitulos);
    c.ExecuteScript(
        "INSERT INTO KORAX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
        "NUMERO_TITULO, CODIGO_ESPECIE, ID_ESPECIE_COBRANCA, CODIGO_INDICE, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, "
        "VALOR, DATA_EMISSAO, DATA_VENCIMENTO, DATA_BAIXA) "
        "WITH RECURSIVE N(I) AS (SELECT 1 FROM DUAL UNION ALL SELECT I + 1 FROM N WHERE I < " +
        n +
        ") "
        "SELECT I, 1, 1, 'T' || I, 1, 1, 1, 237, 10, 100 + MOD(I, 1000), TO_DATE('01/06/2026', 'DD/MM/YYYY'), "
        "TO_DATE('01/07/2026', 'DD/MM/YYYY'), DECODE(MOD(I, 2), 1, TO_DATE('01/06/2026', 'DD/MM/YYYY'), NULL) FROM N;"
        "INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
        "CODIGO_INSTRUCAO_COBRANCA, DATA) "
        "SELECT SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, 1, TO_DATE('05/06/2026', 'DD/MM/YYYY') "
        "FROM KORAX_FIN.TITULO_RECEBER;"
        "INSERT INTO KORAX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO) "
        "SELECT SEQUENCIAL_TITULO_RECEBER, 'A', 1 FROM KORAX_FIN.TITULO_RECEBER WHERE MOD(SEQUENCIAL_TITULO_RECEBER, "
        "4) = 0;"
        "INSERT INTO KORAX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SITUACAO, ID_NOTA_FISCAL) "
        "SELECT ID_NOTA_FISCAL, 'N', ID_NOTA_FISCAL FROM KORAX_NFE.NOTA_FISCAL;"
        "INSERT INTO KORAX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER, "
        "SEQUENCIAL_NOTA_SAIDA) SELECT SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA "
        "FROM KORAX_MAT.NOTA_SAIDA;");
    return true;
  }();
  (void)ready;
  return c;
}

void AdicionaTodasPendentes(benchmark::State& state) {
  db::Connection& conn = Conexao();
  const std::string sql =
      remessa::AtualizacaoInstrucoes(remessa::RegraDoDialogo(remessa::ModoAdicao::Todas, false, false));
  long long adicionadas = 0;
  for (auto _ : state) {
    db::Query q(conn, sql);
    remessa::Vincula(q, {{"SEQUENCIAL_REMESSA", db::Value::Float(500)},
                         {"CODIGO_BANCO", db::Value::Float(237)},
                         {"CODIGO_EMPRESA", db::Value::Integer(1)},
                         {"SEQUENCIAL_CONTA_CORRENTE", db::Value::Float(10)},
                         {"DATA_REMESSA", db::Value::DateTime(text::EncodeDate(2026, 6, 10))}});
    q.ExecSQL();
    adicionadas = q.RowsAffected();
    state.PauseTiming();
    db::Query volta(conn, "UPDATE KORAX_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_REMESSA = NULL");
    volta.ExecSQL();
    state.ResumeTiming();
  }
  if (adicionadas != kTitulos / 2) state.SkipWithError("not half of the instructions joined the batch");
  state.counters["instrucoes"] = static_cast<double>(adicionadas);
}
BENCHMARK(AdicionaTodasPendentes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
