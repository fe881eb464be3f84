// The Bradesco CNAB 400 return and the members declared on it: the reference file
// field by field, the frame's edge cases, and each member's differences.
#include <gtest/gtest.h>

#include "framework/user_interaction.h"
#include "retorno/importadores.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using testing::Linhas;
using testing::Registro400;

using testing::Data;

// A detail record of title 1001 in account 10, paid on 16/12/26.
Registro400 Detalhe() {
  // Positions passed to Em are 1-based, since Em(1, ...) replaces the record type. Seu-número at
  // 38 holds account key 10 in its first ten digits and title 1001 at its end. 111 and 296 are
  // DDMMYY dates. 176 and 189 are expense fields and 254 the amount paid, all in cents, so
  // 0000000150000 reads as 1500.00.
  return Registro400(400, "1")
      .Em(21, "00090338100123455")
      .Em(38, "0000000010000000000001001")
      .Em(71, "000000001018")
      .Em(109, "06")
      .Em(111, "161226")
      .Em(176, "0000000000000")
      .Em(189, "0000000000000")
      .Em(254, "0000000150000")
      .Em(296, "171226")
      .Em(395, "000002");
}

// The header must begin with 02 to be read as a return header; 380 carries the credit date that
// details without their own fall back to.
Registro400 Cabecalho(const char* credito = "191226") {
  return Registro400(400, "02RETORNO01COBRANCA").Em(77, "237BRADESCO").Em(380, credito).Em(395, "000001");
}

// Importa writes `conteudo` to a file and imports it with layout index `indice`. The default 1 is
// the CNAB 400 layout. The data set is not emptied between calls, so loops call EmptyDataSet
// first.
class RetornoBradescoTest : public testing::RetornoImportacaoTeste {
 protected:
  // Imports `conteudo` with the member exported as `exportacao`.
  void Importa(const std::string& conteudo, const char* exportacao = "ex_importa_retorno_cobranca_bradesco",
               int indice = 1) {
    ImportaComo(exportacao, "retorno_bradesco_teste.ret", conteudo, indice);
  }
};

