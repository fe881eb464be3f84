// The CNAB 400 return of Banco Safra, read by safra and safrav1: the positions,
// the occurrences as the bank means them, the reason at 105-107, the title and
// account look-ups, and a return made from each Safra remittance golden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/user_interaction.h"
#include "retorno/importadores.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using testing::Data;
using testing::Linhas;
using testing::Registro400;

constexpr const char* kSafra = "ex_importa_retorno_cobranca_safra";
constexpr const char* kV1 = "ex_importa_retorno_cobranca_safrav1";

// An event of title 14011 as Safra answers: the company's identification, the
// keys the remittance wrote, the bank's number, the occurrence and its date,
// the fee and other costs, the amount paid and the credit date.
Registro400 Evento(const char* ocorrencia) {
  return Registro400(400, "1")
      .Em(2, "02")
      .Em(4, "45723174000110")
      .Em(18, "06000001234567")
      .Em(38, "0000014001000000000014011")
      .Em(63, "123456789")
      .Em(105, "000")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(176, "0000000000250")
      .Em(189, "0000000000100")
      .Em(254, "0000000100000")
      .Em(296, "181226")
      .Em(392, "012")
      .Em(395, "000002");
}

class RetornoSafraTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("safra_retorno.sql"));
  }

  void Importa(const std::string& conteudo, const char* exportacao = kSafra, int indice = 1) {
    tela().codigo_banco = 422;
    tela().sequencial_conta_corrente = 14001;
    ImportaComo(exportacao, "SF161226.RET", conteudo, indice);
  }
};

TEST_F(RetornoSafraTest, BothMembersReadTheSafraPositions) {
  for (const char* exportacao : {kSafra, kV1}) {
    SCOPED_TRACE(exportacao);
    cds().EmptyDataSet();
    Importa(Linhas({Registro400(400, "02RETORNO01COBRANCA").Em(395, "000001").Texto(), Evento("06").Texto(),
                    Registro400(400, "9").Em(395, "000003").Texto()}),
            exportacao);
    EXPECT_TRUE(Mensagens().empty());
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 14011);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 14001);
    EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000014001000000000014011");
    EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "12345678");
    EXPECT_TRUE(Coluna(0, "CODIGO_EMPRESA_BANCO").IsNull());
    EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
    EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
    EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(18, 12, 2026));
    // only safrav1 dates the operation
    if (std::string(exportacao) == kV1)
      EXPECT_EQ(Coluna(0, "DATA_OPERACAO").AsDateTime(), Data(16, 12, 2026));
    else
      EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
    EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 3.50);
    EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1000);
    EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
    EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
  }
}

// Only the settlement moves the account; an entry confirmation reads as one,
// never as a write-off, and a reason code the table does not describe adds
// no text.
TEST_F(RetornoSafraTest, OccurrencesReadAsTheBankMeansThem) {
  struct Caso {
    const char* ocorrencia;
    const char* motivo;
    bool movimenta;
    const char* descricao;
  } casos[] = {{"02", "000", false, "ENTRADA CONFIRMADA"},
               {"03", "001", false, "ENTRADA REJEITADA"},
               {"06", "000", true, "LIQUIDAÇÃO"},
               {"09", "   ", false, "BAIXA"}};
  for (const char* exportacao : {kSafra, kV1}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(exportacao) + " " + c.ocorrencia);
      cds().EmptyDataSet();
      Importa(Linhas({Evento(c.ocorrencia).Em(105, c.motivo).Texto()}), exportacao);
      ASSERT_EQ(cds().RecordCount(), 1u);
      EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger() == 1, c.movimenta);
      EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), c.descricao);
      EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
    }
  }
}

