// The Itaú CNAB 400 return and the members declared on it (Voiter, UBS Pactual):
// the reference file field by field, the reasons, the error log rows, the layout
// indexes, and a return made from the Itaú remittance golden.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/user_interaction.h"
#include "retorno/importadores.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using testing::Data;
using testing::Linhas;
using testing::Registro400;

// The export name that picks the Itaú importer; `Importa` uses it when no other member is given.
constexpr const char* kItau = "ex_importa_retorno_cobranca_itau_jan00";

// A detail record of title 1003 in account 13 (agency 0500, account 12345-0).
Registro400 Detalhe(const char* ocorrencia, const char* erros = "") {
  // Every test below patches this record with `Em`, so a field missing here (the fee at 176, the
  // amount at 254, the credit date at 296) stays as the record builder leaves it. At 38, the
  // 25-character key is the account "0000000013" followed by the title "000000000001003". At 378,
  // `erros` holds the reason codes, read two characters at a time.
  return Registro400(400, "1")
      .Em(18, "050000123450")
      .Em(38, "0000000013000000000001003")
      .Em(63, "00000103")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(117, "NF1003-01")
      .Em(378, erros)
      .Em(395, "000002");
}

// Each test sets up the screen and the log row, then imports 400-column text through `ImportaComo`
// and reads the rows it leaves in `cds()`.
class RetornoItauTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    // The file-name check is turned off so the test file name is accepted. Only
    // `EveryMemberNamesItsBankInTheFileNameMessage` turns it back on.
    Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 13");
    // Bank 341 and account 13 are the ones the detail records and the reference file are tied to.
    tela().codigo_banco = 341;
    tela().sequencial_conta_corrente = 13;
    // One log row with ID 7 is posted before any import. The error row checked at 264 carries this
    // ID.
    tela().cdsLog.Append();
    tela().cdsLog.FieldByName("ID_LOG_RETORNO").SetFloat(7);
    tela().cdsLog.Post();
  }

  // The defaults give the Itaú member, layout index 1 (CNAB 400) and a name that passes while the
  // prefix check is off.
  void Importa(const std::string& conteudo, const char* exportacao = kItau, int indice = 1,
               const char* nome = "retorno_itau_teste.ret") {
    ImportaComo(exportacao, nome, conteudo, indice);
  }

  // The error log rows: their line and message.
  std::vector<std::pair<double, std::string>> Erros() {
    std::vector<std::pair<double, std::string>> v;
    retorno::MemDataSet& e = tela().cdsErros;
    // Columns are found by name on each row, so the pairs follow the error table's own columns
    // whatever their order.
    for (size_t i = 0; i < e.RecordCount(); ++i)
      v.emplace_back(e.Value(i, static_cast<size_t>(e.FindColumn("LINHA"))).AsFloat(),
                     e.Value(i, static_cast<size_t>(e.FindColumn("MENSAGEM"))).AsString());
    return v;
  }
};

// The trailing space is part of the message, and `Erros()` compares it exactly.
constexpr const char* kNaoRegistrado =
    "Instrução Rejeitada! Verifique se ela foi registrada no Banco e em caso afirmativo, corrija antes de Processar! ";