// Reads a real return through the public entry point rather than Importa, so the file name and the
// layout index come from the screen object as the host would set them.
TEST_F(RetornoBradescoTest, ImportsTheReferenceFileFieldByField) {
  // Every progress change is recorded as (position, max), so the last pair shows the bar ended at
  // its maximum and not short of it.
  std::vector<std::pair<int, int>> progresso;
  tela().ProgressaoImportacao.OnChange = [&](const retorno::TProgressBar& p) {
    progresso.emplace_back(p.position, p.max);
  };
  tela().nome_arquivo = testing::FixturePath("retorno_bradesco.ret");
  retorno::ImportaPorExportacao("ex_importa_retorno_cobranca_bradesco", tela());
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(cds().RecordCount(), 3u);
  ASSERT_FALSE(progresso.empty());
  // Five steps for three rows: every line of the file moves the bar, not only the detail records.
  EXPECT_EQ(progresso.back(), std::make_pair(5, 5));

  // the payment of title 1001
  EXPECT_TRUE(Coluna(0, "CODIGO_EMPRESA_BANCO").IsNull());
  // Seu-número is kept as text with its leading zeros, while the title and account keys below are
  // taken from inside it as numbers.
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "0000000010000000000001001");
  EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), "00000000101");
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 1001);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 10);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_ORIGINAL").AsFloat(), 10);
  EXPECT_EQ(Coluna(0, "CODIGO_OCORRENCIA").AsFloat(), 6);
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_OPERACAO").AsDateTime(), Data(16, 12, 2026));
  EXPECT_EQ(Coluna(0, "DATA_CREDITO").AsDateTime(), Data(17, 12, 2026));
  // The expense here is the sum of the two expense fields of the record, as
  // ExpensesAreTheSumOfBothFields traces.
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 2.50);
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 1500);
  EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), "");
  EXPECT_EQ(Coluna(0, "LINHA").AsFloat(), 2);
  // A settlement sets both flags to 1; the entry on the next row leaves the bank-movement flag
  // null.
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), 1);
  EXPECT_EQ(Coluna(0, "DESCRICAO_OCORRENCIA").AsString(), "LIQUIDAÇÃO");
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_BRUTO").AsFloat(), 1500);
  // The column types are checked too, because callers read dates and flags with typed accessors.
  EXPECT_EQ(Coluna(0, "DATA_MOVIMENTO").type(), db::DataType::DateTime);
  EXPECT_EQ(Coluna(0, "EXECUTA_RET_INSTRUCAO").type(), db::DataType::Integer);
  EXPECT_EQ(Coluna(0, "VALOR_PAGO").type(), db::DataType::Float);

  // the entry of title 1002: zeros for a credit date are no date; not a settlement
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 1002);
  EXPECT_TRUE(Coluna(1, "DATA_CREDITO").IsNull());
  EXPECT_EQ(Coluna(1, "MOTIVO_REJEICAO").AsString(), "Ocorrência aceita");
  EXPECT_TRUE(Coluna(1, "EXECUTA_MOV_BANCARIO").IsNull());
  EXPECT_EQ(Coluna(1, "DESCRICAO_OCORRENCIA").AsString(), "ENTRADA CONFIRMADA");

  // a refused entry that matches no title nor account
  EXPECT_EQ(Coluna(2, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 0);
  EXPECT_EQ(Coluna(2, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 0);
  EXPECT_EQ(Coluna(2, "MOTIVO_REJEICAO").AsString(), "Nosso número inválido, Nosso número duplicado");
  EXPECT_EQ(Coluna(2, "OBS_IMPORTACAO").AsString(), "Chave Tít(0) Chave Conta Corrente(0) não encontrados!");
}

TEST_F(RetornoBradescoTest, CreditDateRules) {
  // Puts title 1001 in account 11, so the case whose seu-número carries account key 11 takes the
  // collateralised path and gets the occurrence date as its credit date.
  Sql("UPDATE KORAX_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 11 WHERE SEQUENCIAL_TITULO_RECEBER = 1001");
  struct Caso {
    std::string cabecalho;
    const char* conta;  // account key of the seu-número field
    const char* credito;
    std::optional<double> esperado;
    const char* porque;
  } casos[] = {
      {Cabecalho(), "0000000010", "171226", Data(17, 12, 2026), "the detail's credit date"},
      {Cabecalho(), "0000000010", "      ", Data(19, 12, 2026), "blank: the header's"},
      {Cabecalho(), "0000000010", "000000", std::nullopt, "zeros are no date, the header is not used"},
      {Cabecalho("      "), "0000000010", "      ", std::nullopt, "no date anywhere"},
      {Registro400(400, "0RETORNO").Em(380, "191226"), "0000000010", "      ", std::nullopt,
       "a header not beginning with 02 gives no fallback"},
      {Registro400(400, "0RETORNO"), "0000000010", "171226", Data(17, 12, 2026), "and the file still imports"},
      {Cabecalho(), "0000000011", "171226", Data(16, 12, 2026), "collateralised: the occurrence date"},
      {Cabecalho(), "0000000010", "310226", std::nullopt, "a date that does not exist"},
  };
  // For each case one header and one detail are built; Em on the copy from Detalhe overwrites the
  // account key and the credit date.
  for (const Caso& c : casos) {
    cds().EmptyDataSet();
    // With header and detail the file has two lines. "310226" is a 31 February, so it reads as no
    // date rather than rolling into March.
    Importa(Linhas({c.cabecalho, Detalhe().Em(38, c.conta).Em(296, c.credito)}));
    ASSERT_EQ(cds().RecordCount(), 1u) << c.porque;
    const db::Value& v = Coluna(0, "DATA_CREDITO");
    if (c.esperado) EXPECT_EQ(v.AsDateTime(), *c.esperado) << c.porque;
    else EXPECT_TRUE(v.IsNull()) << c.porque;
  }
}

// Reasons are read at 319 as two-digit codes, each looked up for the record's occurrence.
// "0000000000" is five codes "00", giving five texts; blanks are skipped, so "   0017" gives two.
TEST_F(RetornoBradescoTest, ReasonCodes) {
  struct Caso {
    const char* ocorrencia;
    const char* motivos;
    const char* texto;
  } casos[] = {
      {"02", "0000000000          ",
       "Ocorrência aceita, Ocorrência aceita, Ocorrência aceita, Ocorrência aceita, Ocorrência aceita"},
      {"02", "   0017             ", "Ocorrência aceita, Data de vencimento anterior a data de emissão"},
      {"02", "1799", "Data de vencimento anterior a data de emissão, "},  // a code without entry keeps its separator
      {"02", "9917", "Data de vencimento anterior a data de emissão"},  // ...but none before the first text
      {"06", "00", ""},  // liquidations have no reasons
      {"28", "030408", "Tarifa de sustação, Tarifa de protesto, Custas de protesto"},
      {"10", "00  14", "Baixa Comandada, Título Protestado"},
      {"35", "8182", "Tentativas esgotadas, baixado, Tentativas esgotadas, pendente"},
  };
  // Only the occurrence and the reasons change, so any difference in MOTIVO_REJEICAO comes from
  // the code lookup alone.
  for (const Caso& c : casos) {
    cds().EmptyDataSet();
    Importa(Linhas({Detalhe().Em(109, c.ocorrencia).Em(319, c.motivos)}));
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.texto) << c.motivos;
  }
}

