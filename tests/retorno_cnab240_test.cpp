// The CNAB 240 return: segments T and U, the T counter, the batch credit date,
// Itaú's positions and the movement rules of each segment.
#include <gtest/gtest.h>

#include "framework/user_interaction.h"
#include "retorno/importadores.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using testing::Linhas;
using testing::Registro400;

using testing::Data;

// Builds a batch header: "23700011" puts bank 237, batch 0001 and record type 1 at position 8, and
// the credit date goes at 200-207 as DDMMYYYY. Tests pass "00000000" to make the header carry no
// date.
Registro400 Lote(const char* credito = "17122026") {
  return Registro400(240, "23700011").Em(9, "T01").Em(200, credito);
}

// Segment T of title 1001 in account 10, for bank 237.
Registro400 T(const char* ocorrencia = "06") {
  // "2370001300001T" is bank, batch 0001, record type 3, sequence 00001 and segment letter T at
  // 14. The occurrence sits at 16-17, the account number at 24, the 20-character nosso número at
  // 38, and the seu número at 106. The seu número is 10 digits of account followed by 15 digits of
  // title, so changing its tail to 1002 selects title 1002.
  return Registro400(240, "2370001300001T")
      .Em(16, ocorrencia)
      .Em(24, "000000012345")
      .Em(38, "00000000000000000101")
      .Em(106, "0000000010000000000001001");
}

// The amount paid at 78 has two implied decimals: "000000000150000" reads as 1500.00. The
// occurrence date is at 138 and the U's own credit date at 146.
Registro400 U(const char* pago = "000000000150000", const char* data = "16122026", const char* credito = "17122026") {
  return Registro400(240, "2370001300002U")
      .Em(16, "06")
      .Em(78, pago)
      .Em(108, "000000000000150")
      .Em(138, data)
      .Em(146, credito);
}

class RetornoCnab240Test : public testing::RetornoImportacaoTeste {
 protected:
  // The index selects the layout option. Indexes 0 and 1 import, while 2 and 3 import nothing and
  // show no message (see LayoutIndexesAndTheBankInTheFileNameMessage).
  void Importa(const std::string& conteudo, double banco = 237, int indice = 0) {
    tela().codigo_banco = banco;
    ImportaComo("ex_importa_retorno_cobranca_cnab240", "retorno_cnab240_teste.ret", conteudo, indice);
  }
};

TEST_F(RetornoCnab240Test, ImportsAnItauFile) {
  // Turns off the file-name prefix check for account 13, so the fixture's name is accepted. The
  // test then imports directly, setting the layout index itself.
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 13");
  tela().codigo_banco = 341;
  tela().sequencial_conta_corrente = 13;
  tela().rgLayout.item_index = 0;
  tela().nome_arquivo = testing::FixturePath("retorno_cnab240_itau.ret");
  retorno::ImportaPorExportacao("ex_importa_retorno_cobranca_cnab240", tela());
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 2u);

  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000000013000000000001003");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "000001037");
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 1003);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 13);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_ORIGINAL").AsFloat(), 13);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(17, 12, 2026));
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 3780.45);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 1.50);
  EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
  // The reason is empty but not null here, unlike a T with no U, whose reason stays null.
  EXPECT_FALSE(Coluna(0, "MOTIVO_REJEICAO").IsNull());
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 1);
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), "LIQUIDAÇÃO");
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_BRUTO").AsFloat(), 3780.45);
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());

  // A title that is not found reads as 0, not null. Its row gets no credit date and leaves the
  // movement flag null.
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 0);
  EXPECT_EQ(Coluna(1, "LINHA").AsFloat(), 2);
  EXPECT_TRUE(Coluna(1, "DATA_CREDITO").IsNull());
  EXPECT_TRUE(Coluna(1, "EXECUTA_MOV_BANCARIO").IsNull());
}

