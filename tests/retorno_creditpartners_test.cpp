// The return of the Credit Partners fund: its positions, the titles found by
// the fund's identifier (else by Itaú's number, never by an account), the
// occurrences that settle, the reason codes, and a return made from the
// creditpartners remittance golden.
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

constexpr const char* kCreditPartners = "ex_importa_retorno_cobranca_creditpartners";

// An event as the fund answers: the seu número the remittance wrote (account
// 18002, title 18022), Itaú's number, the occurrence and its date, the title's
// number and due date, the fund's identifier, the discount, the amount paid,
// the credit date and the reasons.
Registro400 Evento(const char* ocorrencia, const char* identificador = "000004567") {
  return Registro400(400, "1")
      .Em(38, "0000018002000000000018022")
      .Em(63, "87654321")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(117, "NF18021-1")
      .Em(147, "050127")
      .Em(176, "0000000000250")
      .Em(189, identificador)
      .Em(241, "0000000001500")
      .Em(254, "0000000148500")
      .Em(296, "181226")
      .Em(395, "000002");
}

class RetornoCreditPartnersTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("creditpartners_retorno.sql"));
  }

  void Importa(const std::string& conteudo, int indice = 1) {
    tela().codigo_banco = 341;
    tela().sequencial_conta_corrente = 18002;
    ImportaComo(kCreditPartners, "CB161226.RET", conteudo, indice);
  }
};

// No account is looked up: the row's accounts stay unwritten; there is no fee.
TEST_F(RetornoCreditPartnersTest, ReadsTheFundsPositions) {
  Importa(Linhas({Registro400(400, "02RETORNO01COBRANCA").Em(395, "000001").Texto(), Evento("02").Texto(),
                  Registro400(400, "9").Em(395, "000003").Texto()}));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 18021);
  EXPECT_TRUE(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").IsNull());
  EXPECT_TRUE(Coluna(0, "SEQUENCIAL_CONTA_ORIGINAL").IsNull());
  EXPECT_TRUE(Coluna(0, "CODIGO_EMPRESA_BANCO").IsNull());
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000018002000000000018022");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "87654321");
  EXPECT_EQ(Coluna(0, "NUMERO_TITULO").AsString(), "NF18021-1");
  EXPECT_EQ(Coluna(0, "IDENTIFICADOR_TITULO_BANCO").AsFloat(), 4567);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 2);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(18, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_VENCIMENTO").AsDateTime(), Data(5, 1, 2027));
  EXPECT_TRUE(Coluna(0, "VALOR_DESPESA").IsNull());
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1485);
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
}

// A known identifier finds its title without looking at the nosso número
// (87654321 is 18022's); an unknown one or none falls back to Itaú's number,
// among Itaú's titles only, and never to the title key of the seu número.
TEST_F(RetornoCreditPartnersTest, TitlesAreFoundByTheFundsIdentifierThenByItausNumber) {
  const struct {
    const char* identificador;
    const char* nosso_numero;
    double titulo;
  } casos[] = {{"000004567", "87654321", 18021},
               {"000004568", "12345678", 18022},
               {"000009999", "87654321", 18022},
               {"000000000", "12345678", 18021},
               {"         ", "87654321", 18022},
               {"000000000", "123456780", 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.identificador) + " " + c.nosso_numero);
    cds().EmptyDataSet();
    Importa(Linhas({Evento("02", c.identificador).Em(63, "                 ").Em(63, c.nosso_numero).Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), c.titulo);
  }
}

// The fund's settlements move the account whatever the bank's flag says; an
// entry confirmation reads as one.
TEST_F(RetornoCreditPartnersTest, OccurrencesReadAsTheFundMeansThem) {
  const struct {
    const char* ocorrencia;
    bool movimenta;
    const char* descricao;
  } casos[] = {{"02", false, "ENTRADA CONFIRMADA"}, {"03", false, "ENTRADA REJEITADA"}, {"05", true, "LIQUIDAÇÃO"},
               {"09", false, ""},  {"36", true, ""},  {"37", true, ""},  {"43", true, ""},  {"72", true, ""},
               {"53", false, ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ocorrencia);
    cds().EmptyDataSet();
    Importa(Linhas({Evento(c.ocorrencia).Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger() == 1, c.movimenta);
    EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), c.descricao);
  }
}