// 1234 + 100 cents = 1334 cents, read as 13.34.
TEST_F(RetornoBradescoTest, ExpensesAreTheSumOfBothFields) {
  Importa(Linhas({Detalhe().Em(176, "0000000001234").Em(189, "0000000000100")}));
  EXPECT_DOUBLE_EQ(Coluna(0, "VALOR_DESPESA").AsFloat(), 13.34);
}

// The file holds a header, a detail and a trailer beginning with 9.
TEST_F(RetornoBradescoTest, LayoutIndexes) {
  const std::string arquivo = Linhas({Cabecalho(), Detalhe(), Registro400(400, "9201237")});
  // Index 2 is CNAB 444, which this member reads with the CNAB 400 positions, so the same file
  // yields the same title.
  Importa(arquivo, "ex_importa_retorno_cobranca_bradesco", 2);
  EXPECT_EQ(cds().RecordCount(), 1u) << "CNAB 444 reads as CNAB 400";
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 1001);
  EXPECT_TRUE(Mensagens().empty());

  cds().EmptyDataSet();
  // Index 0 is CNAB 240, which is refused with a warning before any line is read.
  Importa(arquivo, "ex_importa_retorno_cobranca_bradesco", 0);
  EXPECT_TRUE(cds().IsEmpty());
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text, "Layout \"CNAB240\" não disponível para o Bradesco.");
  EXPECT_EQ(Mensagens()[0].kind, framework::MessageKind::Warning);

  // Indexes 3 and -1 neither import nor add a message, so the count stays at the one warning
  // above.
  Importa(arquivo, "ex_importa_retorno_cobranca_bradesco", 3);
  Importa(arquivo, "ex_importa_retorno_cobranca_bradesco", -1);
  EXPECT_TRUE(cds().IsEmpty());
  EXPECT_EQ(Mensagens().size(), 1u) << "unknown indexes return silently";
}

TEST_F(RetornoBradescoTest, TrailerAndBlankLinesGiveNoRowButMoveTheProgressBar) {
  int posicao = 0, maximo = 0;
  tela().ProgressaoImportacao.OnChange = [&](const retorno::TProgressBar& p) {
    posicao = p.position;
    maximo = p.max;
  };
  // Lines are header, blank, detail, blank, trailer. "\n\r\n" ends the detail with LF and then
  // adds a CRLF blank line, so both line ends split lines. That gives five lines and one row.
  Importa(Cabecalho().Texto() + "\r\n\r\n" + Detalhe().Texto() + "\n\r\n" + Registro400(400, "9201237").Texto() + "\r\n");
  EXPECT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(maximo, 5);
  EXPECT_EQ(posicao, 5);
  // Blank lines and the trailer are expected, so they are not reported as skipped.
  EXPECT_TRUE(tela().linhas_ignoradas.empty());
}

