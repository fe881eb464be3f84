// The CNAB 400 returns of Votorantim, Banco do Nordeste, Rural and Cruzeiro do
// Sul: each bank's positions, the occurrences as the bank means them, the
// reasons (Votorantim's two- and four-character codes, Nordeste's and Rural's
// rows of error flags), the account look-ups, and a return made from each
// bank's remittance golden.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "retorno/importadores.h"
#include "retorno/votorantim.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using testing::Data;
using testing::Linhas;
using testing::Registro400;

// An event of the member's first title as its bank answers, with the
// occurrence given.
using Evento = std::function<Registro400(const char* ocorrencia)>;

// What every event carries where the common detail has it: the keys the
// remittance wrote, the occurrence date, the fee and other costs, the amount
// paid, the credit date and the record's number.
Registro400 Comum(const char* seu_numero) {
  return Registro400(400, "1")
      .Em(38, seu_numero)
      .Em(111, "161226")
      .Em(176, "0000000000250")
      .Em(189, "0000000000100")
      .Em(254, "0000000100000")
      .Em(296, "181226")
      .Em(395, "000002");
}

struct Membro {
  const char* exportacao;
  double banco;
  double conta;
  const char* arquivo;
  const char* assunto_layout;
  double titulo;
  const char* nosso_numero;
  double despesa;  // the fee, plus the other costs where the bank adds them
  double credito;  // the credit date's day (december 2026)
  Evento evento;
  const char* golden;
  int ocorrencia_em;  // where the occurrence goes in a return made from the golden
};

const Membro kVotorantim{
    "ex_importa_retorno_cobranca_votorantim", 655, 20001, "VT161226.RET", "o Votorantim.", 20011, "1234567890", 3.5, 18,
    [](const char* o) { return Comum("0000020001000000000020011").Em(63, "1234567890").Em(101, o); },
    "votorantim.rem", 101};
const Membro kNordeste{
    "ex_importa_retorno_cobranca_banconordeste", 4, 20002, "BN161226.RET", "o Banco Nordeste", 20021, "01234567", 3.5, 18,
    [](const char* o) {
      return Comum("0000020002000000000020021").Em(18, "00120000123451").Em(63, "01234567").Em(109, o);
    },
    "nordeste.rem", 109};
const Membro kRural{
    "ex_importa_retorno_cobranca_rural", 453, 20003, "RU161226.RET", "o Rural.", 20031, "1234567", 2.5, 18,
    [](const char* o) {
      return Comum("0000020003000000000020031").Em(18, "45300000123456").Em(63, "1234567").Em(109, o);
    },
    "rural.rem", 109};
const Membro kCruzeiro{
    "ex_importa_retorno_cobranca_cruzeirodosul", 229, 20005, "CS161226.RET", "o Banco Cruzeiro do Sul.", 20051,
    "000012345678", 2.5, 16,
    [](const char* o) {
      return Comum("0000020005000000000020051")
          .Em(21, "00000000000123456")
          .Em(63, "000012345678")
          .Em(109, o)
          .Em(117, "20051");
    },
    "cruzeiro.rem", 109};
const Membro kMembros[] = {kVotorantim, kNordeste, kRural, kCruzeiro};

class RetornoVotorantimTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("votorantim_retorno.sql"));
  }

  void Importa(const Membro& m, const std::string& conteudo, int indice = 1) {
    cds().EmptyDataSet();
    tela().codigo_banco = m.banco;
    tela().sequencial_conta_corrente = m.conta;
    ImportaComo(m.exportacao, m.arquivo, conteudo, indice);
  }
};

TEST_F(RetornoVotorantimTest, ReadsEachBanksPositions) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.exportacao);
    Importa(m, Linhas({Registro400(400, "02RETORNO01COBRANCA").Em(395, "000001").Texto(), m.evento("06").Texto(),
                       Registro400(400, "9").Em(395, "000003").Texto()}));
    EXPECT_TRUE(Mensagens().empty());
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), m.titulo);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), m.conta);
    EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), m.nosso_numero);
    EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
    EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
    EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(m.credito, 12, 2026));
    EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
    EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), m.despesa);
    EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1000);
    EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
    EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
  }
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "20051");
}

