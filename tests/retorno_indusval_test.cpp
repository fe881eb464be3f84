// The CNAB 400 return of Banco Indusval: its positions, its occurrences, its
// title and account look-ups, and a return made from its remittance golden.
#include <gtest/gtest.h>

#include <string>

#include "framework/user_interaction.h"
#include "retorno/importadores.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using testing::Data;
using testing::Linhas;
using testing::Registro400;

constexpr const char* kIndusval = "ex_importa_retorno_cobranca_indusval";

// An event as the bank answers the remittance of title 15014: the company's
// field with the keys the remittance wrote, the bank's number, the occurrence
// and its date, the fee, the amount paid and the credit date.
Registro400 Evento(const char* ocorrencia) {
  return Registro400(400, "1")
      .Em(2, "02")
      .Em(4, "45723174000110")
      .Em(18, "65300000015003      ")
      .Em(38, "0000015003000000000015014")
      .Em(63, "653150140001        ")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(176, "0000000000250")
      .Em(254, "0000000024750")
      .Em(315, "181226")
      .Em(395, "000002");
}

class RetornoIndusvalTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("indusval_retorno.sql"));
  }

  void Importa(const std::string& conteudo, int indice = 1) {
    tela().codigo_banco = 653;
    tela().sequencial_conta_corrente = 15003;
    ImportaComo(kIndusval, "retorno_indusval_teste.ret", conteudo, indice);
  }
};

TEST_F(RetornoIndusvalTest, ReadsItsOwnPositions) {
  Importa(Linhas({Registro400(400, "02RETORNO01COBRANCA").Em(395, "000001").Texto(), Evento("06").Texto(),
                  Registro400(400, "9").Em(395, "000003").Texto()}));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 15014);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 15003);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000015003000000000015014");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "653150140001");
  EXPECT_EQ(Coluna(0, "IDENTIFICACAO_EMPRESA").AsString(), "65300000015003");
  EXPECT_TRUE(Coluna(0, "CODIGO_EMPRESA_BANCO").IsNull());
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(18, 12, 2026));
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 2.50);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 247.50);
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
}

// The settlement (06) moves the account; an entry confirmation (02), a
// refusal (03) or a write-off (09) does not.
TEST_F(RetornoIndusvalTest, OccurrencesReadAsTheBankMeansThem) {
  struct Caso {
    const char* ocorrencia;
    bool movimenta;
  } casos[] = {{"02", false}, {"03", false}, {"06", true}, {"09", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ocorrencia);
    cds().EmptyDataSet();
    Importa(Linhas({Evento(c.ocorrencia).Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger() == 1, c.movimenta);
  }
}

// The reason code at 334-335 has no description at hand: it adds no text.
TEST_F(RetornoIndusvalTest, TheReasonCodeAddsNoText) {
  Importa(Linhas({Evento("03").Em(334, "52").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
}

// Without the keys of the company's field the title is looked up by the bank's
// number under Banco ABC Brasil (246).
TEST_F(RetornoIndusvalTest, WithoutKeysTheNumberIsLookedUpUnderAbcBrasil) {
  Importa(Linhas({Evento("02").Em(38, std::string(25, ' ')).Em(63, "653150170001        ").Texto(),
                  Evento("02").Em(38, std::string(25, ' ')).Texto()}));
  ASSERT_EQ(cds().RecordCount(), 2u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 15017);
  // a title of bank 653 is not found by its number
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 0);
}

TEST_F(RetornoIndusvalTest, LayoutIndexesAndFileName) {
  Importa(Linhas({Evento("06").Texto()}), 0);
  EXPECT_EQ(cds().RecordCount(), 0u);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text, "Layout \"CNAB240\" não disponível para o Abc Brasil.");
  Mensagens().clear();
  Importa(Linhas({Evento("06").Texto()}), 2);
  EXPECT_EQ(cds().RecordCount(), 0u);
  EXPECT_TRUE(Mensagens().empty());
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 15003");
  EXPECT_THROW(Importa(Linhas({Evento("06").Texto()})), framework::SilentAbort);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text,
            "Nome do arquivo fora do padrão para o Indusval.\rVerifique os prefixos e extensões de retorno, "
            "cadastrados no Banco.");
}

TEST_F(RetornoIndusvalTest, ABadLineIsSkippedAndTheRestImports) {
  Importa(Linhas({Evento("06").Texto().substr(0, 120), "X" + std::string(399, ' '), Evento("02").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 2);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text.rfind("2 linhas do arquivo não foram importadas:", 0), 0u) << Mensagens()[0].text;
}

// The bank answers the remittance golden with an entry confirmation per
// detail: each event finds its title by the keys the remittance wrote at 38-62.
TEST_F(RetornoIndusvalTest, AReturnOfTheRemittanceGoldenTiesEveryEventToItsTitle) {
  const testing::RespostaRemessa resposta =
      testing::RespostaDaRemessa("indusval.rem", 2, [](const std::string& linha, const std::string& seq) {
        return Registro400(400, "1")
            .Em(18, linha.substr(17, 20))
            .Em(38, linha.substr(37, 25))
            .Em(63, linha.substr(70, 12))
            .Em(109, "02")
            .Em(111, "161226")
            .Em(395, seq);
      });
  // the third detail is the first title's abatement
  ASSERT_EQ(resposta.eventos, 3);
  Importa(resposta.texto);
  ASSERT_EQ(cds().RecordCount(), 3u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 15014);
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 15015);
  EXPECT_EQ(Coluna(2, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 15014);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 15003);
}

}  // namespace
}  // namespace cobranca
