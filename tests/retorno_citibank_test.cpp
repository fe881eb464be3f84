// The CNAB 400 return of Citibank: the positions, the title key taken as
// read, the records of type "7" and "8", the collateralised credit date, the
// occurrences as the bank means them, and a return made from the Citibank
// remittance golden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "retorno/importadores.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using testing::Data;
using testing::Linhas;
using testing::Registro400;

constexpr const char* kCitibank = "ex_importa_retorno_cobranca_citibank";

// An event of title 16011 as Citibank answers: the company's code, the keys
// the remittance wrote, the bank's number, the occurrence and its date, the
// fee and other costs, the amount paid and the credit date.
Registro400 Evento(const char* ocorrencia, const char* tipo = "1") {
  return Registro400(400, tipo)
      .Em(2, "02")
      .Em(4, "45723174000110")
      .Em(18, "00000001234567890112")
      .Em(38, "0000016001000000000016011")
      .Em(65, "123456789012")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(176, "0000000000250")
      .Em(189, "0000000000100")
      .Em(254, "0000000100000")
      .Em(296, "181226")
      .Em(395, "000002");
}

class RetornoCitibankTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("citibank_retorno.sql"));
  }

  void Importa(const std::string& conteudo, int indice = 1) {
    tela().codigo_banco = 745;
    tela().sequencial_conta_corrente = 16001;
    ImportaComo(kCitibank, "CI161226.RET", conteudo, indice);
  }
};

TEST_F(RetornoCitibankTest, ReadsTheCitibankPositions) {
  Importa(Linhas({Registro400(400, "02RETORNO01COBRANCA").Em(395, "000001").Texto(), Evento("06").Texto(),
                  Registro400(400, "9").Em(395, "000003").Texto()}));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 16011);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 16001);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000016001000000000016011");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "123456789012");
  EXPECT_EQ(Coluna(0, "CODIGO_EMPRESA_BANCO").AsFloat(), 1234567890112);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(18, 12, 2026));
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 3.50);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1000);
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
}

// Records of type "7" and "8" are events as well; the title key is taken as
// read, even when no title has it.
TEST_F(RetornoCitibankTest, RecordsSevenAndEightAreEventsAndTheTitleKeyIsTakenAsRead) {
  Importa(Linhas({Evento("02", "7").Texto(), Evento("02", "8").Em(48, "000000000099999").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 2u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 16011);
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 99999);
}

// A collateralised account is credited on the occurrence date.
TEST_F(RetornoCitibankTest, ACollateralisedAccountCreditsOnTheOccurrenceDate) {
  Importa(Linhas({Evento("06").Em(18, "00000009999999999112").Em(38, "0000016002000000000016021").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_ORIGINAL").AsFloat(), 16002);
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(16, 12, 2026));
}

// Only the settlement moves the account; an entry confirmation reads as one.
// No reason text is described yet: a code gives none.
TEST_F(RetornoCitibankTest, OccurrencesReadAsTheBankMeansThem) {
  const struct {
    const char* ocorrencia;
    bool movimenta;
    const char* descricao;
  } casos[] = {{"02", false, "ENTRADA CONFIRMADA"},
               {"03", false, "ENTRADA REJEITADA"},
               {"06", true, "LIQUIDAÇÃO"},
               {"09", false, "BAIXA"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ocorrencia);
    cds().EmptyDataSet();
    Importa(Linhas({Evento(c.ocorrencia).Em(302, "01").Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger() == 1, c.movimenta);
    EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), c.descricao);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
  }
}

// Without the account key the account is found by the company's code.
TEST_F(RetornoCitibankTest, TheAccountIsFoundByTheCompanyCode) {
  Importa(Linhas({Evento("02").Em(38, "0000000000").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 16001);
}

TEST_F(RetornoCitibankTest, LayoutIndexesAndBadLines) {
  Importa(Linhas({Evento("06").Texto()}), 0);
  EXPECT_EQ(cds().RecordCount(), 0u);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text, "Layout \"CNAB240\" não disponível para o CitiBank.");
  Mensagens().clear();
  Importa(Linhas({Evento("06").Texto().substr(0, 120), "X" + std::string(399, ' '), Evento("02").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 2);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text.rfind("2 linhas do arquivo não foram importadas:", 0), 0u) << Mensagens()[0].text;
}

// The bank answers the remittance golden with a confirmation per detail (the
// entry and the rebate of 16011, the entry of 16012).
TEST_F(RetornoCitibankTest, AReturnOfTheRemittanceGoldenTiesEveryEventToItsTitle) {
  const testing::RespostaRemessa resposta =
      testing::RespostaDaRemessa("citibank.rem", 2, [](const std::string& linha, const std::string& seq) {
        return Registro400(400, "1")
            .Em(18, linha.substr(17, 20))
            .Em(38, linha.substr(37, 25))
            .Em(65, linha.substr(64, 12))
            .Em(109, "02")
            .Em(111, "161226")
            .Em(395, seq);
      });
  ASSERT_EQ(resposta.eventos, 3);
  Importa(resposta.texto);
  ASSERT_EQ(cds().RecordCount(), 3u);
  const double titulos[] = {16011, 16011, 16012};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), titulos[i]);
    EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 16001);
  }
}

}  // namespace
}  // namespace cobranca
