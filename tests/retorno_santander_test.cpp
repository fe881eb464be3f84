// The Santander CNAB 400 return and the Banespa member declared on it: the
// fields, the look-ups, the movement rules, the layout indexes, and a return made
// from the Santander remittance goldens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "framework/user_interaction.h"
#include "retorno/importadores.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using testing::Data;
using testing::Linhas;
using testing::Registro400;

// The two export names select the importer. The same file content is fed to each so their rules
// can be compared.
constexpr const char* kSantander = "ex_importa_retorno_cobranca_santander";
constexpr const char* kBanespa = "ex_importa_retorno_cobranca_banespa";

// An event of title 9511 in account 9501, as the bank answers the remittance's fields.
Registro400 Detalhe(const char* ocorrencia) {
  // Em takes the 1-based starting column: the golden test copies substr(1, 16) to Em(2, ...). The
  // fee at 176 (2.50) and the other costs at 189 (1.00) are expected to add up to 3.50. Position
  // 254 reads as 1999.99, and "161226" and "171226" read as 16/12/2026 and 17/12/2026.
  return Registro400(400, "1")
      .Em(2, "02")
      .Em(4, "45723174000110")
      .Em(18, "22710000456789130004")
      .Em(38, "0000009501000000000009511")
      .Em(63, "12345679")
      .Em(108, "5")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(117, "NF9511-01")
      .Em(176, "0000000000250")
      .Em(189, "0000000000100")
      .Em(254, "0000000199999")
      .Em(296, "171226")
      .Em(395, "000002");
}

// Loads the Santander fixture and points every test at bank 33 and account 9501 before any import.
class RetornoSantanderTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("santander_retorno.sql"));
    tela().codigo_banco = 33;
    tela().sequencial_conta_corrente = 9501;
  }

  // The file name is fixed. It passes while the account does not ask for the name check, and it is
  // refused once it does (see the file-name test).
  void Importa(const std::string& conteudo, const char* exportacao = kSantander, int indice = 1) {
    ImportaComo(exportacao, "retorno_santander_teste.ret", conteudo, indice);
  }
};

TEST_F(RetornoSantanderTest, ImportsAnEventFieldByField) {
  const std::string header = Registro400(400, "02RETORNO01COBRANCA").Em(77, "033SANTANDER").Em(395, "000001").Texto();
  const std::string trailer = Registro400(400, "9201033").Em(395, "000003").Texto();
  Importa(Linhas({header, Detalhe("06").Texto(), trailer}));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 9511);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 9501);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000009501000000000009511");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "12345679");
  EXPECT_EQ(Coluna(0, "IDENTIFICACAO_EMPRESA").AsString(), "22710000456789130004");
  EXPECT_TRUE(Coluna(0, "CODIGO_EMPRESA_BANCO").IsNull());
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_OPERACAO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(17, 12, 2026));
  // the fee and the other costs together
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 3.50);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1999.99);
  EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 1);
}

// Santander settles as the instruction configuration says; Banespa on
// occurrences 6, 7, 8 and 15 whatever it says, and writes no operation date.
TEST_F(RetornoSantanderTest, EachMemberSettlesByItsOwnRule) {
  struct Caso {
    const char* exportacao;
    const char* ocorrencia;
    bool movimenta;
  } casos[] = {
      {kSantander, "06", true},  {kSantander, "02", false}, {kSantander, "07", false}, {kSantander, "09", false},
      {kBanespa, "06", true},    {kBanespa, "07", true},    {kBanespa, "08", true},    {kBanespa, "15", true},
      {kBanespa, "02", false},   {kBanespa, "09", false},
  };
  // Each case imports into an emptied data set, so row 0 is always that case's event. Only Banespa
  // must leave DATA_OPERACAO null, and every case must still find title 9511.
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + c.ocorrencia);
    cds().EmptyDataSet();
    Importa(Linhas({Detalhe(c.ocorrencia)}), c.exportacao);
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger() == 1, c.movimenta);
    EXPECT_EQ(Coluna(0, "DATA_OPERACAO").IsNull(), std::string(c.exportacao) == kBanespa);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 9511);
  }
}

// Without the keys the remittance wrote, the title is found by its bank number
// and the account by the transmission code (and, in Santander, the account number).
TEST_F(RetornoSantanderTest, TitleAndAccountAreFoundByTheBanksNumbers) {
  for (const char* exportacao : {kSantander, kBanespa}) {
    SCOPED_TRACE(exportacao);
    cds().EmptyDataSet();
    // Blanking the 25 characters at position 38 removes the keys the remittance wrote, which
    // leaves only the bank's number and the company identification for the look-ups.
    Importa(Linhas({Detalhe("06").Em(38, std::string(25, ' '))}), exportacao);
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 9511);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 9501);
  }
}