TEST_F(RetornoItauTest, ImportsTheReferenceFileFieldByField) {
  // The fixture path goes straight to `ImportaPorExportacao`, bypassing `ImportaComo`. The
  // screen's bank and account come from `SetUp`.
  tela().nome_arquivo = testing::FixturePath("itau_retorno.ret");
  tela().rgLayout.item_index = 1;
  retorno::ImportaPorExportacao(kItau, tela());
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 4u);

  // the payment of title 1003: 97,50 net of 2,50 costs is 100,00 paid
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "NF1003-01");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "00000103");
  // Title 1003 is found through the key at 38: account 13, title 1003.
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 1003);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 13);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_ORIGINAL").AsFloat(), 13);
  EXPECT_TRUE(Coluna(0, "CODIGO_EMPRESA_BANCO").IsNull());
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  // For the Itaú member the operation date is the occurrence date. The UBS Pactual case at 382
  // leaves it null.
  EXPECT_EQ(Coluna(0, "DATA_OPERACAO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(17, 12, 2026));
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 2.50);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 100);
  EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 1);

  // a refused entry of no known title: both reasons, no credit date
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 0);
  // A refused entry brings no credit date, so the column is null, not zero.
  EXPECT_TRUE(Coluna(1, "DATA_CREDITO").IsNull());
  EXPECT_EQ(Coluna(1, "MOTIVO_REJEICAO").AsString(),
            "NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO, SIGLA DO ESTADO INVÁLIDA");
  // With no movement the flag is null here. The factoring members at 446 write 0 instead.
  EXPECT_TRUE(Coluna(1, "EXECUTA_MOV_BANCARIO").IsNull());

  // instructions refused: only the one whose first reason is the unknown title is logged
  EXPECT_EQ(Coluna(2, "MOTIVO_REJEICAO").AsString(), "TÍTULO NÃO REGISTRADO NO SISTEMA");
  EXPECT_EQ(Coluna(3, "MOTIVO_REJEICAO").AsString(),
            "INSTRUÇÃO/OCORRÊNCIA NÃO EXISTENTE, TÍTULO NÃO REGISTRADO NO SISTEMA");
  EXPECT_EQ(Erros(), (std::vector<std::pair<double, std::string>>{{4, kNaoRegistrado}}));
  retorno::MemDataSet& erros = tela().cdsErros;
  // The error row takes its log ID from the log row posted in `SetUp`.
  EXPECT_EQ(erros.Value(0, static_cast<size_t>(erros.FindColumn("ID_LOG_RETORNO"))).AsFloat(), 7);
}

// Each table answers for its own occurrence; other occurrences get no text.
TEST_F(RetornoItauTest, ReasonsAreDecodedByTheOccurrencesTable) {
  // `erros` is written at 378; a code with no description still adds its ", " separator.
  struct Caso {
    const char* exportacao;
    const char *ocorrencia, *erros, *motivo;
  } casos[] = {
      {kItau, "03", "09", "AGÊNCIA/CONTA ENCERRADA "},
      {kItau, "03", "  14", "NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
      {kItau, "03", "6803", "CARTEIRA INVÁLIDA, NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO"},
      {kItau, "17", "81", "ALTERAÇÃO BLOQUEADA - TÍTULO COM PROTESTO"},
      {kItau, "16", "22", "TÍTULO BAIXADO OU LIQUIDADO"},
      // a code without a description leaves only its separator
      {kItau, "03", "0401", "SIGLA DO ESTADO INVÁLIDA, "},
      {kItau, "06", "03", ""},
      {"ex_importa_retorno_cobranca_voiter", "03", "5571", "CEP irregular, Instrução inválida"},
      {"ex_importa_retorno_cobranca_voiter", "16", "21", ""},
      {"ex_importa_retorno_cobranca_ubspactual", "16", "21", "TÍTULO NÃO REGISTRADO NO SISTEMA"},
  };
  for (const Caso& c : casos) {
    // The codes are quoted in the trace so leading blanks, as in "  14", can be seen.
    SCOPED_TRACE(std::string(c.exportacao) + " " + c.ocorrencia + " '" + c.erros + "'");
    // Emptying the dataset before each case keeps the case's single row at index 0.
    cds().EmptyDataSet();
    Importa(Linhas({Detalhe(c.ocorrencia, c.erros)}), c.exportacao);
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.motivo);
  }
  // only the reference member logs the unknown title
  EXPECT_EQ(Erros().size(), 0u);
}