TEST_F(RetornoBradescoTest, AFileNameNotValidForTheBankIsRefusedBeforeReading) {
  // Turns on the file-name check for account 10. The generated name retorno_bradesco_teste.ret
  // does not match its registered prefix and extension.
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 10");
  bool mexeu = false;
  // The flag proves the refusal happens before reading: the progress bar never moves.
  tela().ProgressaoImportacao.OnChange = [&](const retorno::TProgressBar&) { mexeu = true; };
  EXPECT_THROW(Importa(Linhas({Detalhe()})), framework::SilentAbort);
  EXPECT_TRUE(cds().IsEmpty());
  EXPECT_FALSE(mexeu);
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text,
            "Nome do arquivo fora do padrão para o Banco Bradesco.\rVerifique os prefixos e extensões de retorno, "
            "cadastrados no Banco.");
  // the registered prefix and extension pass
  tela().nome_arquivo = GravaArquivo("CB161226.RET", Linhas({Detalhe()}));
  retorno::ImportaPorExportacao("ex_importa_retorno_cobranca_bradesco", tela());
  EXPECT_EQ(cds().RecordCount(), 1u);
}

TEST_F(RetornoBradescoTest, AFileThatCannotBeOpenedFails) {
  // pasta_ is the test's scratch folder; the file is never created, so opening it throws instead
  // of warning.
  tela().nome_arquivo = (pasta_ / "nao_existe.ret").string();
  EXPECT_THROW(retorno::ImportaPorExportacao("ex_importa_retorno_cobranca_bradesco", tela()), std::runtime_error);
}

// A failing line drops its row, the next lines are read, and the loss is told:
// a message with the line numbers and reasons, and error rows under the host's log.
TEST_F(RetornoBradescoTest, SkippedLinesAreReportedNotLost) {
  // A log row with ID 5 is posted first, so the error rows written for skipped lines can be
  // checked to carry the host log's ID.
  tela().cdsLog.Append();
  tela().cdsLog.FieldByName("ID_LOG_RETORNO").SetFloat(5);
  tela().cdsLog.Post();
  Importa(Linhas({Cabecalho(),
                  Detalhe().Em(38, "0000000010000000000002001").Em(71, "000000020011"),  // company without rebate
                  Detalhe().Em(38, "0000000010000000000001002"),
                  Detalhe().Texto().substr(0, 200),  // truncated
                  Detalhe().Em(38, "0000000010000000000001001")}));
  ASSERT_EQ(cds().RecordCount(), 2u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 1002);
  EXPECT_EQ(Coluna(1, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 1001);
  // Browse state shows a failing line leaves no half-filled record open in the data set.
  EXPECT_EQ(cds().state(), retorno::MemDataSet::State::Browse);

  ASSERT_EQ(tela().linhas_ignoradas.size(), 2u);
  EXPECT_EQ(tela().linhas_ignoradas[0].linha, 2);
  EXPECT_EQ(tela().linhas_ignoradas[1].linha, 4);
  EXPECT_NE(tela().linhas_ignoradas[1].motivo.find("200 caracteres"), std::string::npos);

  ASSERT_EQ(Mensagens().size(), 2u);  // the rebate message, then the summary
  const std::string& resumo = Mensagens()[1].text;
  // rfind with position 0 checks that the summary starts with the count. Each skipped line follows
  // as "\rLinha N: reason".
  EXPECT_EQ(resumo.rfind("2 linhas do arquivo não foram importadas:", 0), 0u) << resumo;
  EXPECT_NE(resumo.find("\rLinha 2: Nos parametros financeiros"), std::string::npos);
  EXPECT_NE(resumo.find("\rLinha 4: registro com 200 caracteres"), std::string::npos);

  retorno::MemDataSet& erros = tela().cdsErros;
  ASSERT_EQ(erros.RecordCount(), 2u);
  // Error rows keep the file's line number and, in the other column, the ID of the log row posted
  // above.
  EXPECT_EQ(erros.Value(0, static_cast<size_t>(erros.FindColumn("LINHA"))).AsFloat(), 2);
  EXPECT_EQ(erros.Value(1, static_cast<size_t>(erros.FindColumn("ID_LOG_RETORNO"))).AsFloat(), 5);
}

TEST_F(RetornoBradescoTest, UntrustedContentNeverBreaksTheImport) {
  // A 400-byte line of varied bytes, with its first byte set to '1' so it is dispatched as a
  // detail and its fields are parsed.
  std::string binario(400, '\0');
  for (size_t i = 0; i < binario.size(); ++i) binario[i] = static_cast<char>(i * 37 + 11);
  binario[0] = '1';
  // Besides the binary line: a one-character record, a 10 MiB line and an empty line. Only the
  // first two rows are checked, and at least two must exist.
  Importa(Linhas({
      Detalhe().Em(254, "00000ABC12345").Em(111, "991399"),  // not an amount, not a date
      Detalhe().Em(38, "\xC7\xC3O  00000000000000001001"),   // Windows-1252 letters
      binario,
      "1",
      std::string(10 * 1024 * 1024, '7'),
      "",
  }));
  ASSERT_GE(cds().RecordCount(), 2u);
  // Letters in the amount make it 0. "991399" has day 99 and month 13, so the movement date is
  // null.
  EXPECT_EQ(Coluna(0, "VALOR_PAGO").AsFloat(), 0);
  EXPECT_TRUE(Coluna(0, "DATA_MOVIMENTO").IsNull());
  // Windows-1252 bytes come out as UTF-8 text, so Ç and à survive in seu-número.
  EXPECT_EQ(Coluna(1, "SEU_NUMERO").AsString(), "ÇÃO  00000000000000001001");
  EXPECT_EQ(cds().state(), retorno::MemDataSet::State::Browse);
  // The first record, despite its bad amount and date, is imported and never listed as skipped.
  for (const retorno::LinhaIgnorada& l : tela().linhas_ignoradas) EXPECT_NE(l.linha, 1) << l.motivo;
}

// Record types are dispatched by their code: the credit split (type 3) a
// Bradesco return may carry is known and makes no row; a type the layout does
// not have, or a header of another kind of file, is skipped and reported, never
// read as a detail.
TEST_F(RetornoBradescoTest, RecordTypesAreDispatchedByTheirCode) {
  // Line by line: header, detail, type 3 credit split, types 5 and 7, a header whose file code at
  // 2 reads "1", a line of spaces, and the trailer. Only 4, 5 and 6 are reported; the type 3 line
  // and the spaces are not.
  Importa(Linhas({Cabecalho(), Detalhe(), Registro400(400, "3").Em(395, "000003"), Detalhe().Em(1, "5"),
                  Detalhe().Em(1, "7"), Cabecalho().Em(2, "1"), "   ", Registro400(400, "9201237")}));
  ASSERT_EQ(cds().RecordCount(), 1u);
  EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 1001);
  ASSERT_EQ(tela().linhas_ignoradas.size(), 3u);
  EXPECT_EQ(tela().linhas_ignoradas[0].linha, 4);
  EXPECT_EQ(tela().linhas_ignoradas[0].motivo, "tipo de registro \"5\" desconhecido");
  EXPECT_EQ(tela().linhas_ignoradas[1].linha, 5);
  EXPECT_EQ(tela().linhas_ignoradas[1].motivo, "tipo de registro \"7\" desconhecido");
  EXPECT_EQ(tela().linhas_ignoradas[2].linha, 6);
  EXPECT_EQ(tela().linhas_ignoradas[2].motivo, "código do arquivo-retorno \"1\" desconhecido");
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0].text.rfind("3 linhas do arquivo não foram importadas:\rLinha 4: tipo de registro", 0), 0u);
}

