// The Sicredi CNAB 400 return: the trailer read before the events and the
// question for a file of another account, the fee records skipped, the title
// look-ups within the file's account, the reasons, the credit date of eight
// digits, and a return made from the Sicredi remittance golden.
#include <gtest/gtest.h>

#include <string>

#include "framework/user_interaction.h"
#include "retorno/importadores.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using framework::ModalResult;
using testing::Data;
using testing::Linhas;
using testing::Registro400;

constexpr const char* kSicredi = "ex_importa_retorno_cobranca_sicredi";
const char* const kPergunta =
    "Conta Corrente Selecionada na Tela diferente de Conta Corrente do Arquivo que esta: 98765! Deseja Continuar?";

Registro400 Header() {
  return Registro400(400, "02RETORNO01COBRANCA").Em(27, "12345").Em(77, "748SICREDI").Em(95, "20261216");
}

// An event of title 13011 of account 13001, paid by the payer.
Registro400 Detalhe(const char* ocorrencia, const char* nosso_numero = "262000013") {
  return Registro400(400, "1")
      .Em(14, "A")
      .Em(48, nosso_numero)
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(117, "NF13011-01")
      .Em(176, "0000000000180")
      .Em(241, "0000000000500")
      .Em(254, "0000000149500")
      .Em(329, "20261217")
      .Em(395, "000002");
}

Registro400 Trailer(const char* codigo = "12345") { return Registro400(400, "92748").Em(6, codigo).Em(395, "000009"); }

class RetornoSicrediTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("sicredi_retorno.sql"));
    tela().codigo_banco = 748;
    tela().sequencial_conta_corrente = 13001;
  }

  void Importa(const std::string& conteudo, int indice = 1, const char* nome = "retorno_sicredi_teste.crt") {
    ImportaComo(kSicredi, nome, conteudo, indice);
  }
};

TEST_F(RetornoSicrediTest, ImportsAnEventFieldByField) {
  Importa(Linhas({Header(), Detalhe("06"), Trailer()}));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 13011);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 13001);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_ORIGINAL").AsFloat(), 13001);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "NF13011-01");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "262000013");
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(17, 12, 2026));
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 1.80);
  // the amount paid with the fee added back
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1496.80);
  EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), "LIQUIDAÇÃO");
}

// Each occurrence reads as the bank means it; only the settlement moves money.
// The fee records (28) make no row but move the progress bar.
TEST_F(RetornoSicrediTest, EachOccurrenceAndTheFeeRecords) {
  Importa(Linhas({Header(), Detalhe("02"), Detalhe("28"), Detalhe("03"), Detalhe("06"), Detalhe("09"), Detalhe("28"),
                  Trailer()}));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 4u);
  struct Caso {
    int ocorrencia;
    const char* descricao;
    bool movimenta;
  } casos[] = {{2, "ENTRADA CONFIRMADA", false}, {3, "ENTRADA REJEITADA", false}, {6, "LIQUIDAÇÃO", true},
               {9, "BAIXA", false}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(casos[i].ocorrencia);
    EXPECT_EQ(Coluna(i, "CODIGO_OCORRENCIA").AsFloat(), casos[i].ocorrencia);
    EXPECT_EQ(Coluna(i, "DESCRICAO_OCORRENCIA").AsString(), casos[i].descricao);
    EXPECT_EQ(Coluna(i, "EXECUTA_MOV_BANCARIO").AsInteger(), casos[i].movimenta ? 1 : 0);
    EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 13011);
  }
  EXPECT_EQ(tela().ProgressaoImportacao.position, 8);
  EXPECT_EQ(tela().ProgressaoImportacao.max, 8);
}

TEST_F(RetornoSicrediTest, TheReasonsReadFromOneTableForEveryOccurrence) {
  struct Caso {
    const char* ocorrencia;
    const char* motivos;
    const char* texto;
  } casos[] = {
      {"03", "0102", "Código do banco inválido, Código do registro detalhe inválido"},
      {"06", "X6XB", "Pago com cheque – bloqueado 24 horas, Pago com cheque – bloqueado 144 horas"},
      {"02", "A ", "Aceito"},
      // blank codes skipped; a code without a description leaves its separator
      {"03", "08    ZZ63", "Nosso número inválido, , Entrada para título já cadastrado"},
      {"03", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.ocorrencia) + " " + c.motivos);
    cds().EmptyDataSet();
    Importa(Linhas({Detalhe(c.ocorrencia).Em(319, c.motivos), Trailer()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.texto);
  }
}

TEST_F(RetornoSicrediTest, TheCreditDateHasEightDigitsYearFirst) {
  struct Caso {
    const char* data;
    double esperada;  // 0: none
  } casos[] = {{"20240320", Data(20, 3, 2024)}, {"00000000", 0}, {"        ", 0}, {"20241340", 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.data);
    cds().EmptyDataSet();
    Importa(Linhas({Detalhe("06").Em(329, c.data), Trailer()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    if (c.esperada == 0) EXPECT_TRUE(Coluna(0, "DATA_CREDITO").IsNull());
    else EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), c.esperada);
  }
}

// The nosso número whole, then its first eight characters, within the file's
// account. The document number holds the title's number, which is no key: title
// 13012's number "13011" is 13011's key.
TEST_F(RetornoSicrediTest, TitlesAreFoundByTheirNossoNumeroWithinTheFilesAccount) {
  struct Caso {
    const char* nosso_numero;
    const char* seu_numero;
    double titulo;
  } casos[] = {
      {"262000013", "NF13011-01", 13011},
      // a check digit that does not match: the first eight characters find it
      {"262000019", "NF13011-01", 13011},
      {"262000021", "13011", 13012},
      // the same digits in account 16, under a lower key
      {"26200003", "NF13014-01", 13014},
      {"999999999", "13011", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nosso_numero);
    cds().EmptyDataSet();
    std::string seu_numero = c.seu_numero;
    seu_numero.resize(10, ' ');
    Importa(Linhas({Detalhe("02", c.nosso_numero).Em(117, seu_numero), Trailer()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), c.titulo);
    EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), c.seu_numero);
  }
}

// The trailer's beneficiary code names the file's account, whatever the line
// it stands on; a file of another account is imported only when the user says so.
TEST_F(RetornoSicrediTest, AFileOfAnotherAccountIsImportedOnlyWhenTheUserSaysSo) {
  const std::string outra = Linhas({Header(), Detalhe("02", "26200003"), Trailer("98765")});
  (*ui_)->Answer(ModalResult::No);
  Importa(outra);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text, kPergunta);
  EXPECT_EQ(Mensagens()[0].kind, framework::MessageKind::Confirmation);
  EXPECT_EQ(cds().RecordCount(), 0u);

  Mensagens().clear();
  (*ui_)->Answer(ModalResult::Yes);
  Importa(outra);
  ASSERT_EQ(Mensagens().size(), 1u);
  ASSERT_EQ(cds().RecordCount(), 1u);
  // the titles of the file's account, and its account
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 13010);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 16);
}

