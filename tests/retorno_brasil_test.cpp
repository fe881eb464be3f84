// The returns dated the Banco do Brasil way: Banco do Brasil's CBR643 (type 7
// events, 17-digit our number, the reasons by occurrence), the FIDCS EXODUS fund
// and Sicoob (CNAB 400 type 1 records, CNAB 240 through the FEBRABAN reading), and
// the remittance goldens of these banks read back as returns.
#include <gtest/gtest.h>

#include <optional>

#include "framework/user_interaction.h"
#include "retorno/importadores.h"
#include "layouts_generation.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using testing::Data;
using testing::Linhas;
using testing::Registro400;

// Each export name selects one member's importer. The tests pass a layout index with it: 1 reads
// CNAB 400, and 0 asks for CNAB 240, which a member either reads or refuses with a message. Index
// 2 reads nothing and posts no message for any of the three members.
constexpr const char* kBrasil = "ex_importa_retorno_cobranca_brasil";
constexpr const char* kFidcs = "ex_importa_retorno_cobranca_fidcs_exodus";
constexpr const char* kSicoob = "ex_importa_retorno_cobranca_sicoob";

// The date at 95-100 is DDMMYY. "181226" reads as 18/12/2026 and is the credit date a
// collateralised account falls back on when its occurrence date is zeros. "000000" stands for no
// date.
Registro400 Cabecalho(const char* data = "181226") {
  return Registro400(400, "02RETORNO01COBRANCA").Em(77, "001BANCO DO BRASIL").Em(95, data).Em(395, "000001");
}

// A Banco do Brasil event of title 700 (account 70): settled on 16/12/26.
Registro400 Evento7(const char* ocorrencia = "06", const char* natureza = "01") {
  // Positions are 1-based. The control field at 39 holds the account in its first ten digits and
  // the title in its last, so "0000000070000000000000700" resolves to account 70 and title 700. 87
  // holds the reason and 109 the occurrence; 111 and 176 are the occurrence and credit dates. The
  // 2.50 at 182 plus the 1.00 at 189 give 3.50 of expenses, and 254 pays 1500.00.
  return Registro400(400, "7")
      .Em(23, "00056789")
      .Em(39, "0000000070000000000000700")
      .Em(64, "12345670000000123")
      .Em(81, "10")
      .Em(87, natureza)
      .Em(109, ocorrencia)
      .Em(111, "161226")
      .Em(176, "171226")
      .Em(182, "0000250")
      .Em(189, "0000000000100")
      .Em(254, "0000000150000")
      .Em(395, "000002");
}

// The same event as the fund and Sicoob write it (type 1, one position earlier).
Registro400 Evento1(const char* nosso_numero, const char* conta = "0000000070") {
  // The conta argument becomes the first ten digits of the control field at 38, so another account
  // can be named while the title stays 700. The caller's our number goes at 63, whatever its
  // length: 15 digits for the fund, 11 for Sicoob.
  return Registro400(400, "1")
      .Em(18, "1234X00056789")
      .Em(38, std::string(conta) + "000000000000700")
      .Em(63, nosso_numero)
      .Em(109, "06")
      .Em(111, "161226")
      .Em(176, "171226")
      .Em(182, "0000250")
      .Em(189, "0000000000100")
      .Em(254, "0000000150000")
      .Em(395, "000002");
}

// Whether an occurrence books the bank movement.
struct Movimenta {
  const char* ocorrencia;
  // True when the event must set EXECUTA_MOV_BANCARIO; false when it must leave it null.
  bool movimenta;
};

class RetornoBrasilTest : public testing::RetornoImportacaoTeste {
 protected:
  // The SQL fixture provides the accounts and titles the events resolve to. Bank 1 and account 70
  // on the screen hold for every test unless a test changes them.
  void SetUp() override {
    RetornoImportacaoTeste::SetUp();
    Sql(testing::ReadFixture("brasil_retorno.sql"));
    tela().codigo_banco = 1;
    tela().sequencial_conta_corrente = 70;
  }

  void Importa(const std::string& conteudo, const char* exportacao = kBrasil, int indice = 1,
               const char* nome = "CBR643_teste.ret") {
    // Loops call Importa once per case and expect exactly one row, so the dataset is emptied
    // first; otherwise the rows of earlier cases would pile up.
    cds().EmptyDataSet();
    ImportaComo(exportacao, nome, conteudo, indice);
  }
};

