// The CNAB 400 returns of HSBC, Unibanco and BIC: each bank's positions, its
// occurrences and reasons, its title and account look-ups, and what the three
// share: their messages, a bad line, and a return made from each bank's
// remittance golden with every event tied to its title.
#include <gtest/gtest.h>

#include <functional>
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

// An event of HSBC title 16021 as the bank answers: the account as the
// remittance wrote it (agency 1234, "55", agency, account and digit), the keys,
// the bank's number, the occurrence and its date, the fee, other costs (which
// HSBC's importer does not read), the amount paid and the error code.
Registro400 EventoHsbc(const char* ocorrencia) {
  return Registro400(400, "1")
      .Em(2, "02")
      .Em(4, "45723174000110")
      .Em(18, "012345512341234567  ")
      .Em(38, "0000016002000000000016021")
      .Em(63, "12345678903")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(176, "0000000000250")
      .Em(189, "0000000000100")
      .Em(254, "0000000100000")
      .Em(296, "181226")
      .Em(395, "000002");
}

// An event of Unibanco title 16031: agency, account and digit as the company's
// code, the keys, the bank's number without its digit, the fee and other costs.
Registro400 EventoUnibanco(const char* ocorrencia) {
  return Registro400(400, "1")
      .Em(2, "02")
      .Em(4, "45723174000110")
      .Em(18, "03211234567")
      .Em(38, "0000016003000000000016031")
      .Em(63, "0123456789")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(176, "0000000000250")
      .Em(189, "0000000000100")
      .Em(254, "0000000050000")
      .Em(296, "181226")
      .Em(395, "000002");
}

// An event of BIC title 16041: the company's code, the keys, the bank's
// number at 127-134, the fee and other costs and the credit date at 293-298.
Registro400 EventoBic(const char* ocorrencia, const char* tipo = "1") {
  return Registro400(400, tipo)
      .Em(2, "02")
      .Em(4, "45723174000110")
      .Em(18, "3200001234")
      .Em(38, "0000016004000000000016041")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(127, "01234563")
      .Em(176, "0000000000250")
      .Em(189, "0000000000100")
      .Em(254, "0000000100000")
      .Em(293, "181226")
      .Em(395, "000002");
}

class RetornoHsbcUnibancoBicTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("hsbc_retorno.sql"));
    Sql(testing::ReadFixture("unibanco_retorno.sql"));
    Sql(testing::ReadFixture("bic_retorno.sql"));
  }

  void Importa(const char* exportacao, double banco, double conta, const std::string& conteudo, int indice = 1) {
    tela().codigo_banco = banco;
    tela().sequencial_conta_corrente = conta;
    ImportaComo(exportacao, "RETORNO.RET", conteudo, indice);
  }
  void ImportaHsbc(const std::string& conteudo) {
    Importa("ex_importa_retorno_cobranca_hsbc", 399, 16002, conteudo);
  }
  void ImportaUnibanco(const std::string& conteudo) {
    Importa("ex_importa_retorno_cobranca_unibanco", 409, 16003, conteudo);
  }
  void ImportaBic(const std::string& conteudo) {
    Importa("ex_importa_retorno_cobranca_bic", 320, 16004, conteudo);
  }
};

TEST_F(RetornoHsbcUnibancoBicTest, ReadsTheHsbcPositions) {
  ImportaHsbc(Linhas({Registro400(400, "02RETORNO01COBRANCA").Em(395, "000001").Texto(), EventoHsbc("06").Texto(),
                      Registro400(400, "9").Em(395, "000003").Texto()}));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 16021);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 16002);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000016002000000000016021");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "12345678903");
  EXPECT_TRUE(Coluna(0, "CODIGO_EMPRESA_BANCO").IsNull());
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  // credited on the occurrence date, whatever 296-301 holds
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 2.50);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1000);
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), "LIQUIDAÇÃO");
}