// Without the keys of the company's field the title is found by the bank's
// number at 63-70 and the account by the company's identification at 18-31.
TEST_F(RetornoSafraTest, TitleAndAccountAreFoundWithoutTheKeys) {
  const std::string sem_chaves(25, ' ');
  Importa(Linhas({Evento("02").Em(38, sem_chaves).Texto(),
                  Evento("02").Em(38, sem_chaves).Em(63, "876543210").Texto(),
                  Evento("02").Em(38, sem_chaves).Em(63, "999999990").Em(18, "99999999999999").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 3u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 14011);
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 14012);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 14001);
  // neither known: the row stays, with the reason why
  EXPECT_EQ(Coluna(2, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 0);
  EXPECT_EQ(Coluna(2, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 0);
  EXPECT_NE(Coluna(2, "OBS_IMPORTACAO").AsString(), "");
}

TEST_F(RetornoSafraTest, LayoutIndexesAndFileNames) {
  for (const char* exportacao : {kSafra, kV1}) {
    SCOPED_TRACE(exportacao);
    Mensagens().clear();
    Importa(Linhas({Evento("06").Texto()}), exportacao, 0);
    EXPECT_EQ(cds().RecordCount(), 0u);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, "Layout \"CNAB240\" não disponível para o Safra.");
    Mensagens().clear();
    Importa(Linhas({Evento("06").Texto()}), exportacao, 2);
    EXPECT_EQ(cds().RecordCount(), 0u);
    EXPECT_TRUE(Mensagens().empty());
  }
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 14001");
  for (const char* exportacao : {kSafra, kV1}) {
    SCOPED_TRACE(exportacao);
    Mensagens().clear();
    tela().codigo_banco = 422;
    tela().sequencial_conta_corrente = 14001;
    tela().nome_arquivo = GravaArquivo("RETORNO.TXT", Linhas({Evento("06").Texto()}));
    tela().rgLayout.item_index = 1;
    EXPECT_THROW(retorno::ImportaPorExportacao(exportacao, tela()), framework::SilentAbort);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text,
              "Nome do arquivo fora do padrão para o Banco Safra.\rVerifique os prefixos e extensões de retorno, "
              "cadastrados no Banco.");
    // the registered prefix and extension pass
    Mensagens().clear();
    cds().EmptyDataSet();
    Importa(Linhas({Evento("06").Texto()}), exportacao);
    EXPECT_EQ(cds().RecordCount(), 1u);
  }
}

TEST_F(RetornoSafraTest, ABadLineIsSkippedAndTheRestImports) {
  Importa(Linhas({Evento("06").Texto().substr(0, 120), "X" + std::string(399, ' '), Evento("02").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 2);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text.rfind("2 linhas do arquivo não foram importadas:", 0), 0u) << Mensagens()[0].text;
}

// The bank answers each remittance golden with a confirmation per detail (the
// entry and the rebate of 14011, the entry of 14012; the type 6 records of v2
// and v3 are no details): each event finds its title and its account.
TEST_F(RetornoSafraTest, AReturnOfTheRemittanceGoldensTiesEveryEventToItsTitle) {
  for (const char* golden : {"safra.rem", "safra_v1.rem", "safra_v2.rem", "safra_v3.rem"}) {
    for (const char* exportacao : {kSafra, kV1}) {
      SCOPED_TRACE(std::string(golden) + " " + exportacao);
      const testing::RespostaRemessa resposta =
          testing::RespostaDaRemessa(golden, 2, [](const std::string& linha, const std::string& seq) {
            return Registro400(400, "1")
                .Em(18, linha.substr(17, 14))
                .Em(38, linha.substr(37, 25))
                .Em(63, linha.substr(62, 9))
                .Em(109, "02")
                .Em(111, "161226")
                .Em(395, seq);
          });
      ASSERT_EQ(resposta.eventos, 3);
      cds().EmptyDataSet();
      Importa(resposta.texto, exportacao);
      ASSERT_EQ(cds().RecordCount(), 3u);
      const double titulos[] = {14011, 14011, 14012};
      for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), titulos[i]);
        EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 14001);
      }
    }
  }
}

}  // namespace
}  // namespace cobranca