// The T field at 38 spans positions 38-57. Itaú at index 0 reads 41-49 ("DEFGHIJKL"). Index 1
// reads 47-57 for both banks, and bank 237 at index 0 reads all 20 characters. Itaú reads the
// account as 12345, so it maps to account 13; the other banks read 770012345, which is account 12.
TEST_F(RetornoCnab240Test, PositionsOfTheNossoNumeroAndTheAccountNumber) {
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET NUMERO_CONTA = '770012345' WHERE SEQUENCIAL_CONTA_CORRENTE = 12");
  const std::string t = Registro400(240, "3410001300001T")
                            .Em(16, "02")
                            .Em(24, "000770012345")  // account number of other banks: 770012345; Itaú's: 12345
                            .Em(38, "ABCDEFGHIJKLMNOPQRST")
                            .Texto();
  struct Caso {
    double banco;
    int indice;
    const char* nosso_numero;
    double conta;
  } casos[] = {
      {341, 0, "DEFGHIJKL", 13},
      {341, 1, "JKLMNOPQRST", 13},
      {237, 0, "ABCDEFGHIJKLMNOPQRST", 12},
      {237, 1, "JKLMNOPQRST", 12},
  };
  for (const Caso& c : casos) {
    // Clears the previous case's rows, so each case checks row 0 alone.
    cds().EmptyDataSet();
    Importa(Linhas({t}), c.banco, c.indice);
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), c.nosso_numero) << c.banco << "/" << c.indice;
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), c.conta) << c.banco << "/" << c.indice;
  }
}

TEST_F(RetornoCnab240Test, ATWithoutUKeepsNoDatesNorAmountsAndNoReason) {
  // Title 1001 gets a T with no U, then title 1002 gets a T followed by a U. The U must land only
  // on 1002. Row 0 keeps VALOR_PAGO at 0 but leaves the dates, fee and reason null.
  Importa(Linhas({Lote(), T("02"), T("02").Em(106, "0000000010000000000001002"), U()}));
  ASSERT_EQ(cds().RecordCount(), 2u);
  EXPECT_TRUE(Coluna(0, "DATA_MOVIMENTO").IsNull());
  EXPECT_TRUE(Coluna(0, "DATA_CREDITO").IsNull());
  EXPECT_TRUE(Coluna(0, "VALOR_DESPESA").IsNull());
  EXPECT_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 0);
  EXPECT_TRUE(Coluna(0, "MOTIVO_REJEICAO").IsNull());
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 1002);
  EXPECT_EQ(Coluna(1, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
}

TEST_F(RetornoCnab240Test, ASecondURewritesTheSameRow) {
  // The second U follows the same T, so it rewrites row 0 instead of adding a row. Its 1400.00 and
  // dates 18 and 19 replace the first U's values.
  Importa(Linhas({Lote(), T(), U(), U("000000000140000", "18122026", "19122026")}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1400);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESCONTO").AsFloat(), 100);  // completed again with the new amount
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(18, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(19, 12, 2026));
}

TEST_F(RetornoCnab240Test, MovementRulesOfTheSegments) {
  struct Caso {
    double banco;
    const char* ocorrencia;
    bool apos_t, apos_u;
  } casos[] = {
      {237, "17", false, true},  // other banks: only the U segment settles
      {341, "17", true, true},
      {341, "08", true, true},  // the U segment keeps what the T segment marked
      {237, "08", false, false},
      {237, "25", false, true},
      {237, "02", false, false},
  };
  for (const Caso& c : casos) {
    cds().EmptyDataSet();
    Importa(Linhas({Lote(), T(c.ocorrencia).Em(1, c.banco == 341 ? "341" : "237")}), c.banco);
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), c.apos_t ? 1 : 0) << c.banco << "/" << c.ocorrencia;
    cds().EmptyDataSet();
    Importa(Linhas({Lote(), T(c.ocorrencia), U()}), c.banco);
    EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), c.apos_u ? 1 : 0) << c.banco << "/" << c.ocorrencia;
  }
}