// Without the keys the remittance wrote, the title is found by its bank number and
// the account by its number at the bank.
TEST_F(RetornoItauTest, TitleAndAccountAreFoundByTheBanksNumbers) {
  // With the key zeroed, only the bank's number "00000103" at 63 and the agency and account at 18
  // are left. They must still lead to title 1003 and account 13.
  Importa(Linhas({Detalhe("06").Em(38, "0000000000000000000000000")}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 1003);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 13);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_ORIGINAL").AsFloat(), 13);
}

TEST_F(RetornoItauTest, AnEmptyCreditDateStaysNull) {
  // A blank date and an all-zero date must both leave the credit date null rather than produce a
  // bad date.
  for (const char* credito : {"      ", "000000"}) {
    SCOPED_TRACE(credito);
    cds().EmptyDataSet();
    Importa(Linhas({Detalhe("06").Em(296, credito)}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_TRUE(Coluna(0, "DATA_CREDITO").IsNull());
  }
}

// CNAB 240 has its message; CNAB 444 is not read, and says so rather than import nothing silently.
TEST_F(RetornoItauTest, LayoutIndexes) {
  // Index 1 is CNAB 400; the other indexes are checked per member.
  struct Caso {
    const char* exportacao;
    int indice;
    // When a case has no message, the import must add no rows and no message.
    const char* mensagem;  // null: nothing said
  } casos[] = {
      {kItau, 0, "Layout \"CNAB240\" não disponível para o Itaú."},
      {kItau, 2, "Layout \"CNAB444\" não disponível para o Itaú."},
      {kItau, 3, nullptr},
      {"ex_importa_retorno_cobranca_voiter", 0, "Layout \"CNAB240\" não disponível para o Voiter."},
      {"ex_importa_retorno_cobranca_voiter", 2, nullptr},
      {"ex_importa_retorno_cobranca_ubspactual", 0, "Layout \"CNAB240\" não disponível para o Ubs Pactual."},
      {"ex_importa_retorno_cobranca_kobold", 0, "Layout \"CNAB240\" não disponível para o Kobold."},
      {"ex_importa_retorno_cobranca_trend_bank", 0, "Layout \"CNAB240\" não disponível para a Factoring TrendBank."},
      {"ex_importa_retorno_cobranca_trend_bank", 2, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + std::to_string(c.indice));
    // Messages build up across cases and are cleared first, so each case counts only its own.
    Mensagens().clear();
    Importa(Linhas({Detalhe("06")}), c.exportacao, c.indice);
    // No index tried here imports the record, whether or not a message is shown.
    EXPECT_EQ(cds().RecordCount(), 0u);
    if (!c.mensagem) {
      EXPECT_TRUE(Mensagens().empty());
      continue;
    }
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, c.mensagem);
  }
}

TEST_F(RetornoItauTest, EveryMemberNamesItsBankInTheFileNameMessage) {
  // With the check on, "retorno_itau_teste.ret" does not match and every member aborts silently
  // after its one message.
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 13");
  struct Caso {
    const char *exportacao, *assunto, *cadastro;
  } casos[] = {
      {kItau, "o Banco Itaú", "no Banco"},
      {"ex_importa_retorno_cobranca_voiter", "o Banco Itaú", "no Banco"},
      {"ex_importa_retorno_cobranca_ubspactual", "o Banco Ubs Pactual", "no Banco"},
      {"ex_importa_retorno_cobranca_kobold", "o Banco Itaú ", "no Banco ou na Conta"},
      {"ex_importa_retorno_cobranca_trend_bank", "a Factoring TrendBank", "no Banco"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    Mensagens().clear();
    EXPECT_THROW(Importa(Linhas({Detalhe("06")}), c.exportacao), framework::SilentAbort);
    ASSERT_EQ(Mensagens().size(), 1u);
    // The two sentences are joined by "\r". Kobold's subject keeps a trailing space and points to
    // the bank or the account.
    EXPECT_EQ(Mensagens()[0].text, std::string("Nome do arquivo fora do padrão para ") + c.assunto +
                                       ".\rVerifique os prefixos e extensões de retorno, cadastrados " +
                                       c.cadastro + ".");
  }
  // the account's prefix and extension, in any case
  Mensagens().clear();
  // The check is still on from 348, yet this name imports its row.
  Importa(Linhas({Detalhe("06")}), kItau, 1, "itx0001.RET2");
  EXPECT_EQ(cds().RecordCount(), 1u);
}

// The pledged portfolio: occurrences 6 and 8 settle, a collateral account credits on
// the occurrence date, the amount is as the bank reports it.
TEST_F(RetornoItauTest, ThePledgedPortfolioReadsItsOwnRules) {
  // Occurrence 08 carries a fee of 2,50 at 176, an amount of 97,50 at 254 and a credit date of
  // 20/12 at 296.
  Importa(Linhas({Detalhe("08").Em(176, "0000000000250").Em(254, "0000000009750").Em(296, "201226"),
                  Detalhe("06").Em(296, "201226").Em(395, "000003")}),
          "ex_importa_retorno_cobranca_ubspactual");
  ASSERT_EQ(cds().RecordCount(), 2u);
  // The amount is 97,50 as read, with the fee not added back, unlike the 100,00 of the Itaú
  // reference row.
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 97.50);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 1);
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(20, 12, 2026));
  // The rows are cleared so the collateral import's row is at index 0.
  cds().EmptyDataSet();
  // With `COBRANCA_CAUCIONADA` set, the credit date becomes the occurrence date at 111 (16/12),
  // ignoring the 20/12 at 296.
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET COBRANCA_CAUCIONADA = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 13");
  Importa(Linhas({Detalhe("06").Em(296, "201226")}), "ex_importa_retorno_cobranca_ubspactual");
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(16, 12, 2026));
}