// Only the settlement moves the account; an entry confirmation reads as one.
TEST_F(RetornoVotorantimTest, OccurrencesReadAsTheBankMeansThem) {
  const struct {
    const char* ocorrencia;
    bool movimenta;
    const char* descricao;
  } casos[] = {{"02", false, "ENTRADA CONFIRMADA"},
               {"03", false, "ENTRADA REJEITADA"},
               {"06", true, "LIQUIDAÇÃO"},
               {"09", false, "BAIXA"}};
  for (const Membro& m : kMembros) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(m.exportacao) + " " + c.ocorrencia);
      Importa(m, Linhas({m.evento(c.ocorrencia).Texto()}));
      ASSERT_EQ(cds().RecordCount(), 1u);
      EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger() == 1, c.movimenta);
      EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), c.descricao);
    }
  }
}

// Two-character codes (none described yet) and, for occurrences 24, 25 and
// 57, four-character instruction codes.
TEST_F(RetornoVotorantimTest, VotorantimReasonsOfTwoAndFourCharacters) {
  const struct {
    const char* ocorrencia;
    const char* motivos;
    const char* texto;
  } casos[] = {
      {"57", "11562261", "NÃO PROTESTAR, DISPENSAR JUROS/COMISSÃO DE PERMANÊNCIA"},
      {"57", "    2261", "DISPENSAR JUROS/COMISSÃO DE PERMANÊNCIA"},
      {"24", "1156    ", ""},
      {"03", "0304    ", ""},
      {"57", "        ", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ocorrencia) + " " + c.motivos);
    Importa(kVotorantim, Linhas({kVotorantim.evento(c.ocorrencia).Em(367, c.motivos).Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.texto);
  }
  Importa(kVotorantim, Linhas({kVotorantim.evento("57").Texto()}));
  EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), "INSTRUÇÃO REJEITADA");
}

// Each flag holding "1" adds its own text, in order; a flag without a
// description at hand adds nothing.
TEST_F(RetornoVotorantimTest, NordesteAndRuralDecodeTheirRowsOfFlags) {
  const std::string nordeste_todos = "111" + std::string(73, '0') + "1";
  const std::string rural_1_e_3 = "101" + std::string(58, '0');
  const struct {
    const Membro& m;
    int em;
    std::string flags;
    const char* texto;
  } casos[] = {
      {kNordeste, 280, nordeste_todos,
       "Falta valor do IOC, Não permite desconto / abatimento, Código do serviço inválido, "
       "Dias vencidos superior ao prazo de devolução"},
      {kNordeste, 280, "01" + std::string(75, '0'), "Não permite desconto / abatimento"},
      {kNordeste, 280, "0001", ""},
      // blanks before the first flag keep the positions of the others
      {kNordeste, 280, "  1" + std::string(74, ' '), "Código do serviço inválido"},
      {kRural, 334, rural_1_e_3, "CÓDIGO MOEDA INVÁLIDO, CÓDIGO MOEDA / MORA INCONSISTENTES"},
      {kRural, 334, "000010000100" + std::string(49, '0'),
       "PROIBIDO PROTESTAR - TÍTULO NÃO VENCIDO, CONTRATO PROIBIDO PARA ESTA CARTEIRA"},
      {kRural, 334, std::string(61, ' '), ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.m.exportacao) + " " + c.flags);
    Importa(c.m, Linhas({c.m.evento("03").Em(c.em, c.flags).Em(296, "000000").Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.texto);
  }
  EXPECT_EQ(retorno::CodigosDosIndicadores("1010000001"), "010310");
  EXPECT_EQ(retorno::CodigosDosIndicadores("\xC3\xA7" "1 1"), "0204");  // a letter of two bytes is one position
}

// The small return files of Nordeste and Rural: a refused entry with its
// flags and a second event of the other title.
TEST_F(RetornoVotorantimTest, FlagFilesImportWithTheirReasons) {
  const struct {
    const Membro& m;
    const char* arquivo;
    double titulos[2];
    const char* motivo;
    double pago;
  } casos[] = {
      {kNordeste, "nordeste_retorno.ret", {20021, 20022}, "Falta valor do IOC, Não permite desconto / abatimento", 250.5},
      {kRural, "rural_retorno.ret", {20031, 20032}, "CÓDIGO MOEDA INVÁLIDO, CÓDIGO MOEDA / MORA INCONSISTENTES", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    Importa(c.m, testing::ReadFixture(c.arquivo));
    EXPECT_TRUE(Mensagens().empty());
    ASSERT_EQ(cds().RecordCount(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), c.titulos[i]);
    EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA REJEITADA");
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.motivo);
    EXPECT_EQ(Coluna(1, "MOTIVO_REJEICAO").AsString(), "");
    EXPECT_DOUBLE_EQ(Coluna(1, "VALOR_PAGO").AsFloat(), c.pago);
  }
}

// Without the account key the account is found by what each bank sends: the
// account number (Nordeste 24-30, Cruzeiro 32-36) or the company's code (Rural 18-31).
TEST_F(RetornoVotorantimTest, TheAccountIsFoundByTheBanksOwnFields) {
  for (const Membro* m : {&kNordeste, &kRural, &kCruzeiro}) {
    SCOPED_TRACE(m->exportacao);
    Importa(*m, Linhas({m->evento("02").Em(38, "0000000000").Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), m->conta);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), m->titulo);
  }
}

