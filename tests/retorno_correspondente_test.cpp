// The correspondent-bank CNAB 400 return and its members: the reference's
// positions, occurrences and reasons, what each member reads differently, the
// title and account look-ups, the messages, and returns made from the
// remittance goldens of the banks.
#include <gtest/gtest.h>

#include <optional>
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

// A member with the event its bank sends for its fixture title, and what it
// reads of it. Absent values are columns the member leaves empty.
struct Membro {
  const char* sufixo;
  double banco;  // the return batch's
  double conta;
  double titulo;
  const char* identificacao;  // 18-37
  const char* numero63;       // the bank's number from 63
  const char* numero95;       // the correspondent's number at 95-107
  // what it reads
  const char* nosso_numero;
  std::optional<const char*> nosso_numero_correspondente;
  std::optional<double> carteira;
  bool data_operacao;
  double dia_credito;  // 18: 386-391; 16: the occurrence date
  std::optional<double> encargos;
  std::optional<const char*> identificacao_lida;
  std::optional<double> codigo_empresa;
  double despesa;
  const char* assunto_arquivo;
  const char* assunto_layout;
};

const Membro kMembros[] = {
    {"correspondente_autbank", 653, 19007, 19701, "6530019007", "65370001", "", "65370001", {}, {}, false, 18, 0.75,
     "6530019007", {}, 2.50, "este Banco", "este banco."},
    {"abc_brasil", 246, 19001, 19102, "2460019001", "24610001", "0000000019102", "0000000019102", "24610001", 1,
     true, 18, 0.75, "2460019001", {}, 2.50, "o Banco Abc Brasil", "o Abc Brasil."},
    {"daycoval", 707, 19002, 19201, "7070019002", "70720001", "", "70720001", {}, {}, false, 16, {}, {}, 7070019002,
     2.50, "o Banco Daycoval", "o Daycoval."},
    {"daycoval_102018", 707, 19002, 19201, "7070019002", "70720001", "0000070720001", "0000070720001", "70720001", {},
     true, 16, {}, {}, 7070019002, 2.50, "o Banco Daycoval", "o Daycoval."},
    {"fibrav3", 224, 19003, 19301, "2240019003", "22430001", "", "22430001", {}, 1, true, 18, {}, "2240019003", {},
     2.50, "o Banco Fibra", "o Fibra."},
    {"fibrav4", 224, 19003, 19302, "2240019003", "22430002123", "", "22430002123", {}, 1, true, 18, {}, "2240019003",
     {}, 2.50, "o Banco Fibra", "o Fibra."},
    {"sofisa", 637, 19004, 19402, "6370019004", "63740001", "0000000019402", "0000000019402", "63740001", 1, true, 18,
     {}, "6370019004", {}, 2.50, "o Banco Sofisa", "o Sofisa."},
    {"sofisa_v2", 637, 19004, 19402, "6370019004", "63740001123", "0000000019402", "0000000019402", "63740001123", 1,
     true, 18, {}, "6370019004", {}, 2.50, "o Banco Sofisa", "o Sofisa."},
    {"rendimento", 633, 19005, 19501, "6330019005", "63350001", "0000000019501", "0000000019501", {}, {}, false, 18,
     {}, {}, {}, 3.50, "o Banco Rendimento", "o Rendimento."},
    {"prosper", 638, 19006, 19601, "638000019006", "638600000001", "", "638600000001", {}, {}, false, 16, {}, {},
     638000019006, 2.50, "o Banco Prosper", "o Prosper."},
};

std::string Exportacao(const Membro& m) { return std::string("ex_importa_retorno_cobranca_") + m.sufixo; }

std::string Chaves(double conta, double titulo) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%010.0f%015.0f", conta, titulo);
  return texto;
}

// The event a bank sends for the member's title: the identification, the keys
// the remittance wrote, both numbers, the portfolio, the occurrence and its
// date, the fee and other costs, the amount paid, the interest, the credit
// date and the record's number.
Registro400 Evento(const Membro& m, const char* ocorrencia, const char* tipo = "1") {
  return Registro400(400, tipo)
      .Em(2, "02")
      .Em(4, "45723174000110")
      .Em(18, m.identificacao)
      .Em(38, Chaves(m.conta, m.titulo))
      .Em(63, m.numero63)
      .Em(95, m.numero95)
      .Em(108, "1")
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(176, "0000000000250")
      .Em(189, "0000000000100")
      .Em(254, "0000000024750")
      .Em(267, "0000000000075")
      .Em(386, "181226")
      .Em(395, "000002");
}

const Membro& Referencia() { return kMembros[0]; }
const Membro& DoMembro(const std::string& sufixo) {
  for (const Membro& m : kMembros)
    if (sufixo == m.sufixo) return m;
  throw std::invalid_argument(sufixo);
}