TEST_F(RetornoBrasilTest, ImportsTheBankFileFieldByField) {
  tela().nome_arquivo = testing::FixturePath("brasil_retorno.ret");
  tela().rgLayout.item_index = 1;
  // Reads the fixture file named on the screen with layout index 1, not text built here; its three
  // events give the three rows checked below.
  retorno::ImportaPorExportacao(kBrasil, tela());
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 3u);

  // the payment of title 700: the fee and the other costs are both booked
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000000070000000000000700");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "12345670000000123");
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 700);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 70);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_ORIGINAL").AsFloat(), 70);
  EXPECT_EQ(Coluna(0, "TIPO_COBRANCA1").AsFloat(), 1);
  EXPECT_EQ(Coluna(0, "TIPO_COBRANCA2").AsFloat(), 0);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_OPERACAO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(17, 12, 2026));
  // 3.50 is the 2.50 fee plus the 1.00 of other costs.
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 3.50);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1500);
  EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "Liquidação Normal");
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), "LIQUIDAÇÃO");

  // the entry of title 701 reads as an entry, not as the write-off request "02" is in a remittance
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 701);
  // An entry confirmation carries no credit date and, below, books no bank movement.
  EXPECT_TRUE(Coluna(1, "DATA_CREDITO").IsNull());
  EXPECT_EQ(Coluna(1, "MOTIVO_REJEICAO").AsString(), "Por meio Magnético/Teletransmissao");
  EXPECT_TRUE(Coluna(1, "EXECUTA_MOV_BANCARIO").IsNull());
  EXPECT_EQ(Coluna(1, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA CONFIRMADA");

  // a refused entry of no known title
  EXPECT_EQ(Coluna(2, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 0);
  EXPECT_EQ(Coluna(2, "MOTIVO_REJEICAO").AsString(), "Especie de titulo invalida para carteira/variação");
  EXPECT_EQ(Coluna(2, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA REJEITADA");
}

// The two characters at 87-88 mean what the occurrence says they mean.
TEST_F(RetornoBrasilTest, TheReasonIsReadByItsOccurrence) {
  // The reason code at 87-88 is looked up under its occurrence. "00" reads as a magnetic entry
  // under "02" but as a client request under "09". Pairs with no description, a blank code among
  // them, give an empty text.
  struct Caso {
    const char* ocorrencia;
    const char* natureza;
    const char* texto;
  } casos[] = {
      {"02", "00", "Por meio Magnético/Teletransmissao"},
      {"09", "00", "Solicitada pelo Cliente"},
      {"10", "90", "Automática"},
      {"20", "15", "Por protesto do título"},
      {"09", "33", "Incobrável por Nosso Intermédio"},
      {"09", "51", "acerto"},
      {"05", "02", "Liquidação por Conta"},
      {"15", "09", "Liquidação em Cartório"},
      {"08", "05", "liquidação de título sem registro (carteira 7 tipo 4)"},
      {"72", "00", "Transferencia de titulo de Cobrança Simples para Descontada"},
      {"72", "52", "Reembolso de titulo Vendor ou Descontado"},
      {"03", "01", "Identificacao invalida"},
      {"03", "63", "DV do nosso número inválido"},
      {"03", "99", "Outros motivos"},
      {"03", "68", ""},  // not among the rejections the system describes
      {"46", "01", ""},  // an occurrence without descriptions
      {"06", "  ", ""},
  };
  for (const Caso& c : casos) {
    Importa(Linhas({Cabecalho(), Evento7(c.ocorrencia, c.natureza)}));
    ASSERT_EQ(cds().RecordCount(), 1u) << c.ocorrencia << " " << c.natureza;
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.texto) << c.ocorrencia << " " << c.natureza;
  }
}

// Events written as type 1 are no Banco do Brasil events: no row, and the lines are reported.
TEST_F(RetornoBrasilTest, TypeOneRecordsInABancoDoBrasilFileImportNothing) {
  // Both events are reported together in a single message, not one per line.
  Importa(Linhas({Cabecalho(), Evento1("12345670000000123"), Evento1("12345670000000124")}));
  EXPECT_EQ(cds().RecordCount(), 0u);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_NE(Mensagens()[0].text.find("tipo de registro \"1\" desconhecido"), std::string::npos) << Mensagens()[0].text;
}

// A collateralised account credits on the occurrence date; without one, on the
// file's date, unless the header has none.
TEST_F(RetornoBrasilTest, CreditDateOfACollateralisedAccount) {
  // Control field naming account 71 and title 702, which the cases treat as collateralised. With
  // occurrence date 161226 the credit date is 16/12/2026, whatever the detail says. With
  // occurrence 000000 it falls back on the header's 181226, 18/12/2026. With the header also
  // 000000, the detail's 171226 stands.
  const std::string caucao = "0000000071000000000000702";
  struct Caso {
    Registro400 cabecalho;
    const char* conta;
    const char* ocorrencia;
    const char* credito;
    std::optional<double> esperado;
    const char* porque;
  } casos[] = {
      {Cabecalho(), "0000000070000000000000700", "161226", "171226", Data(17, 12, 2026), "the detail's credit date"},
      {Cabecalho(), "0000000070000000000000700", "161226", "000000", std::nullopt, "zeros are no date"},
      {Cabecalho(), caucao.c_str(), "161226", "171226", Data(16, 12, 2026), "collateralised: the occurrence date"},
      {Cabecalho(), caucao.c_str(), "000000", "171226", Data(18, 12, 2026), "no occurrence date: the header's"},
      {Cabecalho("000000"), caucao.c_str(), "000000", "171226", Data(17, 12, 2026), "header zeros: as read"},
      {Cabecalho("000000"), caucao.c_str(), "000000", "000000", std::nullopt, "header zeros: none read"},
  };
  for (const Caso& c : casos) {
    // Each case overrides the control field, the our number and both dates of the same event; only
    // the last two cases change the header.
    Importa(Linhas({c.cabecalho, Evento7().Em(39, c.conta).Em(64, "76543210000000001").Em(111, c.ocorrencia)
                                     .Em(176, c.credito)}));
    ASSERT_EQ(cds().RecordCount(), 1u) << c.porque;
    const db::Value& v = Coluna(0, "DATA_CREDITO");
    if (c.esperado) EXPECT_EQ(v.AsDateTime(), *c.esperado) << c.porque;
    else EXPECT_TRUE(v.IsNull()) << c.porque;
  }
}

// At index 0, Banco do Brasil and the fund refuse CNAB 240 with a message naming their own
// subject. Sicoob accepts it but, fed 400-position lines, yields no row and no layout message.
TEST_F(RetornoBrasilTest, EachMemberRefusesCnab240WithItsOwnSubjectOrReadsIt) {
  struct Caso {
    const char* exportacao;
    const char* mensagem;  // null: none
  } casos[] = {
      {kBrasil, "Layout \"CNAB240\" não disponível para o Banco do Brasil."},
      {kFidcs, "Layout \"CNAB240\" não disponível para a Factoring FIDCS EXODUS."},
      {kSicoob, nullptr},
  };
  for (const Caso& c : casos) {
    Mensagens().clear();
    Importa(Linhas({Cabecalho(), Evento7()}), c.exportacao, 0);
    EXPECT_EQ(cds().RecordCount(), 0u) << c.exportacao;
    if (c.mensagem) {
      ASSERT_EQ(Mensagens().size(), 1u) << c.exportacao;
      EXPECT_EQ(Mensagens()[0].text, c.mensagem);
    } else {
      // Any message Sicoob posts is allowed here, as long as it is not a layout refusal.
      for (const auto& m : Mensagens()) EXPECT_EQ(m.text.find("Layout"), std::string::npos) << m.text;
    }
    Mensagens().clear();
    Importa(Linhas({Cabecalho(), Evento7()}), c.exportacao, 2);  // other indexes read nothing, silently
    EXPECT_EQ(cds().RecordCount(), 0u);
    EXPECT_TRUE(Mensagens().empty()) << c.exportacao;
  }
}

TEST_F(RetornoBrasilTest, FileNamesAreCheckedForTheMembersBank) {
  // Turns the name check on for every account, so each member checks the file name.
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1");
  struct Caso {
    const char* exportacao;
    double banco;
    const char* assunto;
  } casos[] = {{kBrasil, 1, "o Banco do Brasil"}, {kFidcs, 1, "o Banco do Brasil"}, {kSicoob, 756, "o Banco do Sicoob"}};
  for (const Caso& c : casos) {
    Mensagens().clear();
    // The fund checks against bank 1 and so names Banco do Brasil; Sicoob needs its own code, 756.
    tela().codigo_banco = c.banco;
    // "retorno.txt" matches no registered prefix or extension. The import posts the message first
    // and then aborts with SilentAbort.
    EXPECT_THROW(Importa(Linhas({Cabecalho(), Evento7()}), c.exportacao, 1, "retorno.txt"), framework::SilentAbort);
    ASSERT_FALSE(Mensagens().empty());
    EXPECT_EQ(Mensagens()[0].text, std::string("Nome do arquivo fora do padrão para ") + c.assunto +
                                        ".\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.");
  }
}

TEST_F(RetornoBrasilTest, TheFundReadsTypeOneRecordsAndSettlesByItsOccurrences) {
  // The type 9 trailer yields no row, so the single row is the type 1 event with its 15-digit our
  // number.
  Importa(Linhas({Cabecalho(), Evento1("123456700000001"), Registro400(400, "9").Em(395, "000003")}), kFidcs);
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000000070000000000000700");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "123456700000001");
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 700);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 70);
  // Unlike Banco do Brasil, the fund leaves the collection type and the operation date null and
  // gives no reason text.
  EXPECT_TRUE(Coluna(0, "TIPO_COBRANCA1").IsNull());
  EXPECT_TRUE(Coluna(0, "DATA_OPERACAO").IsNull());
  EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 3.50);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1500);
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(17, 12, 2026));

  // For the fund, occurrences 01, 02, 06, 33 and 84 book the movement, and 07 and 09 do not.
  // Sicoob's CNAB 400 import books none on 02.
  const Movimenta casos[] = {{"01", true}, {"02", true}, {"06", true}, {"33", true},
                             {"84", true}, {"07", false}, {"09", false}};
  for (const Movimenta& c : casos) {
    Importa(Linhas({Cabecalho(), Evento1("123456700000001").Em(109, c.ocorrencia)}), kFidcs);
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").IsNull(), !c.movimenta) << c.ocorrencia;
  }
}

