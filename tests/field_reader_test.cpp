// Reading files back by position tables: record kinds, typed values, and what
// breaks a table, on small tables of our own.
#include <gtest/gtest.h>

#include "library/field_reader.h"
#include "support/fixtures.h"

namespace cobranca {
namespace {

using library::FileInspection;
using library::PositionTables;
using text::FieldSpec;
using text::Reading;
using text::RecordSpec;

// Builds a field whose characters must equal a constant, read as Text with no decimals. Positions
// are 1-based and inclusive, so Fixed(2, 8, ...) spans seven characters, the length of both
// "REMESSA" and "RETORNO".
FieldSpec Fixed(int first, int last, std::string label, std::string constant) {
  return {first, last, std::move(label), Reading::Text, 0, std::move(constant)};
}
// Builds a field with no constant, decoded by the given Reading; decimals only shape Amount values
// here, e.g. the six characters "000123" with 2 decimals read back as "1,23".
FieldSpec Read(int first, int last, std::string label, Reading reading, int decimals = 0) {
  return {first, last, std::move(label), reading, decimals, {}};
}

// A 20-character remittance and a return of the same shape, told apart by
// their header's fixed text.
std::vector<PositionTables> Tables() {
  // The detail is 20 characters long, and the third value 16 lets it also end after Sequencial: a
  // 16-character detail below reads with four fields and no flag, while a 19-character one is
  // flagged, so 16 is accepted as a length of its own, not as a minimum.
  const RecordSpec detalhe{"detalhe", 20, 16, {
      Fixed(1, 1, "Tipo", "1"),
      Read(2, 7, "Vencimento", Reading::DateDdMmYy),
      Read(8, 13, "Valor", Reading::Amount, 2),
      Read(14, 16, "Sequencial", Reading::Digits),
      Read(17, 20, "Opcional", Reading::Text),
  }};
  // Header and trailer pass 0 there and so have no short form: a 15-character trailer is flagged.
  const RecordSpec trailer{"trailer", 20, 0, {Fixed(1, 1, "Tipo", "9"), Read(2, 20, "Brancos", Reading::Text)}};
  auto header = [](const char* what) {
    return RecordSpec{"header", 20, 0, {Fixed(1, 1, "Tipo", "0"), Fixed(2, 8, "Literal", what),
                                        Read(9, 20, "Nome", Reading::Text)}};
  };
  // The two generator tables are identical, so a remittance fits both and recognition reports the
  // first in this vector; reordering them changes which export_name tables() gives.
  return {
      {"ex_remessa", library::ExportKind::Generator, {header("REMESSA"), detalhe, trailer}},
      {"ex_remessa_irma", library::ExportKind::Generator, {header("REMESSA"), detalhe, trailer}},
      {"ex_retorno", library::ExportKind::Importer, {header("RETORNO"), detalhe, trailer}},
  };
}

// Header, a full detail, a 16-character detail and the trailer, each closed by CR LF. A full
// record takes 22 bytes, so the first detail starts at byte 22 and the first 44 bytes hold exactly
// two records, offsets the differences test relies on.
const char* const kRemessa =
    "0REMESSAEMPRESA     \r\n"
    "1311226000123001ABCD\r\n"
    "1010127000000002\r\n"
    "9                   \r\n";

// tables() is the first table that fits, while fitting() lists every fitting table in the order
// the tables were given.
TEST(FileInspection, RecognisesTheLayoutAndNamesEveryOneThatFits) {
  const auto tables = Tables();
  FileInspection remessa(kRemessa, tables);
  ASSERT_NE(remessa.tables(), nullptr);
  EXPECT_EQ(remessa.tables()->export_name, "ex_remessa");
  ASSERT_EQ(remessa.fitting().size(), 2u);
  EXPECT_EQ(remessa.fitting()[1]->export_name, "ex_remessa_irma");
  EXPECT_TRUE(remessa.problems().empty());

  // Header and trailer alone are enough to recognise the return, and only ex_retorno carries the
  // RETORNO header.
  FileInspection retorno("0RETORNOBANCO       \r\n9                   \r\n", tables);
  ASSERT_NE(retorno.tables(), nullptr);
  EXPECT_EQ(retorno.tables()->export_name, "ex_retorno");
  EXPECT_EQ(retorno.fitting().size(), 1u);
}

TEST(FileInspection, ReadsEachFieldAsItsTableSays) {
  const auto tables = Tables();
  FileInspection f(kRemessa, tables);
  ASSERT_EQ(f.size(), 4u);
  // Read takes a zero-based index, so 1 is the first detail; fields come back in the order of the
  // spec.
  const library::InspectedRecord d = f.Read(1);
  ASSERT_NE(d.kind, nullptr);
  EXPECT_EQ(d.kind->name, "detalhe");
  ASSERT_EQ(d.fields.size(), 5u);
  EXPECT_EQ(d.fields[1].value.text, "31/12/2026");
  EXPECT_EQ(d.fields[2].value.text, "1,23");
  EXPECT_EQ(d.fields[3].raw, "001");
  // Digits fields keep their characters only in raw; value.text stays empty for them.
  EXPECT_EQ(d.fields[3].value.text, "") << "digits read as they stand";
  EXPECT_FALSE(d.Flagged());
  // the short form of the record ends before its optional tail
  const library::InspectedRecord curto = f.Read(2);
  EXPECT_FALSE(curto.Flagged()) << (curto.problems.empty() ? "" : curto.problems[0]);
  EXPECT_EQ(curto.fields.size(), 4u);
  EXPECT_EQ(curto.fields[1].value.text, "01/01/2027");
  EXPECT_EQ(curto.fields[2].value.text, "0,00");
}

TEST(FileInspection, FlagsWhatBreaksTheTable) {
  struct Case {
    const char* bytes;
    size_t record;
    const char* problem;  // of the record, or of its first flagged field
  };
  // Each case names the record index to read and the first problem expected; e.g. "1310226..."
  // puts 31/02/26 in Vencimento, and a leading '5' matches no record kind.
  const Case cases[] = {
      {"0REMESSAEMPRESA     \r\n1311226000123001ABC\r\n", 1, "registro de 19 caracteres; o detalhe tem 20"},
      {"0REMESSAEMPRESA     \n", 0, "quebra de linha sem CR (só LF)"},
      {"0REMESSAEMPRESA     ", 0, "registro sem CR LF no fim"},
      {"0REMESSAEMPRESA     \r\n1311226000A23001ABCD\r\n", 1, "valor não numérico"},
      {"0REMESSAEMPRESA     \r\n1310226000123001ABCD\r\n", 1, "data inexistente"},
      {"0REMESSAEMPRESA     \r\n13112260001230X1ABCD\r\n", 1, "campo numérico com outros caracteres"},
      {"0REMESSAEMPRESA     \r\n5311226000123001ABCD\r\n", 1, "tipo de registro desconhecido"},
      {"0REMESSAEMPRESA     \r\n9              \r\n", 1, "registro de 15 caracteres; o trailer tem 20"},
  };
  const auto tables = Tables();
  for (const Case& c : cases) {
    // The third argument pins ex_remessa as the table, so records are read by it without relying
    // on recognition of a damaged file.
    FileInspection f(c.bytes, tables, &tables[0]);
    // Guards Read against an index past the records found; even the text with no CR LF at all
    // still yields record 0.
    ASSERT_GT(f.size(), c.record) << c.bytes;
    const library::InspectedRecord r = f.Read(c.record);
    EXPECT_TRUE(r.Flagged()) << c.bytes;
    // Record-level problems come first; only when there are none is the first flagged field, in
    // spec order, taken.
    std::string first = r.problems.empty() ? "" : r.problems[0];
    for (const auto& field : r.fields)
      if (first.empty() && !field.value.problem.empty()) first = field.value.problem;
    EXPECT_EQ(first, c.problem) << c.bytes;
  }
}

// Reading every record of any input must return normally, and an input that splits into no records
// carries exactly one file-level problem.
TEST(FileInspection, AnyBytesGiveAReportNeverACrash) {
  const auto tables = Tables();
  const std::string odd[] = {"", "\r\n", "\n\n\n", std::string(1, '\0'), "0REMESSA", std::string(5000, 'x'),
                             "0REMESSAEMPRESA     \r\n1\r\n\r", "\xff\xfe\r\n1"};
  for (const std::string& bytes : odd) {
    FileInspection f(bytes, tables);
    for (size_t i = 0; i < f.size(); ++i) f.Read(i);
    if (f.size() == 0) {
      ASSERT_EQ(f.problems().size(), 1u);
      EXPECT_EQ(f.problems()[0], "arquivo vazio");
    }
  }
  // When no table fits, tables() is null, one file problem says so, and Read still returns a
  // record, only without fields.
  FileInspection unknown("ABCDEFG\r\n", tables);
  EXPECT_EQ(unknown.tables(), nullptr);
  ASSERT_EQ(unknown.problems().size(), 1u);
  EXPECT_EQ(unknown.problems()[0], "nenhum layout conhecido lê este arquivo");
  EXPECT_TRUE(unknown.Read(0).fields.empty());
}

TEST(FileInspection, DifferencesNameTheRecordTheFieldAndItsValues) {
  const auto tables = Tables();
  const std::string was = kRemessa;
  std::string got = was;
  // Offset 22 skips the header and its CR LF, and 7 more skip Tipo and Vencimento (positions 1-7),
  // so the six replaced characters are exactly Valor, positions 8-13.
  got.replace(22 + 7, 6, "000124");  // the first detail's amount
  // Records are numbered from 1, so Read(1) is "registro 2"; positions are padded to three digits,
  // and the new raw slice and its decoded value come before the old ones.
  const std::vector<std::string> expected = {
      "registro 2 (detalhe), 008-013 Valor: \"000124\" (1,24), era \"000123\" (1,23)"};
  EXPECT_EQ(library::FieldDifferences(got, was, tables), expected);
  EXPECT_TRUE(library::FieldDifferences(was, was, tables).empty());
  // The first 44 bytes keep two of the four records, and the count mismatch is the first
  // difference reported.
  const std::vector<std::string> shorter = library::FieldDifferences(was.substr(0, 44), was, tables);
  ASSERT_FALSE(shorter.empty());
  EXPECT_EQ(shorter[0], "2 registros, eram 4");
}

// Every file the tests keep reads back by its own layout's tables without a
// flag, and the inspector names that layout among those that could have
// written it (the funds' members often write the very bytes of their reference).
TEST(FileInspection, EveryGoldenAndReturnFixtureReadsCleanlyByItsLayout) {
  const struct {
    const char* file;
    const char* layout;
  } cases[] = {
      {"bradesco_400.rem", "ex_gera_remessa_cobranca_bradesco"},
      {"bradesco_444.rem", "ex_gera_remessa_cobranca_bradesco"},
      {"cnab240_banco_do_brasil.rem", "ex_gera_remessa_cobranca_cnab240 (1 Banco do Brasil)"},
      {"cnab240_itau.rem", "ex_gera_remessa_cobranca_cnab240 (341 Itaú)"},
      {"cnab240_santander.rem", "ex_gera_remessa_cobranca_cnab240"},
      {"cnab240_sicoob.rem", "ex_gera_remessa_cobranca_cnab240 (756 Sicoob)"},
      {"fundos_athena.rem", "ex_gera_remessa_cobranca_athena"},
      {"fundos_bocombbm.rem", "ex_gera_remessa_cobranca_bocombbm"},
      {"fundos_bradesco_factoring.rem", "ex_gera_remessa_cobranca_bradesco_factoring"},
      {"fundos_bradesco_sacador.rem", "ex_gera_remessa_cobranca_bradesco_sacador"},
      {"fundos_bradesco_sacador_registro7.rem", "ex_gera_remessa_cobranca_bradesco_sacador_registro7"},
      {"fundos_qi_quata.rem", "ex_gera_remessa_cobranca_qi_quata"},
      {"fundos_sifra_bradesco.rem", "ex_gera_remessa_cobranca_sifra_bradesco"},
      {"fundos_sifra_opiniao.rem", "ex_gera_remessa_cobranca_sifra_opiniao"},
      {"fundos_sulinvest.rem", "ex_gera_remessa_cobranca_sulinvest"},
      {"fundos_uy3.rem", "ex_gera_remessa_cobranca_uy3"},
      {"fundos_vale_cred.rem", "ex_gera_remessa_cobranca_vale_cred"},
      {"retorno_bradesco.ret", "ex_importa_retorno_cobranca_bradesco"},
      {"retorno_cnab240_itau.ret", "ex_importa_retorno_cobranca_cnab240"},
      {"retorno_demo_bradesco.ret", "ex_importa_retorno_cobranca_bradesco"},
      {"retorno_demo_cnab240.ret", "ex_importa_retorno_cobranca_cnab240"},
      // Itaú
      {"itau_jan00_400.rem", "ex_gera_remessa_cobranca_itau_jan00"},
      {"itau_jan00_444.rem", "ex_gera_remessa_cobranca_itau_jan00"},
      {"itau_ubspactual.rem", "ex_gera_remessa_cobranca_ubspactual"},
      {"itau_antigo.rem", "ex_gera_remessa_cobranca_itau"},
      {"itau_retorno.ret", "ex_importa_retorno_cobranca_itau_jan00"},
      {"itau_retorno_demo.ret", "ex_importa_retorno_cobranca_itau_jan00"},
      // Banco do Brasil and Sicoob
      {"brasil.rem", "ex_gera_remessa_cobranca_brasil"},
      {"brasil_cbr641_7pos.rem", "ex_gera_remessa_cobranca_brasil_cbr641_7pos"},
      {"fidcs_exodus.rem", "ex_gera_remessa_cobranca_fidcs_exodus"},
      {"sicoob_400.rem", "ex_gera_remessa_cobranca_sicoob"},
      {"sicoob_240.rem", "ex_gera_remessa_cobranca_sicoob (CNAB 240)"},
      {"brasil_retorno.ret", "ex_importa_retorno_cobranca_brasil"},
      {"brasil_retorno_demo.ret", "ex_importa_retorno_cobranca_brasil"},
  };
  // The full catalogue, so recognition here faces every layout, not just the small tables above.
  const std::vector<PositionTables>& all = library::AllPositionTables();
  for (const auto& c : cases) {
    const std::string bytes = testing::ReadFixture(c.file);
    // Unpinned, the file must raise no file-level problem, and the expected layout only has to be
    // among fitting(), not first, since several layouts can produce the same bytes.
    const FileInspection recognised(bytes, all);
    EXPECT_TRUE(recognised.problems().empty()) << c.file;
    bool named = false;
    for (const PositionTables* t : recognised.fitting()) named = named || t->export_name == c.layout;
    EXPECT_TRUE(named) << c.file << " is not recognised as " << c.layout;

    // Looks the layout up by exact export_name, parenthesised text included; with duplicate names
    // the last match wins.
    const PositionTables* own = nullptr;
    for (const PositionTables& t : all)
      if (t.export_name == c.layout) own = &t;
    ASSERT_NE(own, nullptr) << c.layout;
    // Reading again pinned to the layout's own table checks each record against it, whichever
    // table recognition ranked first.
    const FileInspection read(bytes, all, own);
    for (size_t i = 0; i < read.size(); ++i) {
      const library::InspectedRecord r = read.Read(i);
      // r.number, not the index i, identifies the record in failure messages.
      EXPECT_NE(r.kind, nullptr) << c.file << ": record " << r.number;
      EXPECT_FALSE(r.Flagged()) << c.file << ": record " << r.number
                                << (r.problems.empty() ? "" : ": " + r.problems.front());
      // Each field is checked on its own as well, so a failing value is reported with its label.
      for (const library::InspectedField& f : r.fields)
        EXPECT_EQ(f.value.problem, "") << c.file << ": record " << r.number << ", " << f.spec->label;
    }
  }
}

}  // namespace
}  // namespace cobranca
