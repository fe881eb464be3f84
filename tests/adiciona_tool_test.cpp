// The daily routine through the program's verbs on the demo database: a new
// batch of the routine account 0010000 with every instruction the rule admits,
// its file; an existing batch refusing bad input; the PlugBoleto wizard run to
// its conclusion.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace cobranca {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder and a demo database built there by the program's "db
// demo" verb.
class AdicionaToolTest : public ::testing::Test {
 protected:
  using Saida = testing::ToolRunApart;

  void SetUp() override {
    db_ = (dir_ / "demo.db").string();
    ASSERT_EQ(Roda("db demo --db " + db_).status, 0);
  }
  // Runs the program with the given arguments in the test folder and returns its status, standard
  // output and error output.
  Saida Roda(const std::string& args) { return testing::RunToolApart(args, dir_); }
  // The statement is wrapped in double quotes, so it must not contain any itself; --write is
  // passed only when escreve is set, and CSV output lets results be compared as plain text.
  Saida Sql(const std::string& sql, bool escreve = false) {
    return Roda("sql --db " + db_ + (escreve ? " --write" : "") + " --format csv \"" + sql + "\"");
  }

  // Declared before dir_ because members are initialised in that order and dir_ reads this
  // folder's path.
  testing::TempFolder pasta_{"cobranca_adiciona"};
  const fs::path dir_ = pasta_.path();
  std::string db_;
};

TEST_F(AdicionaToolTest, ANewBatchTakesWhatTheRuleAdmitsAndIsGenerated) {
  Saida adicionado = Roda("lote adicionar --db " + db_ + " --conta 0010000");
  ASSERT_EQ(adicionado.status, 0) << adicionado.err;
  std::smatch m;
  // The new batch's number is read back from the tool's message and used for the queries and verbs
  // that follow.
  ASSERT_TRUE(std::regex_search(adicionado.out, m, std::regex("Lote (\\d+) criado"))) << adicionado.out;
  const std::string lote = m[1].str();
  // The routine account's rule is expected to admit exactly 11 instructions.
  EXPECT_NE(adicionado.out.find("Instruções adicionadas ao lote " + lote + ": 11"), std::string::npos)
      << adicionado.out;
  Saida titulos =
      Sql("SELECT T.NUMERO_TITULO, I.CODIGO_INSTRUCAO_COBRANCA FROM KORAX_FIN.INSTRUCAO_TITULO I "
          "JOIN KORAX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER "
          "WHERE I.SEQUENCIAL_REMESSA = " +
          lote + " ORDER BY I.SEQUENCIAL_INSTRUCAO_RECEBER");
  ASSERT_EQ(titulos.status, 0) << titulos.err;
  // Rows come in instruction order, so the expected titles are not in number order; RD10004 and
  // RD10013 come after RD10015.
  EXPECT_EQ(titulos.out,
            "NUMERO_TITULO,CODIGO_INSTRUCAO_COBRANCA\n"
            "RD10000,1\nRD10002,2\nRD10003,6\nRD10006,1\nRD10007,1\nRD10008,1\nRD10009,1\nRD10011,10001\n"
            "RD10015,1\nRD10004,6\nRD10013,4\n");

  // again: nothing is left to add
  Saida de_novo = Roda("lote adicionar --db " + db_ + " --lote " + lote);
  // Running the verb again on the same batch must succeed and report that nothing more was added.
  ASSERT_EQ(de_novo.status, 0) << de_novo.err;
  EXPECT_NE(de_novo.out.find(": 0"), std::string::npos) << de_novo.out;

  Saida gerado = Roda("lote gerar --db " + db_ + " --lote " + lote + " --diretorio " + dir_.string());
  ASSERT_EQ(gerado.status, 0) << gerado.err;
  EXPECT_NE(gerado.out.find("(13 registros)"), std::string::npos) << gerado.out;  // header, 11, trailer
}

TEST_F(AdicionaToolTest, BadInputIsRefusedAndAddsNothing) {
  struct Caso {
    const char* args;
    const char* mensagem;
  };
  // Each case adds to the routine account and must end with status 1 and its message on the error
  // output.
  const Caso casos[] = {
      {"--especie 999", "Espécie inexistente !"},
      {"--modo bordero", "Borderô não informado!"},
      {"--modo geradas-em --de 30/12/2026 --ate 01/12/2026", "A Data Inicial não pode ser maior que a final."},
      {"--modo titulo --titulo NINGUEM", "Título Não Encontrado"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.args);
    Saida s = Roda("lote adicionar --db " + db_ + " --conta 0010000 " + caso.args);
    EXPECT_EQ(s.status, 1) << s.out;
    EXPECT_NE(s.err.find(caso.mensagem), std::string::npos) << s.err;
  }
  // the sent batch takes nothing either
  Saida enviado = Roda("lote adicionar --db " + db_ + " --lote 1099");
  // Batch 1099 of the demo database is already sent, so the tool refuses it.
  EXPECT_EQ(enviado.status, 1);
  EXPECT_NE(enviado.err.find("Não é possível adicionar instruções a uma remessa já enviada."), std::string::npos);
  // Only the demo's instructions 10000 to 10999 are counted, so the earlier failed runs are shown
  // to have put none of them into a batch.
  Saida pendentes =
      Sql("SELECT COUNT(1) N FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_REMESSA IS NOT NULL "
          "AND SEQUENCIAL_INSTRUCAO_RECEBER BETWEEN 10000 AND 10999");
  EXPECT_EQ(pendentes.out, "N\n1\n");  // RD10004's entry, sent before
}

// Setting TIPO_REMESSA to 'PM' and mapping codes 1, 2 and 6 is expected to give one batch per
// code, each row listing its instruction, title count and summed value.
TEST_F(AdicionaToolTest, TheWizardMakesOneBatchPerCode) {
  // the routine account made a PlugBoleto one; entries, write-offs and due-date changes its codes
  ASSERT_EQ(Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM' WHERE SEQUENCIAL_CONTA_CORRENTE = 10000", true)
                .status,
            0);
  // Each of codes 1, 2 and 6 is given the same PlugBoleto occurrence number as its own code.
  ASSERT_EQ(Sql("UPDATE KORAX_FIN.INSTRUCAO_COBRANCA SET OCORRENCIA_PLUGBOLETO = CODIGO_INSTRUCAO_COBRANCA "
                "WHERE CODIGO_INSTRUCAO_COBRANCA IN (1, 2, 6)",
                true)
                .status,
            0);
  Saida s = Roda("plugboleto lotes --db " + db_ + " --conta 0010000 --format csv");
  ASSERT_EQ(s.status, 0) << s.err;
  std::stringstream linhas(s.out);
  std::string linha;
  std::vector<std::string> tipos;
  std::getline(linhas, linha);
  EXPECT_EQ(linha, "SEQUENCIAL_REMESSA,NUMERO_REMESSA,DESC_INSTRUCAO,TITULOS,VALOR_AGREGADO");
  while (std::getline(linhas, linha)) tipos.push_back(linha.substr(linha.find(',', linha.find(',') + 1) + 1));
  // The CSV quotes each value because it contains a comma.
  EXPECT_EQ(tipos, (std::vector<std::string>{"ENTRADA DE TÍTULO,6,\"6.045,00\"", "PEDIDO DE BAIXA,1,\"1.002,00\"",
                                             "ALTERAÇÃO DE VENCIMENTO,1,\"1.003,00\""}))
      << s.out;
}

}  // namespace
}  // namespace cobranca