class RetornoCorrespondenteTest : public testing::RetornoImportacaoTeste {
 protected:
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("correspondente_retorno.sql"));
  }

  void Importa(const Membro& m, const std::string& conteudo, int indice = 1) {
    tela().codigo_banco = m.banco;
    tela().sequencial_conta_corrente = m.conta;
    ImportaComo(Exportacao(m).c_str(), "retorno_correspondente.ret", conteudo, indice);
  }
  std::string Texto(size_t linha, const char* coluna) {
    const db::Value v = Coluna(linha, coluna);
    return v.IsNull() ? "(null)" : v.AsString();
  }
};

TEST_F(RetornoCorrespondenteTest, EveryMemberReadsItsOwnPositions) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.sufixo);
    cds().EmptyDataSet();
    Importa(m, Linhas({Registro400(400, "02RETORNO01COBRANCA").Em(395, "000001").Texto(), Evento(m, "06").Texto(),
                       Registro400(400, "9").Em(395, "000003").Texto()}));
    EXPECT_TRUE(Mensagens().empty());
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), m.titulo);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), m.conta);
    EXPECT_EQ(Texto(0, "SEU_NUMERO"), Chaves(m.conta, m.titulo));
    EXPECT_EQ(Texto(0, "NOSSO_NUMERO"), m.nosso_numero);
    EXPECT_EQ(Texto(0, "NOSSO_NUMERO_CORRESPONDENTE"), m.nosso_numero_correspondente.value_or("(null)"));
    EXPECT_EQ(Texto(0, "IDENTIFICACAO_EMPRESA"), m.identificacao_lida.value_or("(null)"));
    if (m.codigo_empresa) EXPECT_EQ(Coluna(0, "CODIGO_EMPRESA_BANCO").AsFloat(), *m.codigo_empresa);
    else EXPECT_TRUE(Coluna(0, "CODIGO_EMPRESA_BANCO").IsNull());
    if (m.carteira) EXPECT_EQ(Coluna(0, "CARTEIRA_BANCO").AsFloat(), *m.carteira);
    else EXPECT_TRUE(Coluna(0, "CARTEIRA_BANCO").IsNull());
    EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
    EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
    if (m.data_operacao) EXPECT_EQ(Coluna(0, "DATA_OPERACAO").AsDateTime(), Data(16, 12, 2026));
    else EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
    EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(m.dia_credito, 12, 2026));
    EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), m.despesa);
    EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 247.50);
    if (m.encargos) EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_ENCARGOS").AsFloat(), *m.encargos);
    else EXPECT_TRUE(Coluna(0, "VALOR_ENCARGOS").IsNull());
    EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
    EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
  }
}

// Without the keys of the company's field, each member finds the title by the
// number it reads and the account by the company's identification.
TEST_F(RetornoCorrespondenteTest, WithoutKeysTitleAndAccountAreFoundByTheBanksNumbers) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.sufixo);
    cds().EmptyDataSet();
    Importa(m, Linhas({Evento(m, "02").Em(38, std::string(25, ' ')).Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), m.titulo);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), m.conta);
  }
}