// --- the members ---

// What a member reads of the probe record of EveryMemberReadsItsOwnPositions.
struct Leitura {
  // Expected NOSSO_NUMERO, VALOR_DESPESA, DATA_OPERACAO and DATA_CREDITO of the probe record; an
  // empty optional means the column must be null.
  const char* nosso_numero;
  std::optional<double> despesa, operacao, credito;
  const char* motivo;
  bool le_cnab444;  // index 2 reads the file as CNAB 400
};

// The bank its lookups get, on retorno_bancos.sql.
struct Bancos {
  // Written at posicao_nosso_numero in an otherwise keyless detail, so the title is found only
  // through the member's own nosso-número field.
  const char* nosso_numero;  // at the member's position
  size_t posicao_nosso_numero;
  // nome is the bank number in the file name P<nome>.RET; the test expects title 3000 + titulo and
  // account 4000 + conta.
  double nome, titulo, conta;
  std::vector<std::pair<const char*, bool>> movimento;  // occurrence -> settles
};

// The members, one row each.
struct Membro {
  const char* exportacao;
  const char* banco_do_nome;    // the bank a file name outside its pattern is told for
  const char* banco_do_layout;  // the bank the CNAB 240 index is refused for
  Leitura leitura;
  Bancos bancos;
};

// In each row the probe results show where a member reads: IJKLMNOPQRS is 71-81 of the probe, the
// 17 characters from 63 are factoring_na's, and the 12 from 71 are bocombbm's. The bank numbers
// differ between lookups, as in qi_quata, where the title comes from 237 but the name and account
// from 329.
const Membro kMembros[] = {
    {"ex_importa_retorno_cobranca_bradesco", "o Banco Bradesco", "o Bradesco.",
     {"IJKLMNOPQRS", 13.34, Data(16, 12, 2026), Data(18, 12, 2026), "", true},
     {"00000055555", 71, 237, 237, 237, {{"06", true}, {"15", false}}}},
    {"ex_importa_retorno_cobranca_athena", "o Banco Athena", "o Athena.",
     {"IJKLMNOPQRS", 13.34, Data(16, 12, 2026), Data(18, 12, 2026), "", true},
     {"00000055555", 71, 237, 237, 237, {{"06", true}, {"15", true}, {"17", true}, {"02", false}}}},
    {"ex_importa_retorno_cobranca_sulinvest", "o Banco Bradesco", "o Bradesco.",
     {"IJKLMNOPQRS", 13.34, {}, Data(18, 12, 2026), "", false},
     {"00000055555", 71, 237, 237, 237, {{"90", true}, {"92", true}, {"06", true}, {"02", false}}}},
    {"ex_importa_retorno_cobranca_vale_cred", "o Factoring ValeCred", "a ValeCred.",
     {"IJKLMNOPQRS", 13.34, {}, Data(18, 12, 2026), "", false},
     {"00000055555", 71, 237, 237, 237, {{"17", true}, {"90", false}}}},
    {"ex_importa_retorno_RedFactoring", "o Banco Bradesco", "o Bradesco.",
     {"IJKLMNOPQRS", 13.34, {}, Data(16, 12, 2026), "", false},
     {"00000055555", 71, 237, 237, 237, {{"15", true}, {"92", false}}}},
    {"ex_importa_retorno_cobranca_factoring_na", "o Banco Bradesco", "o Factoring NA.",
     {"ABCDEFGHIJKLMNOPQ", 12.34, {}, Data(18, 12, 2026), "Código de Ocorrência Inválido", false},
     {"00000000000055555", 63, 237, 237, 237, {{"05", true}, {"36", true}, {"37", true}, {"53", true}, {"06", false}}}},
    {"ex_importa_retorno_cobranca_sifra_opiniao", "o Banco Sifra/Opinião", "o Bradesco.",
     {"SIFRA0000000123", {}, {}, Data(16, 12, 2026), "", false},
     {"000000000055555", 127, 348, 348, 348, {{"11", true}, {"06", false}}}},
    {"ex_importa_retorno_cobranca_bocombbm", "o Banco Bocom BBM", "o Bocom BBM.",
     {"IJKLMNOPQRST", 13.34, Data(16, 12, 2026), Data(18, 12, 2026), "", true},
     {"000000055555", 71, 107, 33, 33, {{"07", true}, {"06", false}}}},
    {"ex_importa_retorno_cobranca_qi_quata", "o Banco QI SCD", "o Bradesco.",
     {"IJKLMNOPQRS", 13.34, Data(16, 12, 2026), Data(18, 12, 2026), "", true},
     {"00000055555", 71, 329, 237, 329, {{"08", true}, {"06", false}}}},
    {"ex_importa_retorno_cobranca_uy3", "o Banco UY3", "o UY3.",
     {"IJKLMNOPQRS", 13.34, Data(16, 12, 2026), Data(18, 12, 2026), "", true},
     {"00000055555", 71, 457, 457, 457, {{"12", true}, {"06", false}}}},
};