TEST_F(RetornoCnab240Test, LineCountsTheTSegments) {
  // LINHA counts T segments across batches (1, 2, 3), not physical lines. File and batch headers,
  // U segments and trailers do not advance it.
  Importa(Linhas({Registro400(240, "23700000"), Lote(), T(), U(), T("02"), U(), Registro400(240, "23700015"), Lote(),
                  T("02"), U(), Registro400(240, "23799999")}));
  ASSERT_EQ(cds().RecordCount(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Coluna(i, "LINHA").AsFloat(), i + 1);
}

// For account 11, which is read as account 12, the credit date is chosen in order: the U's
// occurrence date at 138, then the latest batch header's date, then the U's own credit date at
// 146, else null. In case 2, the U date is zero and the header says 17, so 17 is used. In case 3,
// both are zero, so the U's 20 is used.
TEST_F(RetornoCnab240Test, CollateralAccountsTakeTheOccurrenceThenTheBatchCreditDate) {
  const Registro400 t = T().Em(106, "0000000011000000000001004");
  struct Caso {
    std::string lote;
    std::string u;
    std::optional<double> credito;
  } casos[] = {
      {Lote("17122026"), U("000000000082000", "16122026", "20122026"), Data(16, 12, 2026)},
      {Lote("17122026"), U("000000000082000", "00000000", "20122026"), Data(17, 12, 2026)},
      {Lote("00000000"), U("000000000082000", "00000000", "20122026"), Data(20, 12, 2026)},  // the U's own
      {Lote("00000000"), U("000000000082000", "00000000", "00000000"), std::nullopt},
      {Lote("17122026").Texto() + "\r\n" + Lote("18122026").Texto(), U("000000000082000", "00000000", "20122026"),
       Data(18, 12, 2026)},  // a later batch header replaces the date
  };
  for (const Caso& c : casos) {
    cds().EmptyDataSet();
    Importa(Linhas({c.lote, t, c.u}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 12);
    const db::Value& v = Coluna(0, "DATA_CREDITO");
    if (c.credito) EXPECT_EQ(v.AsDateTime(), *c.credito);
    else EXPECT_TRUE(v.IsNull());
  }
}

// A U segment belongs to the T before it: one without it (first in the file, or
// after a T that failed) would overwrite another event's row, so it is skipped
// and reported.
TEST_F(RetornoCnab240Test, AUWithoutItsTIsSkippedAndReported) {
  Importa(Linhas({Lote(), U(), T(), U(), T().Texto().substr(0, 100), U("000000000999900")}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1500);
  ASSERT_EQ(tela().linhas_ignoradas.size(), 3u);
  EXPECT_EQ(tela().linhas_ignoradas[0].linha, 2);
  EXPECT_EQ(tela().linhas_ignoradas[1].linha, 5);
  EXPECT_EQ(tela().linhas_ignoradas[2].linha, 6);
  EXPECT_EQ(tela().linhas_ignoradas[2].motivo, "segmento U sem o segmento T do seu evento");
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text.rfind("3 linhas do arquivo não foram importadas:", 0), 0u);
}

// Only T and U segments are read; another one (an optional segment some banks
// send) is skipped and reported, never taken for a U.
TEST_F(RetornoCnab240Test, AnUnknownSegmentIsSkippedAndReported) {
  Importa(Linhas({Lote(), T(), U(), U("000000000999900").Em(14, "Y"), U("000000000999900").Em(14, " ")}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1500);
  ASSERT_EQ(tela().linhas_ignoradas.size(), 2u);
  EXPECT_EQ(tela().linhas_ignoradas[0].linha, 4);
  EXPECT_EQ(tela().linhas_ignoradas[0].motivo, "segmento \"Y\" desconhecido");
  EXPECT_EQ(tela().linhas_ignoradas[1].linha, 5);
}

// Records are dispatched by their type: the optional initial and final records
// of a batch make no row, a type FEBRABAN does not have is skipped and reported.
TEST_F(RetornoCnab240Test, AnUnknownRecordTypeIsSkippedAndReported) {
  Importa(Linhas({Registro400(240, "23700000"), Lote(), Registro400(240, "23700012"), T(), U(),
                  Registro400(240, "23700017"), Registro400(240, "23700014"), Registro400(240, "23700015"),
                  Registro400(240, "23799999")}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1500);
  ASSERT_EQ(tela().linhas_ignoradas.size(), 1u);
  EXPECT_EQ(tela().linhas_ignoradas[0].linha, 6);
  EXPECT_EQ(tela().linhas_ignoradas[0].motivo, "tipo de registro \"7\" desconhecido");
}

TEST_F(RetornoCnab240Test, LayoutIndexesAndTheBankInTheFileNameMessage) {
  Importa(Linhas({Lote(), T(), U()}), 237, 2);
  Importa(Linhas({Lote(), T(), U()}), 237, 3);
  EXPECT_TRUE(cds().IsEmpty());
  EXPECT_TRUE(Mensagens().empty());

  // With the prefix check on for account 10, the name retorno_cnab240_teste.ret is rejected for
  // bank 341. One message is shown, and the import aborts with SilentAbort.
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 10");
  EXPECT_THROW(Importa(Linhas({T()}), 341, 0), framework::SilentAbort);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text,
            "Nome do arquivo fora do padrão para o Banco 341.\rVerifique os prefixos e extensões de retorno, "
            "cadastrados no Banco.");
}

}  // namespace
}  // namespace cobranca
