// The CNAB 400 returns of Banco Industrial do Brasil, Pine, Banestes and Banco
// Paulista: each member's positions, its occurrences and reasons, its title and
// account look-ups, and a return made from its remittance golden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/user_interaction.h"
#include "retorno/importadores.h"
#include "retorno/motivos/motivos.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using testing::Data;
using testing::Linhas;
using testing::Registro400;

constexpr const char* kIndustrial = "ex_importa_retorno_cobranca_industrial_brasil";
constexpr const char* kPine = "ex_importa_retorno_cobranca_pine";
constexpr const char* kBanestes = "ex_importa_retorno_cobranca_banestes";
constexpr const char* kPaulista = "ex_importa_retorno_cobranca_paulista";

// An event as each bank answers: the company's field with the keys the
// remittance wrote, the bank's numbers, the occurrence and its date, the fee,
// the amount paid and the dates of credit each member reads.
Registro400 Evento(const char* exportacao, const char* ocorrencia) {
  const std::string e = exportacao;
  Registro400 r = Registro400(400, "1")
                      .Em(2, "02")
                      .Em(4, "45723174000110")
                      .Em(109, ocorrencia)
                      .Em(111, "161226")
                      .Em(176, "0000000000250")
                      .Em(189, "0000000000100")
                      .Em(254, "0000000199999")
                      .Em(296, "181226")
                      .Em(386, "191226")
                      .Em(395, "000002");
  if (e == kIndustrial) return r.Em(18, "60400001234567").Em(38, "0000012001000000000012011").Em(127, "12345678");
  if (e == kPine)
    return r.Em(18, "64312345").Em(38, "0000012002000000000012013").Em(63, "00001234567   ").Em(117, "NF12013-1");
  if (e == kBanestes) return r.Em(18, "12345678901").Em(38, "0000012003000000000012014").Em(127, "12345678");
  return r.Em(18, "61100000012345").Em(38, "000120040000000012016").Em(59, "00000000456");
}

class RetornoIndustrialTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("industrial_retorno.sql"));
  }

  void Importa(const std::string& conteudo, const char* exportacao, int indice = 1) {
    const std::string e = exportacao;
    tela().codigo_banco = e == kIndustrial ? 604 : e == kPine ? 643 : e == kBanestes ? 21 : 611;
    tela().sequencial_conta_corrente = e == kIndustrial ? 12001 : e == kPine ? 12002 : e == kBanestes ? 12003 : 12004;
    ImportaComo(exportacao, "retorno_industrial_teste.ret", conteudo, indice);
  }
};

TEST_F(RetornoIndustrialTest, EachMemberReadsItsOwnPositions) {
  struct Caso {
    const char* exportacao;
    double titulo, conta;
    const char *seu_numero, *nosso_numero;
    double despesa;
    int credito_dia;  // of December 2026
    bool operacao;    // DATA_OPERACAO written
  } casos[] = {
      {kIndustrial, 12011, 12001, "0000012001000000000012011", "12345678", 2.50, 19, false},
      {kPine, 12013, 12002, "NF12013-1", "00001234567", 1.00, 19, false},
      {kBanestes, 12014, 12003, "0000012003000000000012014", "12345678", 2.50, 16, false},
      {kPaulista, 12016, 12004, "000120040000000012016", "00000000456", 2.50, 18, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    cds().EmptyDataSet();
    Importa(Linhas({Registro400(400, "02RETORNO01COBRANCA").Em(395, "000001").Texto(),
                    Evento(c.exportacao, "06").Texto(), Registro400(400, "9").Em(395, "000003").Texto()}),
            c.exportacao);
    EXPECT_TRUE(Mensagens().empty());
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), c.titulo);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), c.conta);
    EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), c.seu_numero);
    EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), c.nosso_numero);
    EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
    EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
    EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(c.credito_dia, 12, 2026));
    EXPECT_EQ(Coluna(0, "DATA_OPERACAO").IsNull(), !c.operacao);
    EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), c.despesa);
    EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1999.99);
    EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
    EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
  }
}