class RetornoSicoobTest : public RetornoBrasilTest {
 protected:
  void SetUp() override {
    // The base SetUp has already loaded the SQL fixture; Sicoob then switches the screen to bank
    // 756 and account 75.
    RetornoBrasilTest::SetUp();
    tela().codigo_banco = 756;
    tela().sequencial_conta_corrente = 75;
  }
};

TEST_F(RetornoSicoobTest, Cnab400ReadsTypeOneRecordsAndSettlesByTheBanksMapping) {
  // The control field at 38 names account 75 and title 750, and the 11-digit our number
  // "00000002180" sits at 63.
  const Registro400 evento =
      Evento1("00000002180", "0000000075").Em(18, "4327000098765").Em(38, "0000000075000000000000750");
  // The second event copies the first but is an entry confirmation, "02", numbered 000003; only
  // the first books a movement.
  Importa(Linhas({Cabecalho(), evento, Registro400(evento).Em(109, "02").Em(395, "000003")}), kSicoob);
  ASSERT_EQ(cds().RecordCount(), 2u);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000000075000000000000750");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "00000002180");
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 750);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 75);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 3.50);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), "LIQUIDAÇÃO");
  EXPECT_TRUE(Coluna(1, "EXECUTA_MOV_BANCARIO").IsNull());
  EXPECT_EQ(Coluna(1, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA CONFIRMADA");
}

// 23-30 is the account; 32-37 the agreement, which the remittance fills with zeros.
TEST_F(RetornoSicoobTest, WithoutTheControlFieldTheAccountIsFoundByItsNumber) {
  // Blanking the 25 positions at 38 removes the control field. Positions 23-30 of "4327000098765"
  // then read "00098765", which resolves to account 75.
  const Registro400 evento = Evento1("00000002180").Em(18, "4327000098765").Em(32, "000000").Em(38, std::string(25, ' '));
  Importa(Linhas({Cabecalho(), evento}), kSicoob);
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 75);
}