TEST_F(RetornoSantanderTest, LayoutIndexes) {
  struct Caso {
    const char* exportacao;
    int indice;
    const char* mensagem;  // null: nothing said
  } casos[] = {
      {kSantander, 0, "Layout \"CNAB240\" não disponível para o Santander."},
      {kSantander, 2, nullptr},
      {kBanespa, 0, "Layout \"CNAB240\" não disponível para o Santander Banespa."},
      {kBanespa, 2, nullptr},
  };
  // Index 0 must yield one message naming the bank's member. Index 2 must import nothing and say
  // nothing.
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + std::to_string(c.indice));
    Mensagens().clear();
    Importa(Linhas({Detalhe("06")}), c.exportacao, c.indice);
    EXPECT_EQ(cds().RecordCount(), 0u);
    if (!c.mensagem) {
      EXPECT_TRUE(Mensagens().empty());
      continue;
    }
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, c.mensagem);
  }
}

TEST_F(RetornoSantanderTest, EveryMemberNamesItsBankInTheFileNameMessage) {
  // Turning on the name check for account 9501 makes the fixed test file name fail. The import
  // then aborts silently after one message, naming the bank as each member spells it.
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 9501");
  for (const auto& [exportacao, assunto] : {std::pair{kSantander, "o Banco Santander"},
                                            std::pair{kBanespa, "o Banco Santander Banespa"}}) {
    SCOPED_TRACE(exportacao);
    Mensagens().clear();
    EXPECT_THROW(Importa(Linhas({Detalhe("06")}), exportacao), framework::SilentAbort);
    EXPECT_EQ(cds().RecordCount(), 0u);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, std::string("Nome do arquivo fora do padrão para ") + assunto +
                                        ".\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.");
  }
}

// A short or unknown line is skipped and reported; the good ones import.
TEST_F(RetornoSantanderTest, ABadLineIsSkippedAndTheRestImports) {
  // The first line is cut to 200 characters and the second has an unknown record type. Both are
  // reported in one message starting with the count 2, and the third line still imports.
  Importa(Linhas({Detalhe("06").Texto().substr(0, 200), "X" + std::string(399, ' '), Detalhe("02").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 2);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text.rfind("2 linhas do arquivo não foram importadas:", 0), 0u) << Mensagens()[0].text;
}

// The bank answers each remittance golden with one entry confirmation per title:
// each event finds its title and account by the company's own field.
TEST_F(RetornoSantanderTest, AReturnOfTheRemittanceGoldensTiesEveryEventToItsTitle) {
  // Titles 9511 and 9512 become 230 and 231, and account 9501 becomes 23. With that, the keys the
  // goldens carry, which are copied into the return at position 38, point at existing rows.
  Sql("UPDATE KORAX_FIN.TITULO_RECEBER SET SEQUENCIAL_TITULO_RECEBER = 230, SEQUENCIAL_CONTA_CORRENTE = 23 WHERE SEQUENCIAL_TITULO_RECEBER = 9511;"
      "UPDATE KORAX_FIN.TITULO_RECEBER SET SEQUENCIAL_TITULO_RECEBER = 231, SEQUENCIAL_CONTA_CORRENTE = 23 WHERE SEQUENCIAL_TITULO_RECEBER = 9512;"
      "UPDATE KORAX_FIN.CONTA_CORRENTE SET SEQUENCIAL_CONTA_CORRENTE = 23 WHERE SEQUENCIAL_CONTA_CORRENTE = 9501;");
  tela().sequencial_conta_corrente = 23;
  const struct {
    const char *golden, *importador;
  } casos[] = {
      {"santander_400.rem", kSantander},
      {"santander_v2_0.rem", kSantander},
      {"banespa_400.rem", kBanespa},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.golden);
    // Each detail line of the golden becomes a return record. The lambda copies the company's
    // fields from the remittance's 0-based substr starts into 1-based positions (substr start +
    // 1), and writes entry confirmation 02 dated 16/12/2026.
    const testing::RespostaRemessa resposta = testing::RespostaDaRemessa(
        c.golden, 2, [](const std::string& linha, const std::string& seq) {
          return testing::Registro400(400, "1")
              .Em(2, linha.substr(1, 16))
              .Em(18, linha.substr(17, 20))
              .Em(38, linha.substr(37, 25))
              .Em(63, linha.substr(62, 8))
              .Em(109, "02")
              .Em(111, "161226")
              .Em(117, linha.substr(110, 10))
              .Em(395, seq);
        });
    ASSERT_EQ(resposta.eventos, 2);
    const std::string& retorno = resposta.texto;
    cds().EmptyDataSet();
    Importa(retorno, c.importador);
    ASSERT_EQ(cds().RecordCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      // The i-th event must belong to title 230 + i, so the goldens' order is kept through the
      // import.
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 230 + static_cast<double>(i));
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 23);
    }
  }
}

}  // namespace
}  // namespace cobranca