TEST_F(RetornoSicrediTest, WhenTheQuestionIsAsked) {
  struct Caso {
    const char* nome;
    std::string arquivo;
    double conta_da_tela;
    const char* codigo;  // the one the question names; null: no question
  } casos[] = {
      // the code of the screen's account, found by the account look-up
      {"own code", Linhas({Detalhe("02"), Trailer("12345")}), 13001, nullptr},
      // the last trailer wins, wherever it stands
      {"last trailer", Linhas({Trailer("98765"), Detalhe("02"), Trailer("12345")}), 13001, nullptr},
      {"another account", Linhas({Detalhe("02"), Trailer("12345"), Trailer("98765")}), 13001, "98765"},
      // a code that is an account number names that account at once
      {"account number", Linhas({Detalhe("02"), Trailer("40001")}), 13001, nullptr},
      // without a trailer the code is 0, which names the bank's first account
      {"no trailer", Linhas({Detalhe("02")}), 13001, "0"},
      {"no trailer, first account", Linhas({Detalhe("02")}), 16, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Mensagens().clear();
    cds().EmptyDataSet();
    tela().sequencial_conta_corrente = c.conta_da_tela;
    if (c.codigo) (*ui_)->Answer(ModalResult::Yes);
    Importa(c.arquivo);
    if (c.codigo) {
      ASSERT_EQ(Mensagens().size(), 1u);
      EXPECT_EQ(Mensagens()[0].text, std::string("Conta Corrente Selecionada na Tela diferente de Conta Corrente do "
                                                 "Arquivo que esta: ") + c.codigo + "! Deseja Continuar?");
    } else {
      EXPECT_TRUE(Mensagens().empty());
    }
    EXPECT_EQ(cds().RecordCount(), 1u);
  }
}

TEST_F(RetornoSicrediTest, MessagesNameTheBank) {
  Importa(Linhas({Detalhe("02"), Trailer()}), 0);
  EXPECT_EQ(cds().RecordCount(), 0u);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text, "Layout \"CNAB240\" não disponível para o Sicredi.");
  Mensagens().clear();
  Importa(Linhas({Detalhe("02"), Trailer()}), 2);
  EXPECT_EQ(cds().RecordCount(), 0u);
  EXPECT_TRUE(Mensagens().empty());
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 13001");
  // the bank's extension is CRT
  Importa(Linhas({Detalhe("02"), Trailer()}));
  EXPECT_TRUE(Mensagens().empty());
  EXPECT_THROW(Importa(Linhas({Detalhe("02"), Trailer()}), 1, "retorno_sicredi_teste.ret"), framework::SilentAbort);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text,
            "Nome do arquivo fora do padrão para o Banco Sicredi.\rVerifique os prefixos e extensões de retorno, "
            "cadastrados no Banco.");
}

// A line of no known kind and a truncated event are skipped and reported; the
// trailer of a truncated line still counts.
TEST_F(RetornoSicrediTest, BadLinesAreSkippedAndReported) {
  Importa(Linhas({Detalhe("06"), "5 nenhum registro", Detalhe("06").Texto().substr(0, 300), Trailer()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  ASSERT_EQ(tela().linhas_ignoradas.size(), 2u);
  EXPECT_EQ(tela().linhas_ignoradas[0].linha, 2);
  EXPECT_EQ(tela().linhas_ignoradas[1].linha, 3);
}

// The bank answers the remittance golden with one entry confirmation per title:
// the nosso número the remittance sent, and for the title the bank prints the
// number the bank gave it.
TEST_F(RetornoSicrediTest, AReturnOfTheRemittanceGoldenTiesEveryEventToItsTitle) {
  testing::RespostaRemessa resposta =
      testing::RespostaDaRemessa("sicredi_v1.rem", 2, [](const std::string& linha, const std::string& seq) {
        std::string nosso_numero = linha.substr(47, 9);
        if (nosso_numero == std::string(9, ' ')) nosso_numero = "262000021";
        return Registro400(400, "1")
            .Em(48, nosso_numero)
            .Em(109, "02")
            .Em(111, "161226")
            .Em(117, linha.substr(110, 10))
            .Em(395, seq);
      });
  ASSERT_EQ(resposta.eventos, 2);
  Importa(resposta.texto + Trailer().Texto() + "\r\n");
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 13011 + static_cast<double>(i));
    EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 13001);
    EXPECT_EQ(Coluna(i, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA CONFIRMADA");
  }
}

}  // namespace
}  // namespace cobranca