// abc_brasil: a title collected through a correspondent is found by the
// correspondent's number at 95-107, while ABC's own number at 63-70 is kept
// as the correspondent's column; ABC's own title is not found by its number.
TEST_F(RetornoCorrespondenteTest, AbcBrasilFindsTheCorrespondentsTitleByTheNumberAt95) {
  const Membro& abc = DoMembro("abc_brasil");
  Importa(abc, Linhas({Evento(abc, "02").Em(38, std::string(25, ' ')).Em(95, "0000000099999").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 0);
  EXPECT_EQ(Texto(0, "NOSSO_NUMERO_CORRESPONDENTE"), "24610001");
}

// The portfolio at 108 reaches the account's return configuration: ABC's
// portfolio 1 posts to the account configured for it, another stays; the
// reference reads no portfolio, so the title's own (9) decides.
TEST_F(RetornoCorrespondenteTest, ThePortfolioAt108ChoosesTheAccountsReturnConfiguration) {
  Sql("INSERT INTO KORAX_FIN.CONTA_CORRENTE_RETORNO (ID_CONTA_CORRENTE_RETORNO, SEQUENCIAL_CONTA_CORRENTE, CARTEIRA, "
      "SEQUENCIAL_CONTA_LIQUIDACAO) VALUES (19901, 19001, 1, 19007)");
  const Membro& abc = DoMembro("abc_brasil");
  const struct {
    const char* carteira;
    double conta;
  } casos[] = {{"1", 19007}, {"2", 19001}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.carteira);
    cds().EmptyDataSet();
    Importa(abc, Linhas({Evento(abc, "06").Em(108, c.carteira).Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), c.conta);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_ORIGINAL").AsFloat(), 19001);
  }
  cds().EmptyDataSet();
  Membro referencia = Referencia();
  referencia.conta = 19001;
  referencia.titulo = 19101;
  Importa(referencia, Linhas({Evento(referencia, "06").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 19001);
}

// Rendimento finds the account by the number at 31-36 when neither the key
// nor the identification names one.
TEST_F(RetornoCorrespondenteTest, RendimentoFindsTheAccountByItsNumber) {
  const Membro& r = DoMembro("rendimento");
  Importa(r, Linhas({Evento(r, "02").Em(18, "XXXXXXXXXXXXX633005 ").Em(38, std::string(25, ' ')).Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 19005);
}

// The reference on a batch of Indusval (653) looks up under 653 and names no
// bank in its messages.
TEST_F(RetornoCorrespondenteTest, TheReferenceReadsForTheBankOfTheBatch) {
  const Membro& ref = Referencia();
  Importa(ref, Linhas({Evento(ref, "02").Em(38, std::string(25, ' ')).Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 19701);
  // the same number on a batch of another bank finds nothing
  cds().EmptyDataSet();
  Membro outro = ref;
  outro.banco = 246;
  Importa(outro, Linhas({Evento(ref, "02").Em(38, std::string(25, ' ')).Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 0);
}

// The reference moves the account on 06 and 08 whatever the bank's
// configuration says; the members as their bank's occurrences say (06 here).
TEST_F(RetornoCorrespondenteTest, OccurrencesReadAsTheBankMeansThem) {
  const struct {
    const char* ocorrencia;
    bool referencia_movimenta;
    bool membro_movimenta;
    const char* descricao;
  } casos[] = {{"02", false, false, "ENTRADA CONFIRMADA"},
               {"03", false, false, "ENTRADA REJEITADA"},
               {"06", true, true, "LIQUIDAÇÃO"},
               {"08", true, false, ""},
               {"09", false, false, "BAIXA"}};
  for (const Membro& m : kMembros) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(m.sufixo) + " " + c.ocorrencia);
      cds().EmptyDataSet();
      Importa(m, Linhas({Evento(m, c.ocorrencia).Texto()}));
      ASSERT_EQ(cds().RecordCount(), 1u);
      const bool referencia = &m == &Referencia();
      EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger() == 1,
                referencia ? c.referencia_movimenta : c.membro_movimenta);
      EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), c.descricao);
    }
  }
}

// Up to four codes at 378-385, decoded by the occurrence; a code without a
// description adds nothing, not even a separator.
TEST_F(RetornoCorrespondenteTest, ReasonsAreDecodedByTheMembersTables) {
  const struct {
    const char* sufixo;
    const char* ocorrencia;
    const char* motivos;
    const char* texto;
  } casos[] = {
      {"correspondente_autbank", "03", "42XX", "Título já existente em nossos registros. Nosso número não aceito"},
      {"correspondente_autbank", "03", "03  AK",
       "CEP inválido - Não temos cobrador - Cobrador não Localizado, Título pertence a outro cliente"},
      {"correspondente_autbank", "15", "0508", "Solicitação de baixa para título já baixado ou liquidado, "
                                               "Solicitação de baixa para título não registrado no sistema"},
      {"correspondente_autbank", "16", "042199", "Data de vencimento não numérica ou inválida, "
                                                 "Título não registrado no sistema, Ocorrência desconhecida na remessa"},
      {"correspondente_autbank", "06", "03", ""},
      {"abc_brasil", "03", "AK", "Título pertence a outro cliente"},
      {"sofisa", "15", "08", "Solicitação de baixa para título não registrado no sistema"},
      // the members that do not list AK for a refused entry
      {"daycoval", "03", "AK42", "Título já existente em nossos registros. Nosso número não aceito"},
      {"fibrav3", "03", "AK03", "CEP inválido - Não temos cobrador - Cobrador não Localizado"},
      {"fibrav4", "16", "21", "Título não registrado no sistema"},
      {"rendimento", "03", "AK", "Título pertence a outro cliente"},
      // Prosper only says that there are reasons for a refused entry
      {"prosper", "03", "42  AK", "-, -"},
      {"prosper", "16", "21", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.sufixo) + " " + c.ocorrencia + " " + c.motivos);
    cds().EmptyDataSet();
    const Membro& m = DoMembro(c.sufixo);
    Importa(m, Linhas({Evento(m, c.ocorrencia).Em(378, c.motivos).Texto()}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.texto);
  }
}

// Sofisa's records of type "7" and "8" are events like type "1"; for the
// others they are unknown records, skipped and reported.
TEST_F(RetornoCorrespondenteTest, SofisaReadsRecordsSevenAndEight) {
  for (const char* sufixo : {"sofisa", "sofisa_v2"}) {
    SCOPED_TRACE(sufixo);
    cds().EmptyDataSet();
    const Membro& m = DoMembro(sufixo);
    Importa(m, Linhas({Evento(m, "02", "7").Texto(), Evento(m, "06", "8").Texto()}));
    ASSERT_EQ(cds().RecordCount(), 2u);
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), m.titulo);
    EXPECT_EQ(Coluna(1, "CODIGO_OCORRENCIA").AsFloat(), 6);
  }
  Mensagens().clear();
  const Membro& fibra = DoMembro("fibrav3");
  cds().EmptyDataSet();
  Importa(fibra, Linhas({Evento(fibra, "02", "7").Texto()}));
  EXPECT_EQ(cds().RecordCount(), 0u);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_NE(Mensagens()[0].text.find("tipo de registro \"7\" desconhecido"), std::string::npos) << Mensagens()[0].text;
}

// Daycoval keeps the identification as a number only when it is one.
TEST_F(RetornoCorrespondenteTest, DaycovalKeepsACompanyCodeWithLettersEmpty) {
  const Membro& d = DoMembro("daycoval");
  Importa(d, Linhas({Evento(d, "02").Em(18, "DAY0019002          ").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_TRUE(Coluna(0, "CODIGO_EMPRESA_BANCO").IsNull());
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 19201);
}

TEST_F(RetornoCorrespondenteTest, MessagesOfEveryMember) {
  for (const Membro& m : kMembros) {
    SCOPED_TRACE(m.sufixo);
    Mensagens().clear();
    cds().EmptyDataSet();
    Importa(m, Linhas({Evento(m, "06").Texto()}), 0);
    EXPECT_EQ(cds().RecordCount(), 0u);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, std::string("Layout \"CNAB240\" não disponível para ") + m.assunto_layout);
    Mensagens().clear();
    Importa(m, Linhas({Evento(m, "06").Texto()}), 2);
    EXPECT_EQ(cds().RecordCount(), 0u);
    EXPECT_TRUE(Mensagens().empty());
    Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = " +
        std::to_string(static_cast<int>(m.conta)));
    EXPECT_THROW(Importa(m, Linhas({Evento(m, "06").Texto()})), framework::SilentAbort);
    Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = " +
        std::to_string(static_cast<int>(m.conta)));
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, std::string("Nome do arquivo fora do padrão para ") + m.assunto_arquivo +
                                       ".\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.");
  }
}