// Index 0 reads FEBRABAN's segments T and U, settling on 06, 09 and 17 on either.
TEST_F(RetornoSicoobTest, Cnab240SettlesOnItsOwnOccurrences) {
  // FEBRABAN layout: "75600013" is bank 756, lot 0001 and record type 3. Position 14 holds the
  // segment and 16-17 the occurrence; 24 the account number, 38 the our number, and 106 the
  // company's control field, which names account 75 and title 750.
  auto t = [](const char* ocorrencia) {
    return Registro400(240, "75600013").Em(9, "00001T ").Em(16, ocorrencia).Em(24, "000000098765")
        .Em(38, "0000000218").Em(106, "0000000075000000000000750");
  };
  // In segment U the occurrence and credit dates sit at 138 and 146 as DDMMYYYY: 16/12/2026 and
  // 17/12/2026.
  const Registro400 u = Registro400(240, "75600013").Em(9, "00002U ").Em(16, "06").Em(78, "000000000098000")
                            .Em(138, "1612202617122026");
  const Movimenta casos[] = {{"06", true}, {"09", true}, {"17", true}, {"25", false}, {"02", false}};
  for (const Movimenta& c : casos) {
    // The T and U pair is one event and yields one row; both segments carry the case's occurrence.
    Importa(Linhas({t(c.ocorrencia), Registro400(u).Em(16, c.ocorrencia)}), kSicoob, 0);
    ASSERT_EQ(cds().RecordCount(), 1u) << c.ocorrencia;
    EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 750);
    EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "0000000218");
    EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").IsNull(), !c.movimenta) << c.ocorrencia;
  }
}