// With the name check on, every member refuses the same file and names its own bank. With it off,
// index 0 gives each member's CNAB 240 warning.
TEST_F(RetornoBradescoTest, EveryMemberNamesItsBankInItsMessages) {
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 10");
  for (const Membro& m : kMembros) {
    Mensagens().clear();
    EXPECT_THROW(Importa(Linhas({Detalhe()}), m.exportacao), framework::SilentAbort);
    ASSERT_EQ(Mensagens().size(), 1u);
    // banco_do_nome has no final period, so the sentence adds it. banco_do_layout below carries
    // its own.
    EXPECT_EQ(Mensagens()[0].text, "Nome do arquivo fora do padrão para " + std::string(m.banco_do_nome) +
                                        ".\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.");
  }
  Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 10");
  for (const Membro& m : kMembros) {
    Mensagens().clear();
    Importa(Linhas({Detalhe()}), m.exportacao, 0);
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0].text, "Layout \"CNAB240\" não disponível para " + std::string(m.banco_do_layout));
  }
  EXPECT_TRUE(cds().IsEmpty());
}

// One detail record with a distinct value in every position some member reads,
// read by each member.
TEST_F(RetornoBradescoTest, EveryMemberReadsItsOwnPositions) {
  // The header has dates at 126, 296 and 380 for the different fallbacks. The detail puts distinct
  // text at 63 and 127, 13.34 of expenses, credit 18/12, occurrence 03 and reason 12, so each
  // member's reading tells its positions apart.
  const std::string arquivo = Linhas({
      Cabecalho("191226").Em(126, "211226").Em(296, "201226"),
      Detalhe()
          .Em(18, "000")
          .Em(63, "ABCDEFGHIJKLMNOPQRST")
          .Em(127, "SIFRA0000000123")
          .Em(176, "0000000001234")
          .Em(189, "0000000000100")
          .Em(296, "181226")
          .Em(109, "03")
          .Em(319, "12"),
  });
  // Dates are compared as doubles here. A present expectation needs a non-null value within 1e-9;
  // an absent one needs null.
  auto igual = [](const db::Value& v, std::optional<double> esperado) {
    return esperado ? !v.IsNull() && std::abs(v.AsFloat() - *esperado) < 1e-9 : v.IsNull();
  };
  for (const Membro& m : kMembros) {
    const Leitura& c = m.leitura;
    cds().EmptyDataSet();
    Importa(arquivo, m.exportacao);
    ASSERT_EQ(cds().RecordCount(), 1u) << m.exportacao;
    EXPECT_EQ(Coluna(0, "NOSSO_NUMERO").AsString(), c.nosso_numero) << m.exportacao;
    EXPECT_TRUE(igual(Coluna(0, "VALOR_DESPESA"), c.despesa)) << m.exportacao;
    EXPECT_TRUE(igual(Coluna(0, "DATA_OPERACAO"), c.operacao)) << m.exportacao;
    EXPECT_TRUE(igual(Coluna(0, "DATA_CREDITO"), c.credito)) << m.exportacao;
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.motivo) << m.exportacao;
    cds().EmptyDataSet();
    // Members with le_cnab444 false make no row at index 2.
    Importa(arquivo, m.exportacao, 2);
    EXPECT_EQ(cds().RecordCount(), c.le_cnab444 ? 1u : 0u) << m.exportacao;
  }
}