// Every member settles as its bank's instruction configuration says: the
// settlement (06) moves the account, an entry confirmation (02), a refusal
// (03) or a write-off (09) does not, and each reads as the bank means it.
TEST_F(RetornoIndustrialTest, OccurrencesReadAsTheBankMeansThem) {
  struct Caso {
    const char* ocorrencia;
    bool movimenta;
  } casos[] = {{"02", false}, {"03", false}, {"06", true}, {"09", false}};
  for (const char* exportacao : {kIndustrial, kPine, kBanestes, kPaulista}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(exportacao) + " " + c.ocorrencia);
      cds().EmptyDataSet();
      Importa(Linhas({Evento(exportacao, c.ocorrencia).Texto()}), exportacao);
      ASSERT_EQ(cds().RecordCount(), 1u);
      EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger() == 1, c.movimenta);
    }
  }
}

TEST_F(RetornoIndustrialTest, ReasonsAreDecodedAsEachBankWritesThem) {
  struct Caso {
    const char* exportacao;
    const char* ocorrencia;
    int posicao;
    const char* codigos;
    const char* motivo;
  } casos[] = {
      // Banco Industrial: one code at 87-88, by the correspondent tables
      {kIndustrial, "03", 87, "42", "Título já existente em nossos registros. Nosso número não aceito"},
      {kIndustrial, "03", 87, "AK", "Título pertence a outro cliente"},
      {kIndustrial, "15", 87, "05", "Solicitação de baixa para título já baixado ou liquidado"},
      {kIndustrial, "16", 87, "21", "Título não registrado no sistema"},
      {kIndustrial, "03", 87, "  ", ""},
      {kIndustrial, "03", 87, "XX", ""},
      // Banestes: the occurrence is looked up in its own table
      {kBanestes, "03", 109, "03", "CEP inválido - Não temos cobrador - Cobrador não Localizado"},
      {kBanestes, "15", 109, "15", ""},
      {kBanestes, "16", 109, "16", ""},
      // Banco Paulista: the occurrence's own text, in pairs
      {kPaulista, "03", 109, "03", "CEP inválido - Não temos cobrador - Cobrador não Localizado"},
      {kPaulista, "53", 109, "53", "CEP inválido - Não temos cobrador - Cobrador não Localizado"},
      // Pine: twenty-five codes at 302-351, none described yet, so no text
      {kPine, "03", 302, "02  03", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + c.ocorrencia + " " + c.codigos);
    cds().EmptyDataSet();
    Importa(Linhas({Evento(c.exportacao, c.ocorrencia).Em(c.posicao, c.codigos).Texto()}), c.exportacao);
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.motivo);
  }
}

// In the correspondent-bank tables a code without a description adds nothing,
// not even a separator; the other tables put one before every code after the first.
TEST(MotivosCorrespondente, ACodeWithoutADescriptionAddsNoSeparator) {
  const std::string j42 = "Título já existente em nossos registros. Nosso número não aceito";
  EXPECT_EQ(retorno::DescreveMotivos("4299", 3, retorno::MotivosCorrespondente()), j42);
  EXPECT_EQ(retorno::DescreveMotivos("9942  03", 3, retorno::MotivosCorrespondente()),
            j42 + ", CEP inválido - Não temos cobrador - Cobrador não Localizado");
  const retorno::TabelaMotivos cada_codigo({{3, "42", "J42"}});
  EXPECT_EQ(retorno::DescreveMotivos("4299", 3, cada_codigo), "J42, ");
}

// Without the keys of the company's field, Banco Industrial looks the title up
// by the number at 127-134 and, when that finds none, by the one at 63-72,
// which then stands as the our number.
TEST_F(RetornoIndustrialTest, BancoIndustrialLooksTheTitleUpTwice) {
  const std::string sem_chaves(25, ' ');
  Importa(Linhas({Evento(kIndustrial, "02").Em(38, sem_chaves).Texto(),
                  Evento(kIndustrial, "02").Em(38, sem_chaves).Em(127, "99999999").Em(63, "9876543210").Texto()}),
          kIndustrial);
  ASSERT_EQ(cds().RecordCount(), 2u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 12011);
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "12345678");
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 12012);
  EXPECT_EQ(Coluna(1, "NOSSO_NUMERO").AsString(), "9876543210");
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 12001);
}