// The factoring companies' detail: title 1003 of account 13, paid 100,00 with a
// discount of 1,00 and an abatement of 0,50.
Registro400 DetalheFactoring(const char* ocorrencia, const char* chave_titulo, const char* motivo) {
  // The factoring layout puts the account "0000000013" at 31 and the title key at 41. Together,
  // 31-55 give TrendBank's 25-character number, such as "0000000013" + "000000000001003". Discount
  // is at 227, abatement at 240, amount paid at 253, credit date at 279 and the four-digit reason
  // at 302.
  return Registro400(400, "1")
      .Em(23, "00012345")
      .Em(31, "0000000013")
      .Em(41, chave_titulo)
      .Em(63, "0000000103")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(139, "NF1003-01")
      .Em(227, "0000000000100")
      .Em(240, "0000000000050")
      .Em(253, "0000000010000")
      .Em(279, "171226")
      .Em(302, motivo)
      .Em(395, "000002");
}

// Kobold's reason 0008 keeps its leading tab. Reason 0001 with occurrence 10 gives no text.
TEST_F(RetornoItauTest, TheFactoringCompaniesReadTheirOwnDetail) {
  struct Caso {
    const char* exportacao;
    const char *ocorrencia, *chave_titulo, *motivo;
    const char* seu_numero;
    double titulo;
    const char* descricao;
    bool movimento;
  } casos[] = {
      {"ex_importa_retorno_cobranca_kobold", "06", "000000000001003", "0008", "NF1003-01", 1003,
       "\tNosso número inválido", true},
      {"ex_importa_retorno_cobranca_kobold", "03", "000000000001003", "0002", "NF1003-01", 1003,
       "Código do registro de detalhe inválido", false},
      {"ex_importa_retorno_cobranca_kobold", "10", "000000000001003", "0001", "NF1003-01", 1003, "", true},
      // TrendBank: the key as read, even of no title; reasons only for 03, 27 and 32
      {"ex_importa_retorno_cobranca_trend_bank", "03", "000000000009999", "0000",
       "0000000013000000000009999", 9999, "Instrução Aprovada", false},
      {"ex_importa_retorno_cobranca_trend_bank", "06", "000000000001003", "0000",
       "0000000013000000000001003", 1003, "", true},
      {"ex_importa_retorno_cobranca_trend_bank", "17", "000000000001003", "0000",
       "0000000013000000000001003", 1003, "", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + c.ocorrencia);
    cds().EmptyDataSet();
    Importa(Linhas({DetalheFactoring(c.ocorrencia, c.chave_titulo, c.motivo)}), c.exportacao);
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), c.seu_numero);
    EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "0000000103");
    // TrendBank's 9999 has no title in the fixture, yet the number comes back as read rather than
    // 0.
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), c.titulo);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 13);
    // There is no fee field in this layout, so the cost is 0 and the amount is the 100,00 at 253.
    EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 100);
    EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
    EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(17, 12, 2026));
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.descricao);
    // A case without movement expects 0, not null.
    EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), c.movimento ? 1 : 0);
  }
}