// Each member falls back differently when the detail's credit date is zero or blank.
TEST_F(RetornoBradescoTest, CreditDateFallbacksOfTheMembers) {
  struct Caso {
    const char* exportacao;
    const char* movimento;
    const char* credito;
    std::optional<double> esperado;
  } casos[] = {
      {"ex_importa_retorno_cobranca_factoring_na", "161226", "000000", Data(16, 12, 2026)},  // zeros read 111-116
      {"ex_importa_retorno_cobranca_factoring_na", "161226", "      ", Data(20, 12, 2026)},  // header 296-301
      {"ex_importa_retorno_cobranca_bradesco", "161226", "      ", Data(19, 12, 2026)},      // header 380-385
      {"ex_importa_retorno_cobranca_sifra_opiniao", "      ", "181226", Data(21, 12, 2026)},  // header 126-131
      {"ex_importa_retorno_RedFactoring", "      ", "181226", Data(19, 12, 2026)},
      {"ex_importa_retorno_RedFactoring", "161226", "000000", Data(16, 12, 2026)},
  };
  for (const Caso& c : casos) {
    cds().EmptyDataSet();
    Importa(Linhas({Cabecalho("191226").Em(126, "211226").Em(296, "201226"),
                    Detalhe().Em(111, c.movimento).Em(296, c.credito)}),
            c.exportacao);
    ASSERT_EQ(cds().RecordCount(), 1u);
    const db::Value& v = Coluna(0, "DATA_CREDITO");
    if (c.esperado) EXPECT_EQ(v.AsDateTime(), *c.esperado) << c.exportacao << " " << c.credito;
    else EXPECT_TRUE(v.IsNull()) << c.exportacao;
  }
}