// A collateralised Pine account credits on the occurrence date.
TEST_F(RetornoIndustrialTest, PineCreditsACollateralisedAccountOnTheOccurrenceDate) {
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET COBRANCA_CAUCIONADA = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 12002");
  Importa(Linhas({Evento(kPine, "06").Texto()}), kPine);
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(16, 12, 2026));
}

TEST_F(RetornoIndustrialTest, LayoutIndexesAndFileNames) {
  struct Caso {
    const char* exportacao;
    const char* layout;
    const char* arquivo;
  } casos[] = {
      {kIndustrial, "o Banco Industrial do Brasil.", "o Banco Industrial do Brasil"},
      {kPine, "o Pine S/A.", "o Banco Pine S/A"},
      {kBanestes, "o Banco Banestes.", "o Banco Banestes"},
      {kPaulista, "o Banco Paulista.", "o Banco Paulista"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    Mensagens().clear();
    Importa(Linhas({Evento(c.exportacao, "06").Texto()}), c.exportacao, 0);
    EXPECT_EQ(cds().RecordCount(), 0u);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, std::string("Layout \"CNAB240\" não disponível para ") + c.layout);
    Mensagens().clear();
    Importa(Linhas({Evento(c.exportacao, "06").Texto()}), c.exportacao, 2);
    EXPECT_EQ(cds().RecordCount(), 0u);
    EXPECT_TRUE(Mensagens().empty());
  }
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE >= 12001");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    Mensagens().clear();
    EXPECT_THROW(Importa(Linhas({Evento(c.exportacao, "06").Texto()}), c.exportacao), framework::SilentAbort);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, std::string("Nome do arquivo fora do padrão para ") + c.arquivo +
                                        ".\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.");
  }
}

TEST_F(RetornoIndustrialTest, ABadLineIsSkippedAndTheRestImports) {
  for (const char* exportacao : {kIndustrial, kPine, kBanestes, kPaulista}) {
    SCOPED_TRACE(exportacao);
    cds().EmptyDataSet();
    Mensagens().clear();
    Importa(Linhas({Evento(exportacao, "06").Texto().substr(0, 120), "X" + std::string(399, ' '),
                    Evento(exportacao, "02").Texto()}),
            exportacao);
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 2);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text.rfind("2 linhas do arquivo não foram importadas:", 0), 0u) << Mensagens()[0].text;
  }
}

// The bank answers each remittance golden with an entry confirmation per
// detail: each event finds its title and account by the company's field.
TEST_F(RetornoIndustrialTest, AReturnOfTheRemittanceGoldensTiesEveryEventToItsTitle) {
  const struct {
    const char* golden;
    const char* importador;
    std::vector<double> titulos;
    int inicio;  // of the company's field in the remittance
  } casos[] = {
      {"industrial_brasil.rem", kIndustrial, {12011, 12012}, 38},
      {"industrial_brasilv2.rem", kIndustrial, {12011, 12012}, 38},
      {"industrial_brasilv3.rem", kIndustrial, {12011, 12012}, 38},
      {"pine.rem", kPine, {12013}, 38},
      // the detail and the guarantor's record carry the same keys
      {"banestes.rem", kBanestes, {12014, 12014}, 38},
      {"paulista.rem", kPaulista, {12016, 12017}, 38},
  };
  Sql("INSERT INTO KORAX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
      "ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, VALOR) VALUES (12017, 1, 'NF12017-1', 1, 611, "
      "12004, 120)");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.golden);
    const testing::RespostaRemessa resposta =
        testing::RespostaDaRemessa(c.golden, 2, [&c](const std::string& linha, const std::string& seq) {
          return Registro400(400, "1")
              .Em(18, linha.substr(17, 20))
              .Em(c.inicio, linha.substr(static_cast<size_t>(c.inicio - 1), 25))
              .Em(109, "02")
              .Em(111, "161226")
              .Em(395, seq);
        });
    ASSERT_EQ(resposta.eventos, static_cast<int>(c.titulos.size()));
    cds().EmptyDataSet();
    Importa(resposta.texto, c.importador);
    ASSERT_EQ(cds().RecordCount(), c.titulos.size());
    for (size_t i = 0; i < c.titulos.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), c.titulos[i]);
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), tela().sequencial_conta_corrente);
    }
  }
}

}  // namespace
}  // namespace cobranca