// The error code at 302-303 describes a settlement only, and only where HSBC's
// text is at hand.
TEST_F(RetornoHsbcUnibancoBicTest, HsbcDescribesTheErrorCodeOfASettlementOnly) {
  const struct {
    const char* ocorrencia;
    const char* codigo;
    const char* motivo;
  } casos[] = {{"06", "01", "Valor do desconto não informado/inválido"},
               {"02", "01", ""},
               {"03", "01", ""},
               {"06", "02", ""},
               {"06", "  ", ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ocorrencia) + "/" + c.codigo);
    cds().EmptyDataSet();
    ImportaHsbc(Linhas({EventoHsbc(c.ocorrencia).Em(302, c.codigo).Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.motivo);
  }
}

// Without the keys the title is found by the number as HSBC prints it (the
// number and its digit) and the account by the number at 25-35 when an account
// is registered under agency, account and digit; the remittance's own
// 25-35 (agency, account, digit) names no account registered as 12345-67.
TEST_F(RetornoHsbcUnibancoBicTest, HsbcLooksTitlesAndAccountsUpWithoutTheKeys) {
  const std::string sem_chaves(25, '0');
  ImportaHsbc(Linhas({EventoHsbc("02").Em(38, sem_chaves).Em(25, "16001600022").Texto(),
                      EventoHsbc("02").Em(38, sem_chaves).Em(63, "99999999999").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 2u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 16021);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 16102);
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 0);
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 0);
  EXPECT_EQ(Coluna(1, "OBS_IMPORTACAO").AsString(), "Chave Tít(0) Chave Conta Corrente(0) não encontrados!");
}

TEST_F(RetornoHsbcUnibancoBicTest, ReadsTheUnibancoPositions) {
  ImportaUnibanco(Linhas({EventoUnibanco("06").Texto()}));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 16031);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 16003);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000016003000000000016031");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "0123456789");
  EXPECT_TRUE(Coluna(0, "CODIGO_EMPRESA_BANCO").IsNull());
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 3.50);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 500);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), "LIQUIDAÇÃO");
}

// Without the keys the title is found by the digits of its number and the
// account by agency, account and digit as the company's code; no reason code
// has its text yet, so none adds one (nor a separator).
TEST_F(RetornoHsbcUnibancoBicTest, UnibancoLooksUpByNumberAndCompanyCode) {
  ImportaUnibanco(Linhas({EventoUnibanco("03").Em(38, std::string(25, '0')).Em(380, "050712").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 16031);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 16003);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 0);
  EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA REJEITADA");
  EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
}

TEST_F(RetornoHsbcUnibancoBicTest, ReadsTheBicPositions) {
  ImportaBic(Linhas({EventoBic("06").Em(135, "12").Texto()}));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 16041);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 16004);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000016004000000000016041");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "01234563");
  EXPECT_EQ(Coluna(0, "CODIGO_EMPRESA_BANCO").AsFloat(), 3200001234);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(18, 12, 2026));
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 3.50);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1000);
  EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
}