// A collateralised Votorantim account is credited on the occurrence date.
TEST_F(RetornoVotorantimTest, VotorantimCollateralisedAccountCreditsOnTheOccurrenceDate) {
  Importa(kVotorantim, Linhas({kVotorantim.evento("06").Em(38, "0000020006000000000020061").Em(63, "2222222222").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_ORIGINAL").AsFloat(), 20006);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 20061);
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(16, 12, 2026));
}

TEST_F(RetornoVotorantimTest, LayoutIndexesAndBadLines) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.exportacao);
    Mensagens().clear();
    Importa(m, Linhas({m.evento("06").Texto()}), 0);
    EXPECT_EQ(cds().RecordCount(), 0u);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, "Layout \"CNAB240\" não disponível para " + std::string(m.assunto_layout));
    Mensagens().clear();
    Importa(m, Linhas({m.evento("06").Texto().substr(0, 120), "X" + std::string(399, ' '), m.evento("02").Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 2);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text.rfind("2 linhas do arquivo não foram importadas:", 0), 0u) << Mensagens()[0].text;
  }
}

// The bank answers each remittance golden with a confirmation per detail,
// the keys and the number as the remittance wrote them.
TEST_F(RetornoVotorantimTest, AReturnOfTheRemittanceGoldenTiesEveryEventToItsTitle) {
  const struct {
    const Membro& m;
    std::vector<double> titulos;
  } casos[] = {
      {kVotorantim, {20011, 20012}},
      {kNordeste, {20021, 20022}},
      {kRural, {20031, 20032}},
      {kCruzeiro, {20051, 20051, 20052}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.m.golden);
    const testing::RespostaRemessa resposta =
        testing::RespostaDaRemessa(c.m.golden, 2, [&](const std::string& linha, const std::string& seq) {
          return Registro400(400, "1")
              .Em(18, linha.substr(17, 20))
              .Em(38, linha.substr(37, 25))
              .Em(63, linha.substr(62, 12))
              .Em(c.m.ocorrencia_em, "02")
              .Em(111, "161226")
              .Em(395, seq);
        });
    ASSERT_EQ(resposta.eventos, static_cast<int>(c.titulos.size()));
    Importa(c.m, resposta.texto);
    ASSERT_EQ(cds().RecordCount(), c.titulos.size());
    for (size_t i = 0; i < c.titulos.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), c.titulos[i]);
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), c.m.conta);
      EXPECT_EQ(Coluna(i, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA CONFIRMADA");
    }
  }
}

}  // namespace
}  // namespace cobranca
