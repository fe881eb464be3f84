// The statements of the return import and of the remittance rows find their
// titles and instructions through indexes: none reads a whole table of them, so
// a line's cost does not grow with the company's titles. Each statement the work
// runs is recorded as SQLite runs it and its plan asked of SQLite.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "db/query.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "retorno/importadores.h"
#include "retorno_test_support.h"
#include "support/fixtures.h"
#include "support/test_database.h"

namespace cobranca {
namespace {

using testing::Registro400;

// The statements a connection runs while it lives (trigger bodies aside).
class Gravador {
 public:
  explicit Gravador(db::Connection& conn) : db_(conn.handle()) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &Gravador::Anota, this);
  }
  ~Gravador() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  Gravador(const Gravador&) = delete;
  Gravador& operator=(const Gravador&) = delete;

  const std::set<std::string>& sql() const { return sql_; }

 private:
  static int Anota(unsigned, void* eu, void* stmt, void* texto) {
    const char* t = static_cast<const char*>(texto);
    if (t && std::string_view(t).rfind("--", 0) != 0)
      static_cast<Gravador*>(eu)->sql_.insert(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
    return 0;
  }

  sqlite3* db_;
  std::set<std::string> sql_;
};

// The lines of a statement's plan that read every row of the titles or the
// instructions ("SCAN T" for "KORAX_FIN.TITULO_RECEBER" T), or every row of a
// bank, company or account, which a company may hold almost all of.
// A plan line about `quem`: "SCAN T" but not "SCAN TX".
bool Le(const std::string& detalhe, const std::string& quem) {
  return detalhe.rfind(quem, 0) == 0 && (detalhe.size() == quem.size() || detalhe[quem.size()] == ' ');
}

// An index search that no equality on a column of its own narrows: its
// constraints are on columns many titles share, or are ranges.
bool SoColunasLargas(const std::string& detalhe) {
  static const std::set<std::string> largas = {"CODIGO_BANCO", "CODIGO_EMPRESA", "SEQUENCIAL_CONTA_CORRENTE",
                                               "ID_ESPECIE_COBRANCA", "DATA_BAIXA"};
  const size_t abre = detalhe.find('(');
  if (abre == std::string::npos) return false;
  std::string condicoes = detalhe.substr(abre + 1, detalhe.rfind(')') - abre - 1);
  for (size_t inicio = 0; inicio <= condicoes.size();) {
    size_t fim = condicoes.find(" AND ", inicio);
    if (fim == std::string::npos) fim = condicoes.size();
    const std::string condicao = condicoes.substr(inicio, fim - inicio);
    const size_t operador = condicao.find_first_of("=<>", condicao.rfind("<expr>", 0) == 0 ? 6 : 0);
    if (operador != std::string::npos && condicao[operador] == '=' && !largas.count(condicao.substr(0, operador)))
      return false;
    inicio = fim + 5;
  }
  return true;
}

std::vector<std::string> Varreduras(sqlite3* db, const std::string& sql) {
  static const std::regex tabela(
      R"re("KORAX_FIN\.(TITULO_RECEBER|INSTRUCAO_TITULO)"(\s+(AS\s+)?([A-Za-z_][A-Za-z0-9_]*))?)re",
      std::regex::icase);
  static const std::set<std::string> palavras = {"WHERE", "JOIN", "ON", "SET", "LEFT", "INNER", "ORDER",
                                                 "GROUP", "USING", "VALUES", "WHERE", "UNION", "CROSS"};
  std::set<std::string> nomes;
  for (std::sregex_iterator m(sql.begin(), sql.end(), tabela), fim; m != fim; ++m) {
    const std::string alias = (*m)[4];
    std::string maiusculo = alias;
    for (char& c : maiusculo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    nomes.insert(alias.empty() || palavras.count(maiusculo) ? "KORAX_FIN." + (*m)[1].str() : alias);
  }
  std::vector<std::string> achadas;
  if (nomes.empty()) return achadas;
  sqlite3_stmt* plano = nullptr;
  if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plano, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << sql;
    return achadas;
  }
  while (sqlite3_step(plano) == SQLITE_ROW) {
    const std::string detalhe = reinterpret_cast<const char*>(sqlite3_column_text(plano, 3));
    for (const std::string& nome : nomes)
      if (Le(detalhe, "SCAN " + nome) || (Le(detalhe, "SEARCH " + nome) && SoColunasLargas(detalhe)))
        achadas.push_back(detalhe);
  }
  sqlite3_finalize(plano);
  return achadas;
}

// Every recorded statement that touches the titles or instructions, and the
// plan lines of those that scan them.
void SemVarreduras(sqlite3* db, const Gravador& gravador) {
  int sobre_titulos = 0;
  for (const std::string& sql : gravador.sql()) {
    sobre_titulos += sql.find("KORAX_FIN.TITULO_RECEBER") != std::string::npos;
    for (const std::string& linha : Varreduras(db, sql)) ADD_FAILURE() << linha << "\n  in: " << sql;
  }
  EXPECT_GT(sobre_titulos, 0) << "no statement on the titles was recorded";
}

class RetornoPlanosTest : public testing::RetornoImportacaoTeste {};

TEST_F(RetornoPlanosTest, TheImportFindsEveryTitleThroughAnIndex) {
  // the reference file, then lines whose titles no attempt finds: every attempt runs
  std::string arquivo = testing::ReadFixture("retorno_bradesco.ret");
  arquivo.erase(arquivo.rfind("\r\n", arquivo.size() - 3) + 2);  // the trailer goes after the new lines
  for (const char* nosso : {"00000099999", "AB-77", "00000000000"})
    arquivo += Registro400(400, "1").Em(21, "00090338100123455").Em(71, nosso).Em(109, "06").Texto() + "\r\n";
  arquivo += Registro400(400, "9").Texto() + "\r\n";
  tela().nome_arquivo = GravaArquivo("planos.ret", arquivo);
  tela().rgLayout.item_index = 1;

  Gravador gravador(sessao_->conn());
  retorno::ImportaPorExportacao("ex_importa_retorno_cobranca_bradesco", tela());
  ASSERT_GE(cds().RecordCount(), 3u);
  SemVarreduras(sessao_->conn().handle(), gravador);
}

// A fund's identifier of the title is looked up through an index as well; an
// unknown one goes on to every attempt of the nosso número.
TEST_F(RetornoPlanosTest, TheFundsIdentifierFindsItsTitleThroughAnIndex) {
  Sql(testing::ReadFixture("creditpartners_retorno.sql"));
  tela().codigo_banco = 341;
  tela().sequencial_conta_corrente = 18002;
  std::string arquivo;
  for (const char* identificador : {"000004567", "000009999"})
    arquivo += Registro400(400, "1").Em(63, "99999999").Em(109, "02").Em(189, identificador).Texto() + "\r\n";
  tela().nome_arquivo = GravaArquivo("planos.ret", arquivo);
  tela().rgLayout.item_index = 1;

  Gravador gravador(sessao_->conn());
  retorno::ImportaPorExportacao("ex_importa_retorno_cobranca_creditpartners", tela());
  ASSERT_EQ(cds().RecordCount(), 2u);
  SemVarreduras(sessao_->conn().handle(), gravador);
}

TEST(RemessaPlanosTest, TheRowsOfABatchComeThroughAnIndex) {
  testing::TestDatabase database;
  db::Connection conn;
  database.OpenSession(conn);
  conn.ExecuteScript(testing::ReadFixture("remessa_basica.sql"));
  remessa::TF_ArquivoRemessaDetalhe form{conn};
  Gravador gravador(conn);
  form.AbreRemessa(237, 10);
  for (form.qryRemessaCNAB400.First(); !form.qryRemessaCNAB400.Eof(); form.qryRemessaCNAB400.Next()) {
  }
  SemVarreduras(conn.handle(), gravador);
}

}  // namespace
}  // namespace cobranca
