// The Caixa CNAB 400 return and its seven-digit member: the fields, the keys the
// remittance wrote, the account number from the header, the movement rule, the
// messages, and a return made from the Caixa remittance goldens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/user_interaction.h"
#include "retorno/importadores.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using testing::Data;
using testing::Linhas;
using testing::Registro400;

// The Caixa member and its seven-digit member; at index 0 both refuse CNAB 240 with the same
// message.
constexpr const char* kCaixa = "ex_importa_retorno_cobranca_caixa";
constexpr const char* kV2 = "ex_importa_retorno_cobranca_caixav2";

// The company code at 27 matches the one each detail carries at 18. The Caixa member's account
// number goes at 6; the seven-digit member's case writes its own at 31.
Registro400 Header(const char* conta = "") {
  return Registro400(400, "02RETORNO01COBRANCA").Em(6, conta).Em(27, "4321123456").Em(77, "104C ECON FEDERAL");
}

// An event of title 9611 in account 9601; the document number holds the title's
// number "9612", which is another title's key.
Registro400 Detalhe(const char* ocorrencia) {
  // The control field at 32 names account 9601 in its first ten digits and title 9611 in its last.
  // 176 gives 1.80 of expenses, 241 a 5.00 discount and 254 1495.00 paid; 111 and 294 are the
  // occurrence and credit dates.
  return Registro400(400, "1")
      .Em(2, "0245723174000110")
      .Em(18, "4321123456")
      .Em(32, "0000009601000000000009611")
      .Em(57, "14000000000000123")
      .Em(107, "01")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(117, "9612")
      .Em(176, "0000000000180")
      .Em(241, "0000000000500")
      .Em(254, "0000000149500")
      .Em(294, "171226")
      .Em(395, "000002");
}

class RetornoCaixaTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("caixa_retorno.sql"));
    tela().codigo_banco = 104;
    tela().sequencial_conta_corrente = 9601;
  }

  // Unlike the Banco do Brasil fixture, this does not empty the dataset; the looping tests call
  // EmptyDataSet themselves.
  void Importa(const std::string& conteudo, const char* exportacao = kCaixa, int indice = 1) {
    ImportaComo(exportacao, "retorno_caixa_teste.ret", conteudo, indice);
  }
};

TEST_F(RetornoCaixaTest, ImportsAnEventFieldByField) {
  // The header and the type 9 trailer yield no row; only the detail does.
  Importa(Linhas({Header(), Detalhe("21"), Registro400(400, "9").Em(395, "000003")}));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 1u);
  // the keys the remittance wrote in the company's field, not the document number
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 9611);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 9601);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "9612");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "14000000000000123");
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 21);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  // The Caixa member leaves the operation date null; the seven-digit member fills it.
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(17, 12, 2026));
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 1.80);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESCONTO").AsFloat(), 5);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1495);
  EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 1);
}

TEST_F(RetornoCaixaTest, OnlyTheSettlementMoves) {
  // Occurrence 21 books the movement, as the first test shows; 01, 02 and 99 leave it null.
  for (const char* ocorrencia : {"01", "02", "99"}) {
    SCOPED_TRACE(ocorrencia);
    cds().EmptyDataSet();
    Importa(Linhas({Detalhe(ocorrencia)}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_TRUE(Coluna(0, "EXECUTA_MOV_BANCARIO").IsNull());
  }
}

// Without the company's keys and code, the account is the one the header numbers;
// a file without a header passes 0, and no account is found by number.
TEST_F(RetornoCaixaTest, TheHeaderGivesTheAccountNumber) {
  // A different company code and a blank control field remove both keys, leaving the header's
  // account number.
  const Registro400 sem_chaves = Detalhe("01").Em(18, "4321999999").Em(32, std::string(25, ' '));
  struct Caso {
    const char* exportacao;
    std::string header;
    double conta;
  } casos[] = {
      {kCaixa, Header("12345").Texto(), 9601},
      {kCaixa, "", 0},
      {kV2, Header().Em(31, "0012345").Texto(), 9601},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " '" + c.header.substr(0, 40) + "'");
    cds().EmptyDataSet();
    // The header-less case sends only the detail, so the account number passed is 0.
    Importa(c.header.empty() ? Linhas({sem_chaves}) : Linhas({c.header, sem_chaves}), c.exportacao);
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), c.conta);
  }
}

TEST_F(RetornoCaixaTest, TheSevenDigitMemberReadsItsCodeAndTheOperationDate) {
  // The seven-digit member finds account 9601 by the company code "0000123456" at 18, with 32-41
  // blank. The title still comes from the rest of the control field, which ends in 9611.
  Importa(Linhas({Detalhe("21").Em(18, "0000123456").Em(32, std::string(10, ' '))}), kV2);
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 9601);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 9611);
  EXPECT_EQ(Coluna(0, "DATA_OPERACAO").AsDateTime(), Data(16, 12, 2026));
}

TEST_F(RetornoCaixaTest, MessagesNameTheBank) {
  for (const char* exportacao : {kCaixa, kV2}) {
    SCOPED_TRACE(exportacao);
    Mensagens().clear();
    Importa(Linhas({Detalhe("21")}), exportacao, 0);
    EXPECT_EQ(cds().RecordCount(), 0u);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, "Layout \"CNAB240\" não disponível para o banco Caixa.");
  }
  // Only account 9601 checks the name; the default "retorno_caixa_teste.ret" then fails the check
  // and aborts.
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 9601");
  Mensagens().clear();
  EXPECT_THROW(Importa(Linhas({Detalhe("21")})), framework::SilentAbort);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text,
            "Nome do arquivo fora do padrão para o Banco Caixa.\rVerifique os prefixos e extensões de retorno, "
            "cadastrados no Banco.");
}

// The bank answers each remittance golden with one entry confirmation per title.
TEST_F(RetornoCaixaTest, AReturnOfTheRemittanceGoldensTiesEveryEventToItsTitle) {
  for (const auto& [golden, importador] :
       {std::pair{"caixa_400.rem", kCaixa}, std::pair{"caixa_v2.rem", kV2}}) {
    SCOPED_TRACE(golden);
    const testing::RespostaRemessa resposta = testing::RespostaDaRemessa(
        golden, 2, [](const std::string& linha, const std::string& seq) {
          return testing::Registro400(400, "1")
              .Em(2, linha.substr(1, 26))
              .Em(32, linha.substr(31, 25))
              .Em(57, linha.substr(56, 17))
              .Em(109, "01")
              .Em(111, "161226")
              .Em(117, linha.substr(110, 10))
              .Em(395, seq);
        });
    ASSERT_EQ(resposta.eventos, 2);
    const std::string& retorno = resposta.texto;
    cds().EmptyDataSet();
    Importa(retorno, importador);
    ASSERT_EQ(cds().RecordCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      // The rows follow remittance order: 9611, then 9612.
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 9611 + static_cast<double>(i));
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 9601);
    }
  }
}

}  // namespace
}  // namespace cobranca