// The events of a remittance golden as the bank would return them (entry
// confirmed, one per title): each detail's control field and our number at the
// return's positions.
struct Posicoes {
  char tipo;  // of the remittance's detail and of the return's event
  // 1-based starts, in the remittance, of the 25-character control field and of the our number,
  // then the our number's length.
  int controle, nosso_numero, tamanho;  // in the remittance
  // Where the same two fields go in the returned event.
  int controle_retorno, nosso_numero_retorno;
};

// Each remittance detail of the given type becomes one entry confirmation ("02", dated 15/12/26)
// after the header, so the rows come out in remittance order.
std::string Retorno400(const std::string& remessa, const Posicoes& p, char tipo_retorno) {
  std::vector<std::string> linhas = {Cabecalho()};
  for (const std::string& r : testing::SplitRecords(remessa)) {
    // Skips the header, the trailer and records of any other type.
    if (r[0] != p.tipo) continue;
    linhas.push_back(Registro400(400, std::string(1, tipo_retorno))
                         .Em(p.controle_retorno, r.substr(p.controle - 1, 25))
                         .Em(p.nosso_numero_retorno, r.substr(p.nosso_numero - 1, p.tamanho))
                         .Em(109, "02")
                         .Em(111, "151226"));
  }
  std::string s;
  for (const std::string& l : linhas) s += l + "\r\n";
  return s;
}

// Segments T and U of each segment P.
std::string Retorno240(const std::string& remessa) {
  std::string s;
  for (const std::string& p : testing::SplitRecords(remessa)) {
    // p[13] is position 14, the segment letter; lines shorter than 240 and segments other than P
    // are skipped.
    if (p.size() < 240 || p[13] != 'P') continue;
    // Copies the P segment's our number (38-57) and control field (196-220) into segment T at 38
    // and 106.
    s += Registro400(240, "75600013").Em(9, "00001T ").Em(16, "02").Em(38, p.substr(37, 20))
             .Em(106, p.substr(195, 25)).Texto() + "\r\n";
    s += Registro400(240, "75600013").Em(9, "00002U ").Em(16, "02").Em(138, "15122026").Texto() + "\r\n";
  }
  return s;
}

TEST_F(RetornoBrasilTest, TheRemittanceGoldensReadBackWithEveryEventOnItsTitle) {
  // Banco do Brasil keeps both fields at the same positions in remittance and return, 39 and 64,
  // with a 17-digit our number. The fund moves them one position earlier in the return, to 38 and
  // 63.
  const Posicoes brasil{'7', 39, 64, 17, 39, 64};
  struct Caso {
    const char* golden;
    const char* exportacao;
    double banco, conta;
    int indice;
    std::string retorno;
    std::vector<double> titulos;
  } casos[] = {
      {"brasil.rem", kBrasil, 1, 70, 1, Retorno400(testing::ReadFixture("brasil.rem"), brasil, '7'), {700, 701}},
      {"brasil_cbr641_7pos.rem", kBrasil, 1, 70, 1,
       Retorno400(testing::ReadFixture("brasil_cbr641_7pos.rem"), brasil, '7'), {700, 701}},
      {"fidcs_exodus.rem", kFidcs, 1, 70, 1,
       Retorno400(testing::ReadFixture("fidcs_exodus.rem"), {'1', 39, 64, 15, 38, 63}, '1'), {700, 701}},
      {"sicoob_400.rem", kSicoob, 756, 75, 1,
       Retorno400(testing::ReadFixture("sicoob_400.rem"), {'1', 38, 63, 11, 38, 63}, '1'), {750, 751, 752}},
      {"sicoob_240.rem", kSicoob, 756, 75, 0, Retorno240(testing::ReadFixture("sicoob_240.rem")), {750, 751, 752}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.golden);
    tela().codigo_banco = c.banco;
    tela().sequencial_conta_corrente = c.conta;
    // Sicoob's CNAB 240 golden is read with index 0; every other golden is read with 1.
    Importa(c.retorno, c.exportacao, c.indice);
    EXPECT_TRUE(Mensagens().empty());
    ASSERT_EQ(cds().RecordCount(), c.titulos.size());
    for (size_t i = 0; i < c.titulos.size(); ++i) {
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), c.titulos[i]) << "event " << i + 1;
      EXPECT_EQ(Coluna(i, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), c.conta) << "event " << i + 1;
      EXPECT_EQ(Coluna(i, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA CONFIRMADA") << "event " << i + 1;
    }
  }
}

}  // namespace
}  // namespace cobranca
