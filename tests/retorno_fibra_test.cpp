// The CNAB 400 return of Banco Fibra: the positions, the title and account
// look-ups, the occurrences as the bank means them, the reasons at 302-321
// and a return made from the Fibra remittance golden.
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

constexpr const char* kFibra = "ex_importa_retorno_cobranca_fibra";

// An event of title 17021 as Fibra answers: the company's code, the keys the
// remittance wrote, the bank's number, the occurrence and its date, the fee,
// the amount paid and the credit date.
Registro400 Evento(const char* ocorrencia) {
  return Registro400(400, "1")
      .Em(2, "02")
      .Em(4, "45723174000110")
      .Em(18, "224000017002")
      .Em(38, "0000017002000000000017021")
      .Em(63, "17021000")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(176, "0000000000250")
      .Em(189, "0000000000100")
      .Em(254, "0000000099050")
      .Em(296, "181226")
      .Em(395, "000002");
}

class RetornoFibraTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("fibra_retorno.sql"));
  }

  void Importa(const std::string& conteudo, int indice = 1) {
    tela().codigo_banco = 224;
    tela().sequencial_conta_corrente = 17002;
    ImportaComo(kFibra, "FB161226.RET", conteudo, indice);
  }
};

TEST_F(RetornoFibraTest, ReadsTheFibraPositions) {
  Importa(Linhas({Registro400(400, "02RETORNO01COBRANCA").Em(395, "000001").Texto(), Evento("06").Texto(),
                  Registro400(400, "9").Em(395, "000003").Texto()}));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 17021);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 17002);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000017002000000000017021");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "17021000");
  EXPECT_EQ(Coluna(0, "IDENTIFICACAO_EMPRESA").AsString(), "224000017002");
  EXPECT_TRUE(Coluna(0, "CODIGO_EMPRESA_BANCO").IsNull());
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(18, 12, 2026));
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
  // the fee only: other costs (189-201) are not Fibra's expense
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 2.50);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 990.50);
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
}

// Without the keys the account is found by the company's code and the title
// by the bank's number at 63-70.
TEST_F(RetornoFibraTest, TitleAndAccountLookUps) {
  Importa(Linhas({Evento("02").Em(38, std::string(25, '0')).Em(63, "17023001").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 17002);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 17023);
}

// Only the settlement moves the account; an entry confirmation reads as one.
// Refused instructions (16) and data changes (17) read Itaú's texts; a
// refused entry's codes have none yet, and a code without a text adds
// nothing, not even a separator.
TEST_F(RetornoFibraTest, OccurrencesAndReasonsReadAsTheBankMeansThem) {
  const struct {
    const char* ocorrencia;
    const char* motivos;
    bool movimenta;
    const char* descricao;
    const char* motivo;
  } casos[] = {
      {"02", "", false, "ENTRADA CONFIRMADA", ""},
      {"03", "0104", false, "ENTRADA REJEITADA", ""},
      {"06", "", true, "LIQUIDAÇÃO", ""},
      {"09", "", false, "BAIXA", ""},
      {"16", "0106", false, "INSTRUÇÃO REJEITADA", "INSTRUÇÃO/OCORRÊNCIA NÃO EXISTENTE, NOSSO NÚMERO IGUAL A ZEROS"},
      {"17", "  0203  11", false, "ALTERAÇÃO DE DADOS REJEITADA",
       "AGÊNCIA COBRADORA INVÁLIDA OU COM O MESMO CONTEÚDO, CEP INVÁLIDO"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ocorrencia);
    cds().EmptyDataSet();
    Importa(Linhas({Evento(c.ocorrencia).Em(302, c.motivos).Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger() == 1, c.movimenta);
    EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), c.descricao);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.motivo);
  }
}

TEST_F(RetornoFibraTest, LayoutIndexesAndBadLines) {
  Importa(Linhas({Evento("06").Texto()}), 0);
  EXPECT_EQ(cds().RecordCount(), 0u);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text, "Layout \"CNAB240\" não disponível para o Fibra.");
  Mensagens().clear();
  Importa(Linhas({Evento("06").Texto().substr(0, 120), "X" + std::string(399, ' '), Evento("02").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 2);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text.rfind("2 linhas do arquivo não foram importadas:", 0), 0u) << Mensagens()[0].text;
}

// The file-name check names Fibra.
TEST_F(RetornoFibraTest, AFileNameOutsideTheBanksRuleNamesFibra) {
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 17002");
  tela().codigo_banco = 224;
  tela().sequencial_conta_corrente = 17002;
  tela().nome_arquivo = GravaArquivo("XX161226.TXT", Linhas({Evento("06").Texto()}));
  tela().rgLayout.item_index = 1;
  EXPECT_THROW(retorno::ImportaPorExportacao(kFibra, tela()), framework::SilentAbort);
  EXPECT_EQ(cds().RecordCount(), 0u);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text,
            "Nome do arquivo fora do padrão para o Banco Fibra.\rVerifique os prefixos e extensões de retorno, "
            "cadastrados no Banco.");
}

// The bank answers the remittance golden with a confirmation per detail.
TEST_F(RetornoFibraTest, AReturnOfTheRemittanceGoldenTiesEveryEventToItsTitle) {
  const testing::RespostaRemessa resposta =
      testing::RespostaDaRemessa("fibra.rem", 2, [](const std::string& linha, const std::string& seq) {
        return Registro400(400, "1")
            .Em(18, linha.substr(17, 12))
            .Em(38, linha.substr(37, 25))
            .Em(63, linha.substr(62, 8))
            .Em(109, "02")
            .Em(111, "161226")
            .Em(395, seq);
      });
  ASSERT_EQ(resposta.eventos, 2);
  Importa(resposta.texto);
  ASSERT_EQ(cds().RecordCount(), 2u);
  const double titulos[] = {17021, 17022};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), titulos[i]);
    EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 17002);
    EXPECT_EQ(Coluna(i, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA CONFIRMADA");
  }
}

}  // namespace
}  // namespace cobranca