// Records of type "7" and "8" are events; a collateralised account is credited
// on the occurrence date; without the keys the title is found by the number as
// BIC prints it and the account by the company's code.
TEST_F(RetornoHsbcUnibancoBicTest, BicRecordsCollateralAndLookUps) {
  ImportaBic(Linhas({EventoBic("02", "7").Texto(),
                     EventoBic("02", "8").Em(18, "3200009999").Em(38, "0000016104000000000016141").Texto(),
                     EventoBic("02").Em(38, std::string(25, '0')).Texto()}));
  ASSERT_EQ(cds().RecordCount(), 3u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 16041);
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 16141);
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_CONTA_ORIGINAL").AsFloat(), 16104);
  EXPECT_EQ(Coluna(1, "DATA_CREDITO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(2, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 16041);
  EXPECT_EQ(Coluna(2, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 16004);
}

// What every member shares: its two messages, a bad line skipped and reported,
// and a return made from its remittance golden, one event per detail, each
// tied to its title by the keys the remittance wrote.
struct Membro {
  const char* exportacao;
  double banco;
  double conta;
  const char* assunto_arquivo;
  const char* assunto_layout;
  std::function<Registro400(const char*)> evento;
  const char* golden;
  std::function<Registro400(const std::string& detalhe, const std::string& seq)> resposta;
  std::vector<double> titulos;
};

const Membro kMembros[] = {
    {"ex_importa_retorno_cobranca_hsbc", 399, 16002, "o Banco HSBC", "o HSBC.", EventoHsbc, "hsbc.rem",
     [](const std::string& linha, const std::string& seq) {
       return Registro400(400, "1")
           .Em(18, linha.substr(17, 20))
           .Em(38, linha.substr(37, 25))
           .Em(63, linha.substr(62, 11))
           .Em(109, "02")
           .Em(111, "161226")
           .Em(395, seq);
     },
     {16021, 16022}},
    {"ex_importa_retorno_cobranca_unibanco", 409, 16003, "o Banco Unibanco", "o Unibanco.", EventoUnibanco,
     "unibanco.rem",
     [](const std::string& linha, const std::string& seq) {
       return Registro400(400, "1")
           .Em(18, linha.substr(17, 11))
           .Em(38, linha.substr(37, 25))
           .Em(63, linha.substr(62, 10))
           .Em(109, "02")
           .Em(111, "161226")
           .Em(395, seq);
     },
     {16031}},
    {"ex_importa_retorno_cobranca_bic", 320, 16004, "o Banco BIC", "o Bic.",
     [](const char* ocorrencia) { return EventoBic(ocorrencia); }, "bic.rem",
     // the remittance's company code (19-28) comes back at 18-27, its number at 127-134
     [](const std::string& linha, const std::string& seq) {
       return Registro400(400, "1")
           .Em(18, linha.substr(18, 10))
           .Em(38, linha.substr(37, 25))
           .Em(109, "02")
           .Em(111, "161226")
           .Em(127, linha.substr(62, 8))
           .Em(395, seq);
     },
     {16041, 16042}},
};

// HSBC and Unibanco move the account as the configuration marks the settlement
// (06); BIC by its own rule for 06, 07, 08 and 15, though its configuration
// marks none of them. An entry confirmation reads as one.
TEST_F(RetornoHsbcUnibancoBicTest, OccurrencesReadAsEachBankMeansThem) {
  const struct {
    const Membro& membro;
    const char* ocorrencia;
    bool movimenta;
    const char* descricao;
  } casos[] = {{kMembros[0], "02", false, "ENTRADA CONFIRMADA"}, {kMembros[0], "03", false, "ENTRADA REJEITADA"},
               {kMembros[0], "06", true, "LIQUIDAÇÃO"},          {kMembros[0], "09", false, "BAIXA"},
               {kMembros[1], "02", false, "ENTRADA CONFIRMADA"}, {kMembros[1], "06", true, "LIQUIDAÇÃO"},
               {kMembros[1], "09", false, "BAIXA"},              {kMembros[2], "02", false, "ENTRADA CONFIRMADA"},
               {kMembros[2], "06", true, "LIQUIDAÇÃO"},          {kMembros[2], "07", true, "LIQUIDAÇÃO"},
               {kMembros[2], "08", true, "LIQUIDAÇÃO"},          {kMembros[2], "15", true, "LIQUIDAÇÃO"},
               {kMembros[2], "09", false, "BAIXA"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.membro.exportacao) + " " + c.ocorrencia);
    cds().EmptyDataSet();
    Importa(c.membro.exportacao, c.membro.banco, c.membro.conta, Linhas({c.membro.evento(c.ocorrencia).Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger() == 1, c.movimenta);
    EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), c.descricao);
  }
}

TEST_F(RetornoHsbcUnibancoBicTest, MessagesOfEachMember) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.exportacao);
    Mensagens().clear();
    Importa(m.exportacao, m.banco, m.conta, Linhas({m.evento("06").Texto()}), 0);
    EXPECT_EQ(cds().RecordCount(), 0u);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, std::string("Layout \"CNAB240\" não disponível para ") + m.assunto_layout);
    Mensagens().clear();
    Importa(m.exportacao, m.banco, m.conta, Linhas({m.evento("06").Texto()}), 2);
    EXPECT_EQ(cds().RecordCount(), 0u);
    EXPECT_TRUE(Mensagens().empty());
    Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1");
    EXPECT_THROW(Importa(m.exportacao, m.banco, m.conta, Linhas({m.evento("06").Texto()})), framework::SilentAbort);
    Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 0");
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, std::string("Nome do arquivo fora do padrão para ") + m.assunto_arquivo +
                                       ".\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.");
  }
}

TEST_F(RetornoHsbcUnibancoBicTest, ABadLineIsSkippedAndTheRestImports) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.exportacao);
    cds().EmptyDataSet();
    Mensagens().clear();
    Importa(m.exportacao, m.banco, m.conta,
            Linhas({m.evento("06").Texto().substr(0, 120), "X" + std::string(399, ' '), m.evento("02").Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 2);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text.rfind("2 linhas do arquivo não foram importadas:", 0), 0u) << Mensagens()[0].text;
  }
}

TEST_F(RetornoHsbcUnibancoBicTest, AReturnOfEachRemittanceGoldenTiesEveryEventToItsTitle) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.golden);
    cds().EmptyDataSet();
    const testing::RespostaRemessa resposta = testing::RespostaDaRemessa(m.golden, 2, m.resposta);
    ASSERT_EQ(resposta.eventos, static_cast<int>(m.titulos.size()));
    Importa(m.exportacao, m.banco, m.conta, resposta.texto);
    EXPECT_TRUE(Mensagens().empty());
    ASSERT_EQ(cds().RecordCount(), m.titulos.size());
    for (size_t i = 0; i < m.titulos.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), m.titulos[i]);
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), m.conta);
      EXPECT_EQ(Coluna(i, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA CONFIRMADA");
    }
  }
}

}  // namespace
}  // namespace cobranca