TEST_F(RetornoCorrespondenteTest, ABadLineIsSkippedAndTheRestImports) {
  const Membro& m = Referencia();
  Importa(m, Linhas({Evento(m, "06").Texto().substr(0, 380), "X" + std::string(399, ' '), Evento(m, "02").Texto()}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 2);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text.rfind("2 linhas do arquivo não foram importadas:", 0), 0u) << Mensagens()[0].text;
}

// The bank answers a remittance golden with a confirmation per detail, which
// carries back the keys the remittance wrote at 38-62.
TEST_F(RetornoCorrespondenteTest, AReturnOfEachRemittanceGoldenTiesEveryEventToItsTitle) {
  Sql(testing::ReadFixture("correspondente_retorno_remessas.sql"));
  const struct {
    const char* golden;
    const char* sufixo;
    double banco;
    double conta;
    std::vector<double> titulos;
  } casos[] = {
      {"daycoval.rem", "daycoval", 707, 14002, {14021, 14022, 14022}},
      {"daycoval_102018.rem", "daycoval_102018", 707, 14002, {14021, 14022, 14022}},
      {"rendimento.rem", "rendimento", 633, 15001, {15011, 15012}},
      {"abc_brasil.rem", "abc_brasil", 246, 19011, {19101, 19102, 19103}},
      {"abc_brasilv2.rem", "abc_brasil", 246, 19011, {19101, 19102, 19103}},
      // the notices (type 2) after the details are no events
      {"correspondente_autbank.rem", "correspondente_autbank", 212, 19012, {19121, 19122}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.golden);
    cds().EmptyDataSet();
    const testing::RespostaRemessa resposta =
        testing::RespostaDaRemessa(c.golden, 2, [](const std::string& linha, const std::string& seq) {
          return Registro400(400, "1")
              .Em(18, linha.substr(17, 20))
              .Em(38, linha.substr(37, 25))
              .Em(109, "02")
              .Em(111, "161226")
              .Em(395, seq);
        });
    ASSERT_EQ(resposta.eventos, static_cast<int>(c.titulos.size()));
    Membro m = DoMembro(c.sufixo);
    m.banco = c.banco;
    m.conta = c.conta;
    Importa(m, resposta.texto);
    ASSERT_EQ(cds().RecordCount(), c.titulos.size());
    for (size_t i = 0; i < c.titulos.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), c.titulos[i]);
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), c.conta);
    }
  }
}

}  // namespace
}  // namespace cobranca