// For this member the same reason code reads differently by occurrence. Code 12 is "Código de
// Ocorrência Inválido" under 03 and "Código da Instrução/Ocorrência Inválido" under 39. 06 under
// 03 and 01 under 02 give no text.
TEST_F(RetornoBradescoTest, FactoringNaReasonsDependOnTheOccurrence) {
  struct Caso {
    const char* ocorrencia;
    const char* motivos;
    const char* texto;
  } casos[] = {
      {"03", "1226", "Código de Ocorrência Inválido, Título não Aceito para a Operação"},
      {"39", "1206", "Código da Instrução/Ocorrência Inválido, Nosso Número Inválido"},
      {"03", "06", ""},
      {"02", "01", ""},
      {"39", "25", "Abatimento + Desconto Maior que o Valor do Título"},
  };
  for (const Caso& c : casos) {
    cds().EmptyDataSet();
    Importa(Linhas({Detalhe().Em(109, c.ocorrencia).Em(319, c.motivos)}), "ex_importa_retorno_cobranca_factoring_na");
    ASSERT_EQ(cds().RecordCount(), 1u);
    EXPECT_EQ(Coluna(0, "MOTIVO_REJEICAO").AsString(), c.texto) << c.ocorrencia << "/" << c.motivos;
  }
}

// Which bank each routine gets: titles and accounts with the same numbers in
// every bank tell the lookups apart; each bank settles on its own occurrence.
class RetornoMembrosBancosTest : public RetornoBradescoTest {
 protected:
  // The base setup runs first, so the per-bank titles and accounts of retorno_bancos.sql load on
  // top of its data.
  void SetUp() override {
    RetornoBradescoTest::SetUp();
    Sql(testing::ReadFixture("retorno_bancos.sql"));
  }
};

TEST_F(RetornoMembrosBancosTest, EachRoutineGetsTheMembersBank) {
  for (const Membro& m : kMembros) {
    const Bancos& c = m.bancos;
    // the name check: only the file named for the member's bank passes
    Sql("UPDATE KORAX_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 10");
    // Each listed occurrence is imported once; the flag says whether the member settles on it,
    // checked through EXECUTA_MOV_BANCARIO.
    for (const auto& [ocorrencia, liquida] : c.movimento) {
      cds().EmptyDataSet();
      // no seu-número keys and no company code: the bank decides what the lookups find
      Registro400 detalhe = Detalhe().Em(21, "                 ").Em(38, "0000000000000000000000000");
      detalhe.Em(c.posicao_nosso_numero, c.nosso_numero).Em(31, "044444").Em(109, ocorrencia);
      // For example nome 237 gives P237.RET, which passes the name check only under the bank
      // registered with that prefix.
      tela().nome_arquivo = GravaArquivo("P" + std::to_string(static_cast<int>(c.nome)) + ".RET", Linhas({detalhe}));
      // Set here because the entry point is called directly and reads the layout from the screen;
      // 1 is CNAB 400.
      tela().rgLayout.item_index = 1;
      retorno::ImportaPorExportacao(m.exportacao, tela());
      ASSERT_EQ(cds().RecordCount(), 1u) << m.exportacao;
      EXPECT_EQ(Coluna(0, "SEQUENCIAL_TITULO_RECEBER").AsFloat(), 3000 + c.titulo) << m.exportacao;
      EXPECT_EQ(Coluna(0, "SEQUENCIAL_CONTA_CORRENTE").AsFloat(), 4000 + c.conta) << m.exportacao;
      EXPECT_EQ(Coluna(0, "EXECUTA_MOV_BANCARIO").AsInteger(), liquida ? 1 : 0) << m.exportacao << " " << ocorrencia;
    }
    // A prefix of no member's bank must be refused by every member.
    tela().nome_arquivo = GravaArquivo("P999.RET", Linhas({Detalhe()}));
    EXPECT_THROW(retorno::ImportaPorExportacao(m.exportacao, tela()), framework::SilentAbort) << m.exportacao;
  }
}

}  // namespace
}  // namespace cobranca