// Four codes at 378-385; blank codes and codes without a text add nothing, not
// even a separator; code 12 reads as the occurrence's.
TEST_F(RetornoCreditPartnersTest, ReasonCodesAreDecodedByOccurrence) {
  const struct {
    const char* ocorrencia;
    const char* codigos;
    const char* texto;
  } casos[] = {{"03", "01  0236", "CEP Inválido, Estado Inválido"},
               {"03", "3612    ", "Código de Ocorrência Inválido"},
               {"39", "12060000", "Código da Instrução/Ocorrência Inválido, Nosso Número Inválido"},
               {"42", "56575859", ""},
               {"02", "01020304", ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ocorrencia) + " " + c.codigos);
    cds().EmptyDataSet();
    Importa(Linhas({Evento(c.ocorrencia).Em(378, c.codigos).Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.texto);
  }
}

TEST_F(RetornoCreditPartnersTest, LayoutIndexesAndBadLines) {
  Importa(Linhas({Evento("02").Texto()}), 0);
  EXPECT_EQ(cds().RecordCount(), 0u);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text, "Layout \"CNAB240\" não disponível para o Bradesco.");
  Mensagens().clear();
  Importa(Linhas({Evento("02").Texto()}), 2);
  EXPECT_EQ(cds().RecordCount(), 0u);
  EXPECT_TRUE(Mensagens().empty());
  Importa(Linhas({Evento("02").Texto().substr(0, 200), "X" + std::string(399, ' '), Evento("05").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 5);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text.rfind("2 linhas do arquivo não foram importadas:", 0), 0u) << Mensagens()[0].text;
}

// The file name is checked against Bradesco's prefixes, as the fund's files are named.
TEST_F(RetornoCreditPartnersTest, TheFileNameFollowsBradescosRule) {
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 18002");
  tela().codigo_banco = 341;
  tela().sequencial_conta_corrente = 18002;
  tela().rgLayout.item_index = 1;
  tela().nome_arquivo = GravaArquivo("IT161226.RET", Linhas({Evento("02").Texto()}));
  EXPECT_THROW(retorno::ImportaPorExportacao(kCreditPartners, tela()), framework::SilentAbort);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text,
            "Nome do arquivo fora do padrão para o Banco Bradesco.\rVerifique os prefixos e extensões de retorno, "
            "cadastrados no Banco.");
  Importa(Linhas({Evento("02").Texto()}));
  EXPECT_EQ(cds().RecordCount(), 1u);
}

// The fund answers the remittance golden with a confirmation per detail: the
// identifier the remittance sent (87-94) at 189-197, its title number (63-79)
// as it came.
TEST_F(RetornoCreditPartnersTest, AReturnOfTheRemittanceGoldenTiesEveryEventToItsTitle) {
  const testing::RespostaRemessa resposta =
      testing::RespostaDaRemessa("creditpartners.rem", 2, [](const std::string& linha, const std::string& seq) {
        return Registro400(400, "1")
            .Em(38, linha.substr(37, 25))
            .Em(63, linha.substr(62, 17))
            .Em(109, "02")
            .Em(111, "161226")
            .Em(117, linha.substr(110, 10))
            .Em(189, "0" + linha.substr(86, 8))
            .Em(395, seq);
      });
  ASSERT_EQ(resposta.eventos, 2);
  Importa(resposta.texto);
  ASSERT_EQ(cds().RecordCount(), 2u);
  const double titulos[] = {18021, 18022};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), titulos[i]);
    EXPECT_EQ(Coluna(i, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA CONFIRMADA");
  }
}

}  // namespace
}  // namespace cobranca