// Kobold's discount is the sum of its discount and abatement fields (a title of
// its own would have the completion work the discount out instead).
TEST_F(RetornoItauTest, KoboldAddsDiscountAndAbatement) {
  // Title key 9999 and bank number 0000009999 match no title, so the discount is taken straight
  // from the record: 1,00 at 227 plus 0,50 at 240 gives 1,50.
  Importa(Linhas({DetalheFactoring("06", "000000000009999", "").Em(63, "0000009999")}),
          "ex_importa_retorno_cobranca_kobold");
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 0);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESCONTO").AsFloat(), 1.50);
}

// The bank answers the Itaú remittance golden with one entry confirmation per
// title: each event finds its title and account by the company's own field.
TEST_F(RetornoItauTest, AReturnOfTheRemittanceGoldenTiesEveryEventToItsTitle) {
  // Account 22 and titles 220 and 221 at bank 341 are the ones the two events must be tied to.
  Sql("INSERT INTO KORAX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, "
      "NUMERO_CONTA, DIGITO, ATIVA, COBRANCA_CAUCIONADA) VALUES (22, 1, 2, '54321', '0', 'S', 0);"
      "INSERT INTO KORAX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
      "ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, DATA_VENCIMENTO, VALOR) VALUES "
      "(220, 1, 'NF2201-0001/A', 3, 341, 22, TO_DATE('05/01/2027', 'DD/MM/YYYY'), 3200);"
      "INSERT INTO KORAX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
      "ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, DATA_VENCIMENTO, VALOR) VALUES "
      "(221, 1, 'NF2202-0001/B1', 3, 341, 22, TO_DATE('06/01/2027', 'DD/MM/YYYY'), 410);");
  const struct {
    const char *golden, *importador;
  } casos[] = {
      {"itau_jan00_400.rem", kItau},
      {"itau_ubspactual.rem", "ex_importa_retorno_cobranca_ubspactual"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.golden);
    // The 0-based `substr` calls copy remittance columns 18-29, 38-62 and 63-70 to the same places
    // in the return, and columns 111-120 to 117.
    const testing::RespostaRemessa resposta = testing::RespostaDaRemessa(
        c.golden, 1, [](const std::string& linha, const std::string& seq) {
          return testing::Registro400(400, "1")
              .Em(18, linha.substr(17, 12))
              .Em(38, linha.substr(37, 25))
              .Em(63, linha.substr(62, 8))
              .Em(109, "02")
              .Em(111, "161226")
              .Em(117, linha.substr(110, 10))
              .Em(395, seq);
        });
    // One event per title, so exactly two events are expected from each golden.
    ASSERT_EQ(resposta.eventos, 2);
    const std::string& retorno = resposta.texto;
    // The dataset is cleared per golden so rows 0 and 1 belong to this importer.
    cds().EmptyDataSet();
    Importa(retorno, c.importador);
    ASSERT_EQ(cds().RecordCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      // Row i must find title 220 + i: row 0 is title 220 and row 1 is title 221.
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 220 + static_cast<double>(i));
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 22);
    }
  }
}

}  // namespace
}  // namespace cobranca
