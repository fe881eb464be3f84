// The record engine: pictures as the formatting routines write them, members
// declared as their reference plus changes, the file's bytes, and the check
// that every declared record of every layout covers its positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "layouts/catalog.h"
#include "layouts/layout.h"
#include "layouts/record_file.h"
#include "layouts/row.h"
#include "layouts_generation.h"
#include "library/export_table.h"
#include "remessa/formatting.h"
#include "text/encoding.h"

namespace cobranca {
namespace {

using namespace layouts;

// Where the positions of a layout's records go wrong: a gap, an overlap, a
// record that does not end at its width, or a content whose own width differs
// from its field's. Each problem names the layout, the record and the positions.
std::vector<std::string> PositionProblems(const Layout& layout) {
  std::vector<std::string> problems;
  for (const Layout::Entry& e : layout.entries()) {
    const Record& r = e.record;
    auto problem = [&](const std::string& what) { problems.push_back(layout.name() + ", " + r.name + ": " + what); };
    int next = 1;
    for (const Field& f : r.fields) {
      const std::string at = std::to_string(f.first) + "-" + std::to_string(f.last);
      if (f.first > next) problem("gap at positions " + std::to_string(next) + "-" + std::to_string(f.first - 1));
      if (f.first < next) problem("positions " + at + " overlap what ends at " + std::to_string(next - 1));
      if (f.last < f.first) problem("positions " + at + " run backwards");
      const int own = f.cell.DeclaredWidth();
      if (own == -2) problem("positions " + at + " hold parts without widths of their own, or choices of unequal widths");
      if (own >= 0 && own != f.width() && !(own == 0 && f.last == r.width))
        problem("positions " + at + " hold " + std::to_string(own) + " characters");
      next = std::max(next, f.last + 1);
    }
    if (next - 1 != r.width)
      problem("positions end at " + std::to_string(next - 1) + ", the record is " + std::to_string(r.width));
  }
  return problems;
}

// Every layout of the catalogue and every member it may write as.
std::vector<const Layout*> EveryLayout() {
  std::vector<const Layout*> all;
  for (const Layout* layout : Layouts()) {
    all.push_back(layout);
    for (const Layout::Alternative& a : layout->Alternatives()) all.push_back(a.layout.get());
  }
  return all;
}

TEST(LayoutRecords, EveryDeclaredRecordRunsFromOneToItsWidthWithoutGapOrOverlap) {
  ASSERT_FALSE(Layouts().empty());
  for (const Layout* layout : EveryLayout()) {
    for (const std::string& p : PositionProblems(*layout)) ADD_FAILURE() << p;
  }
}

TEST(LayoutRecords, EveryFieldCarriesTheLabelOfTheBanksTable) {
  size_t fields = 0;
  for (const Layout* layout : EveryLayout())
    for (const Layout::Entry& e : layout->entries())
      for (const Field& f : e.record.fields) {
        EXPECT_FALSE(f.label.empty()) << layout->name() << ", " << e.record.name << ": positions " << f.first << "-"
                                      << f.last << " have no label";
        ++fields;
      }
  EXPECT_GT(fields, 500u);
  // a member's field replaces the reference's with its own label
  const Layout& cnab240 = *FindLayout("ex_gera_remessa_cobranca_cnab240");
  auto label = [](const Layout& l, const char* record, int first) {
    for (const Layout::Entry& e : l.entries())
      if (e.record.name == record)
        for (const Field& f : e.record.fields)
          if (f.first == first) return f.label;
    return std::string();
  };
  ASSERT_EQ(cnab240.Alternatives().size(), 3u);
  EXPECT_EQ(label(cnab240, "segmento_p", 127), "Juros de mora por dia/taxa");
  EXPECT_EQ(label(*cnab240.Alternatives()[2].layout, "segmento_p", 127), "Juros de mora por dia");
}

TEST(LayoutRecords, ThePositionCheckNamesLayoutRecordAndPositions) {
  Layout broken("ex_quebrado");
  broken.Add(Part::Header, {"header", 10, {{1, 1, "Campo", Lit("0")}, {3, 5, "Campo", Blank()},
                                           {5, 6, "Campo", Zeros()}, {7, 9, "Campo", Lit("ABCD")}}});
  const std::vector<std::string> expected = {
      "ex_quebrado, header: gap at positions 2-2",
      "ex_quebrado, header: positions 5-6 overlap what ends at 5",
      "ex_quebrado, header: positions 7-9 hold 4 characters",
      "ex_quebrado, header: positions end at 9, the record is 10",
  };
  EXPECT_EQ(PositionProblems(broken), expected);
}

TEST(LayoutRecords, EveryLayoutIsAGeneratorExportOfTheLibrary) {
  for (const Layout* layout : Layouts()) {
    const library::LayoutExport* e = library::FindLayoutExport(layout->name());
    ASSERT_NE(e, nullptr) << layout->name();
    EXPECT_EQ(e->kind, library::ExportKind::Generator) << layout->name();
    EXPECT_EQ(FindLayout(layout->name()), layout);
  }
  EXPECT_EQ(FindLayout("EX_GERA_REMESSA_COBRANCA_BRADESCO"), nullptr);
}

// A layout of one record over a query of our own values.
class LayoutEngine : public testing::LayoutGeneration {
 protected:
  void SetUp() override {
    LayoutGeneration::SetUp();
    Load({});
  }

  // Writes `fields` (a record of their total width) for the row of `select`.
  std::string Write(const std::string& select, std::vector<Field> fields, int indice = 1) {
    form_.Q_ArquivoReal.Close();
    form_.Q_ArquivoReal.SetSQL(select);
    return WriteOpen(std::move(fields), indice);
  }
  // The same for one text column V.
  std::string WriteValue(const std::string& v, std::vector<Field> fields) {
    form_.Q_ArquivoReal.Close();
    form_.Q_ArquivoReal.SetSQL("SELECT :V V FROM DUAL");
    form_.Q_ArquivoReal.ParamByName("V").SetText(v);
    return WriteOpen(std::move(fields), 1);
  }

  std::string WriteOpen(std::vector<Field> fields, int indice) {
    int width = fields.empty() ? 0 : fields.back().last;
    Layout l("ex_teste");
    l.Guarded(Guard::AnyIndex()).Reads("Q_ArquivoReal");
    l.Add(Part::Header, {"header", width, std::move(fields)});
    form_.Q_ArquivoReal.Open();
    form_.rgLayout.item_index = indice;
    form_.nome_arquivo = Path();
    l.Generate(source_);
    std::string bytes = testing::ReadBytes(Path());
    EXPECT_GE(bytes.size(), 2u);
    return bytes.substr(0, bytes.size() - 2);  // without its CR LF
  }
};

TEST_F(LayoutEngine, PicturesWriteWhatTheFormattingRoutinesWrite) {
  struct Case {
    const char* value;
  } values[] = {{"123"}, {" 12 "}, {"1234567"}, {"ABCDEFG"}, {""}, {"JOÃO"}, {"ÇÃOÊÍÕÚÀÂ"}, {"  "}};
  for (const Case& c : values) {
    SCOPED_TRACE(std::string("value '") + c.value + "'");
    const std::string v = c.value;  // an empty text is stored as null, which reads ""
    std::string expected = remessa::FormataCampo(v, 'N', 5, true) + remessa::FormataCampo(v, 'A', 5, true);
    EXPECT_EQ(WriteValue(v, {{1, 5, "Campo", N(Col("V"))}, {6, 10, "Campo", A(Col("V"))}}), text::Utf8ToCp1252(expected));
    if (text::Utf8Length(v) <= 5) {  // a longer value does not fit a Z field (below)
      EXPECT_EQ(WriteValue(v, {{1, 5, "Campo", Z(Col("V"))}}), text::Utf8ToCp1252(remessa::RetZero(v, 5)));
    }
    EXPECT_EQ(WriteValue(v, {{1, 5, "Campo", S(Col("V"))}}), text::Utf8ToCp1252(remessa::RetSpace(v, 5)));
  }
}

// Oracle writes "#" for a number too long for its picture and a minus for a
// negative one; neither may reach a numeric field of a bank file, nor may a
// value longer than a Z field, which would shift every later position.
TEST_F(LayoutEngine, NumericFieldsRefuseWhatTheyCannotHoldNamingTitleAndField) {
  struct Case {
    const char* value;
    Formatted picture;
    const char* message;
  } cases[] = {
      {"#############", N(Col("V")), "campo 2-14 (V), o valor \"#############\" tem mais dígitos do que o campo comporta"},
      {"-000000015005", N(Col("V")), "campo 2-14 (V), o valor \"-000000015005\" é negativo, e o campo não tem sinal"},
      {"-15005", Z(Col("V")), "é negativo, e o campo não tem sinal"},
      {"100000000000000", Z(Col("V")), "tem mais caracteres do que as 13 posições do campo"},
      {"  ###", N(Col("V")).Trimmed(), "tem mais dígitos do que o campo comporta"},
      // a cut inscription would name another company
      {"12.ABC.345/01DE-35X", Inscricao(Col("V")), "tem mais caracteres do que as 13 posições do campo"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::ofstream(Path()) << "remessa anterior";
    Layout l("ex_teste");
    l.Guarded(Guard::AnyIndex()).Reads("Q_ArquivoReal");
    l.Add(Part::Header, {"header", 1, {{1, 1, "Campo", Lit("0")}}});
    l.Add(Part::Detail, {"detalhe", 14, {{1, 1, "Campo", Lit("1")}, {2, 14, "Campo", c.picture}}});
    form_.Q_ArquivoReal.Close();
    form_.Q_ArquivoReal.SetSQL("SELECT '77' NUMERO_TITULO, 1234 SEQUENCIAL_TITULO_RECEBER, '1' V FROM DUAL "
                               "UNION ALL SELECT '78', 1235, :V FROM DUAL");
    form_.Q_ArquivoReal.ParamByName("V").SetText(c.value);
    form_.Q_ArquivoReal.Open();
    form_.nome_arquivo = Path();
    try {
      l.Generate(source_);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("registro \"detalhe\" do título 78 (chave 1235)"), std::string::npos) << m;
      EXPECT_NE(m.find(c.message), std::string::npos) << m;
    }
    EXPECT_EQ(testing::ReadBytes(Path()), "remessa anterior");
    EXPECT_EQ(form_.registros_gravados, 0);
  }
  // what is no number keeps the picture's rule, and a minus inside a value is no sign
  EXPECT_EQ(WriteValue("12345-678", {{1, 9, "Campo", N(Col("V"))}}), "12345-678");
  EXPECT_EQ(WriteValue("-", {{1, 3, "Campo", Z(Col("V"))}}), "00-");
  EXPECT_EQ(WriteValue("ABCDEFG", {{1, 5, "Campo", N(Col("V"))}}), "ABCDE");
}

// An inscription as typed or stored goes out normalised, zero-filled on the left.
TEST_F(LayoutEngine, InscriptionsAreNormalisedAndZeroFilled) {
  const std::pair<const char*, const char*> cases[] = {
      {"12.abc.345/01de-35", "012ABC34501DE35"},
      {"11.222.333/0001-81", "011222333000181"},
      {"123.456.789-09", "000012345678909"},
      {"", "000000000000000"},
  };
  for (const auto& [value, written] : cases)
    EXPECT_EQ(WriteValue(value, {{1, 15, "Campo", Inscricao(Col("V"))}}), written) << value;
}

TEST_F(LayoutEngine, ModifiersTakeUpperCaseAndPlainLettersBeforeThePicture) {
  struct Case {
    const char* value;
    Formatted picture;
    int width;
    const char* expected;  // Windows-1252 bytes
  } cases[] = {
      {"02", Z(Col("V")).From(2, 1), 1, "2"},
      {"02", Z(Col("V")).From(2, 2), 1, "2"},
      {"ABCDEFGHIJKLMN", S(Col("V")).Last(10), 10, "EFGHIJKLMN"},
      {"ABC", S(Col("V")).Last(10), 10, "ABC       "},
      {"joão d'ávila", A(Col("V")).U().R(), 14, "JOAO D AVILA  "},
      {"joão", A(Col("V")).U(), 5, "JO\xC3O "},
      // in plain ASCII too, the blank a quote becomes is trimmed before the picture
      {"\"rua a\"", A(Col("V")).U().R(), 7, "RUA A  "},
      {"'12'", N(Col("V")).R(), 4, "0012"},
      {"rua a", N(Col("V")).U(), 7, "00RUA A"},
      {"Müller", S(Col("V")).First(3).R(), 4, "Mul "},
      {" 1", Z(Col("V")).Trimmed().First(1), 1, "1"},
      {" 1", Z(Col("V")).First(1), 1, " "},
      {"ÇÇÇÇÇÇ", A(Col("V")), 3, "\xC7\xC7\xC7"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(WriteValue(c.value, {{1, c.width, "Campo", c.picture}}), c.expected);
  }
}

TEST_F(LayoutEngine, ChoicesSequencesAndSourcesOfTheRow) {
  const std::string select = "SELECT 'S' ACEITE, 1 IMPRIME, '0200' MULTA, 12.5 VALOR FROM DUAL";
  Computation dobro = [](const Row& r) { return std::to_string(static_cast<int>(r.Number(Column("VALOR")) * 2)); };
  std::string got = Write(select, {
      {1, 1, "Campo", When(TextIs("ACEITE", "S"), Lit("A"), Lit("N"))},
      {2, 2, "Campo", When(IntegerIs("IMPRIME", 1), Lit("2"), Lit("1"))},
      {3, 7, "Campo", When(NumberAbove("MULTA", 0), Seq({Lit("2"), N(4, Col("MULTA"))}), Zeros())},
      {8, 11, "Campo", Col("VALOR")},
      {12, 14, "Campo", N(Calc({"VALOR"}, dobro))},
      {15, 20, "Campo", N(Sequence())},
      {21, 21, "Campo", When(LayoutIndexIs(2), Lit("2"), Lit("X"))},
  }, 2);
  EXPECT_EQ(got, "A220200" "12,5" "025" "000001" "2");
}

TEST_F(LayoutEngine, MapAndByBankWriteTheCellOfTheRowsValue) {
  struct Case {
    const char* especie;
    int banco;
    const char* expected;
  } cases[] = {
      {"DM", 756, "01S"}, {"NP", 1, "02B"}, {"DMI", 341, "99I"}, {"", 33, "99F"}, {"dm", 0, "99F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.especie);
    form_.Q_ArquivoReal.Close();
    form_.Q_ArquivoReal.SetSQL("SELECT :E ESPECIE_BOLETO, :B CODIGO_BANCO_REMESSA FROM DUAL");
    form_.Q_ArquivoReal.ParamByName("E").SetText(c.especie);
    form_.Q_ArquivoReal.ParamByName("B").SetInteger(c.banco);
    EXPECT_EQ(WriteOpen({{1, 2, "Espécie", Map(Col("ESPECIE_BOLETO"), {{"DM", Lit("01")}, {"NP", Lit("02")}}, Lit("99"))},
                         {3, 3, "Banco", ByBank({{756, Lit("S")}, {1, Lit("B")}, {341, Lit("I")}}, Lit("F"))}},
                        1),
              c.expected);
  }
}

// Dates from a date-time, a day number or a text in the short date format;
// amounts from a number or its text, in whole units of their last decimal.
TEST_F(LayoutEngine, DateAndAmountPicturesReadTheValueAndWriteItsForm) {
  struct Case {
    const char* select;
    Formatted picture;
    int width;
    const char* expected;
  } cases[] = {
      {"SELECT TO_DATE('05/03/2027', 'DD/MM/YYYY') V FROM DUAL", Date(DDMMYY, Col("V")), 6, "050327"},
      {"SELECT TO_DATE('05/03/2027', 'DD/MM/YYYY') V FROM DUAL", Date(DDMMYYYY, Col("V")), 8, "05032027"},
      {"SELECT TO_DATE('05/03/2027', 'DD/MM/YYYY') V FROM DUAL", Date(YYYYMMDD, Col("V")), 8, "20270305"},
      {"SELECT 46451.75 V FROM DUAL", Date(DDMMYYYY, Col("V")), 8, "05032027"},
      {"SELECT '05/03/2027' V FROM DUAL", Date(DDMMYY, Col("V")), 6, "050327"},
      {"SELECT NULL V FROM DUAL", Date(DDMMYY, Col("V")), 6, "000000"},
      {"SELECT '05/03/2027' V FROM DUAL", Date(DDMMYYYY, Col("V")).First(4), 4, "0503"},
      {"SELECT 1234.5 V FROM DUAL", Cents(Col("V")), 13, "0000000123450"},
      {"SELECT '1234,567' V FROM DUAL", Amount(3, Col("V")), 10, "0001234567"},
      {"SELECT 0.005 V FROM DUAL", Cents(Col("V")), 5, "00001"},
      {"SELECT NULL V FROM DUAL", Cents(Col("V")), 5, "00000"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.select);
    EXPECT_EQ(Write(c.select, {{1, c.width, "Campo", c.picture}}), c.expected);
  }
  for (const char* refused : {"SELECT -1 V FROM DUAL", "SELECT 1000 V FROM DUAL"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(Write(refused, {{1, 4, "Campo", Cents(Col("V"))}}), std::runtime_error);
  }
  EXPECT_THROW(Write("SELECT '31/02/2027' V FROM DUAL", {{1, 6, "Campo", Date(DDMMYY, Col("V"))}}), std::runtime_error);
}

// A layout that stands for several writes as the first whose rule holds on
// the first row, and as itself otherwise.
TEST_F(LayoutEngine, ALayoutWithAlternativesWritesAsTheOneItsFirstRowChooses) {
  Layout l("ex_teste");
  l.Guarded(Guard::AnyIndex()).Reads("Q_ArquivoReal");
  l.Add(Part::Detail, {"detalhe", 2, {{1, 1, "Tipo", Lit("R")}, {2, 2, "Valor", Col("V")}}});
  auto membro = std::make_shared<Layout>(l.Member("ex_teste (1)"));
  membro->Replace("detalhe", {{1, 1, "Tipo", Lit("M")}});
  l.Alternatively({{"1", NumberIs("B", 1), membro}});
  for (const auto& [select, expected] : std::vector<std::pair<std::string, std::string>>{
           {"SELECT 1 B, 'a' V FROM DUAL UNION ALL SELECT 2, 'b' FROM DUAL", "Ma\r\nMb\r\n"},
           {"SELECT 2 B, 'a' V FROM DUAL UNION ALL SELECT 1, 'b' FROM DUAL", "Ra\r\nRb\r\n"},
       }) {
    form_.Q_ArquivoReal.Close();
    form_.Q_ArquivoReal.SetSQL(select);
    form_.Q_ArquivoReal.Open();
    form_.nome_arquivo = Path();
    l.Generate(source_);
    EXPECT_EQ(testing::ReadBytes(Path()), expected) << select;
  }
  EXPECT_EQ(l.Columns(), (std::vector<std::string>{"B", "V"}));
}

// The description: readings from the pictures or as declared, the characters
// of fields that never vary, and the short width of an optional tail.
TEST(LayoutDescribe, FieldsReadAsTheirPicturesShowOrAsTheyDeclare) {
  using text::Reading;
  const Record record = {"detalhe", 30, {
      {1, 1, "Tipo", Lit("1")},
      {2, 4, "Brancos", Blank()},
      {5, 10, "Vencimento", Date(DDMMYY, Col("D"))},
      {11, 15, "Valor", N(Col("V")).InCents()},
      {16, 17, "Espécie", Map(Col("E"), {{"DM", Lit("01")}}, Lit("99"))},
      {18, 19, "Nome", When(IntegerIs("X", 1), A(Col("N")), Blank())},
      {20, 22, "Desconto", When(IntegerIs("X", 1), Zeros(), Amount(3, Col("V")))},
      {23, 25, "Número", Z(Sequence())},
      {26, 30, "Chave", When(IntegerIs("X", 2), Z(Col("K")), Nothing())},
  }};
  const text::RecordSpec spec = Describe(record);
  EXPECT_EQ(spec.width, 30);
  EXPECT_EQ(spec.short_width, 25);
  struct Expected {
    const char* label;
    Reading reading;
    int decimals;
    const char* constant;
  } expected[] = {
      {"Tipo", Reading::Digits, 0, "1"},       {"Brancos", Reading::Text, 0, "   "},
      {"Vencimento", Reading::DateDdMmYy, 0, ""}, {"Valor", Reading::Amount, 2, ""},
      {"Espécie", Reading::Digits, 0, ""},      {"Nome", Reading::Text, 0, ""},
      {"Desconto", Reading::Amount, 3, ""},     {"Número", Reading::Digits, 0, ""},
      {"Chave", Reading::Digits, 0, ""},
  };
  ASSERT_EQ(spec.fields.size(), std::size(expected));
  for (size_t i = 0; i < spec.fields.size(); ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(spec.fields[i].label, expected[i].label);
    EXPECT_EQ(spec.fields[i].reading, expected[i].reading);
    EXPECT_EQ(spec.fields[i].decimals, expected[i].decimals);
    EXPECT_EQ(spec.fields[i].constant, expected[i].constant);
  }
  // a tail that never writes is no part of the record
  const text::RecordSpec cut = Describe({"detalhe", 12, {{1, 10, "Dados", Blank()}, {11, 12, "Sem chave", Nothing()}}});
  EXPECT_EQ(cut.width, 10);
  EXPECT_EQ(cut.fields.size(), 1u);
}

TEST(LayoutDescribe, ColumnsAreThoseOfSourcesConditionsComputationsAndPreparedValues) {
  const Prepared prepared("TESTE_PREPARADO");
  Layout l("ex_teste");
  l.Prepares(prepared, Seq({N(2, Col("P1")), N(2, Col("P2"))}))
      .Add(Part::Header, {"header", 4, {{1, 2, "A", Map(Col("M"), {{"X", Col("MX")}}, Use(prepared))},
                                        {3, 4, "B", When(NumberAbove("C", 0), N(Calc({"K1", "K2"}, {})), Zeros())}}})
      .Add(Part::Detail, {"detalhe", 1, {{1, 1, "A", Lit("1")}}}, IntegerIs("W", 1));
  EXPECT_EQ(l.Columns(), (std::vector<std::string>{"C", "K1", "K2", "M", "MX", "P1", "P2", "W"}));
}

TEST_F(LayoutEngine, AMissingColumnStopsWithTheDatasetErrorAndWritesNothing) {
  Layout l("ex_teste");
  l.Guarded(Guard::AnyIndex()).Reads("Q_ArquivoReal");
  l.Add(Part::Header, {"header", 2, {{1, 1, "Campo", Lit("0")}, {2, 2, "Campo", Lit("1")}}});
  l.Add(Part::Detail, {"detalhe", 2, {{1, 1, "Campo", Lit("1")}, {2, 2, "Campo", Col("INEXISTENTE")}}});
  form_.Q_ArquivoReal.SetSQL("SELECT 1 V FROM DUAL");
  form_.Q_ArquivoReal.Open();
  form_.nome_arquivo = Path();
  try {
    l.Generate(source_);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("INEXISTENTE"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(Path()));
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(Path()).parent_path()));  // no temporary file left
}

TEST_F(LayoutEngine, TheFileIsWindows1252WithCrLfAfterEveryRecordAndReplacesAnOldOne) {
  std::ofstream(Path()) << std::string(5000, 'x');
  Layout l("ex_teste");
  l.Guarded(Guard::AnyIndex()).Reads("Q_ArquivoReal");
  l.Add(Part::Header, {"header", 3, {{1, 3, "Campo", Lit("ÇÃO")}}});
  l.Add(Part::Detail, {"detalhe", 4, {{1, 4, "Campo", S(Col("V"))}}});
  l.Add(Part::Trailer, {"trailer", 1, {{1, 1, "Campo", Lit("9")}}});
  form_.Q_ArquivoReal.SetSQL("SELECT 'é' V FROM DUAL UNION ALL SELECT 'ab' FROM DUAL");
  form_.Q_ArquivoReal.Open();
  form_.nome_arquivo = Path();
  l.Generate(source_);
  EXPECT_EQ(testing::ReadBytes(Path()), "\xC7\xC3O\r\n\xE9   \r\nab  \r\n9\r\n");
  EXPECT_EQ(form_.registros_gravados, 4);
}

TEST(LayoutRecordFile, ManyRecordsArriveWholeAndInOrder) {
  const testing::TempFolder dir("cobranca_record_file");
  const std::string path = (dir / "remessa.rem").string();
  {
    RecordFile f(path);
    for (int i = 0; i < 20000; ++i) {
      f.Out() += std::to_string(i) + (i % 1000 == 0 ? "ã" : "");
      f.EndRecord();
    }
    f.Close();
  }
  std::istringstream in(testing::ReadBytes(path));
  std::string line;
  for (int i = 0; i < 20000; ++i) {
    ASSERT_TRUE(std::getline(in, line));
    ASSERT_EQ(line, std::to_string(i) + (i % 1000 == 0 ? "\xE3" : "") + "\r");
  }
  EXPECT_FALSE(std::getline(in, line));
}

TEST(LayoutRecordFile, TheFileTakesItsNameOnlyWhenClosedWhole) {
  const testing::TempFolder dir("cobranca_record_file_whole");
  const std::string path = (dir / "remessa.rem").string();
  std::ofstream(path) << "anterior";
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  {
    RecordFile f(path);
    f.Out() += "novo";
    f.EndRecord();
    EXPECT_EQ(testing::ReadBytes(path), "anterior");
  }  // never closed: an error on the way
  EXPECT_EQ(testing::ReadBytes(path), "anterior");
  {
    RecordFile f(path);
    f.Out() += "novo";
    f.EndRecord();
    f.Close();
  }
  EXPECT_EQ(testing::ReadBytes(path), "novo\r\n");
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));  // the old file's
  // a link keeps pointing at the file it named
  const std::string link = (dir / "atalho.rem").string();
  std::filesystem::create_symlink(path, link);
  {
    RecordFile f(link);
    f.Out() += "pelo atalho";
    f.EndRecord();
    f.Close();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(testing::ReadBytes(path), "pelo atalho\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no temporary file left
}

TEST(LayoutRecordFile, InputOutputErrorsAreRaisedWithThePath) {
  EXPECT_THROW(RecordFile("/nonexistent-dir/remessa.rem"), std::runtime_error);
  try {
    RecordFile f("/dev/full");
    f.Out() += "0";
    f.EndRecord();
    f.Close();
    FAIL() << "no error on a full disk";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
  }
}

// Members: the reference copied under a new name plus what they change.
TEST(LayoutMembers, ReplacingFieldsCutsFillsAndKeepsTheReferenceUnchanged) {
  Layout ref("ex_ref");
  ref.Guarded(Cnab400Guard({1}, "o Banco Ref"));
  ref.Add(Part::Header,
          {"header", 10, {{1, 1, "Campo", Lit("0")}, {2, 9, "Campo", Blank()}, {10, 10, "Campo", Lit("1")}}});
  ref.Add(Part::Detail,
          {"detalhe", 4, {{1, 1, "Campo", Lit("1")}, {2, 3, "Campo", A(Col("X"))}, {4, 4, "Campo", Lit("Z")}}});

  Layout m = ref.Member("ex_membro");
  m.Replace("header", {{4, 5, "Campo", Lit("AB")}})
      .Replace("detalhe", {{2, 4, "Campo", Zeros()}})
      .AddAfter("detalhe", {"tipo4", 1, {{1, 1, "Campo", Lit("4")}}})
      .Guarded(Cnab400Guard({1, 2}, "o Banco Membro"));

  auto starts = [](const Record& r) {
    std::vector<std::pair<int, int>> v;
    for (const Field& f : r.fields) v.emplace_back(f.first, f.last);
    return v;
  };
  EXPECT_EQ(starts(m.entries()[0].record),
            (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {4, 5}, {6, 9}, {10, 10}}));
  EXPECT_EQ(starts(m.entries()[1].record), (std::vector<std::pair<int, int>>{{1, 1}, {2, 4}}));
  ASSERT_EQ(m.entries().size(), 3u);
  EXPECT_EQ(m.entries()[2].record.name, "tipo4");
  EXPECT_EQ(m.entries()[2].part, Part::Detail);
  EXPECT_EQ(m.guard().general_refusal, "Layout não disponível para o Banco Membro.");
  EXPECT_EQ(m.name(), "ex_membro");

  EXPECT_EQ(ref.entries().size(), 2u);
  EXPECT_EQ(starts(ref.entries()[0].record), (std::vector<std::pair<int, int>>{{1, 1}, {2, 9}, {10, 10}}));
  EXPECT_EQ(ref.guard().cnab240_refusal, "Layout \"CNAB240\" não disponível para o Banco Ref.");
  EXPECT_THROW(m.Replace("inexistente", {}), std::logic_error);

  // a field partly covering a field that is not a fill stays, and the check reports it
  Layout bad = ref.Member("ex_ruim");
  bad.Replace("detalhe", {{3, 4, "Campo", Zeros()}});
  EXPECT_EQ(PositionProblems(bad),
            std::vector<std::string>{"ex_ruim, detalhe: positions 3-4 overlap what ends at 3"});
}

// A layout reaches only what a generation source gives: any source that has
// rows, an index, a file name and a connection has its file written, and its
// look-ups run on that connection.
class OwnSource final : public layouts::GenerationSource {
 public:
  OwnSource(db::Connection& conn, std::string file) : conn_(conn), rows_(conn, "SELECT 'A' || :K V FROM DUAL"), file_(std::move(file)) {}
  db::Query& Rows(std::string_view statement) override {
    if (statement != "linhas") throw std::logic_error("no statement " + std::string(statement));
    return rows_;
  }
  int LayoutIndex() const override { return index; }
  const std::string& FileName() const override { return file_; }
  db::Connection& Connection() override { return conn_; }
  void ShowError(const std::string& message) override { errors.push_back(message); }
  void RecordsWritten(long count) override { written = count; }

  db::Connection& conn_;
  db::Query rows_;
  std::string file_;
  int index = 1;
  long written = -1;
  std::vector<std::string> errors;
};

TEST_F(LayoutEngine, AnySourceOfRowsIndexFileAndConnectionHasItsFileWritten) {
  static const layouts::LookUp kDobro{"dobro", "SELECT :N * 2 D FROM DUAL"};
  Layout l("ex_fonte");
  Guard guard;
  guard.indexes = {1};
  guard.general_refusal = "Layout não disponível para a fonte";
  l.Guarded(guard).Reads("linhas").Add(Part::Header, {"header", 4, {
      {1, 2, "Valor", A(Col("V"))},
      {3, 4, "Dobro", N(Calc({}, [](const Row& r) {
         db::Query& q = r.Statement(kDobro);
         q.Close();
         q.ParamByName("N").SetText("21");
         q.Open();
         return q.FieldByName("D").AsString();
       }))},
  }});
  OwnSource source(conn_, Path());
  source.rows_.ParamByName("K").SetText("B");
  source.rows_.Open();
  l.Generate(source);
  EXPECT_EQ(testing::ReadBytes(Path()), "AB42\r\n");
  EXPECT_EQ(source.written, 1);
  EXPECT_TRUE(source.errors.empty());

  source.index = 2;
  std::filesystem::remove(Path());
  l.Generate(source);
  EXPECT_FALSE(std::filesystem::exists(Path()));
  EXPECT_EQ(source.written, 0);
  EXPECT_EQ(source.errors, (std::vector<std::string>{"Layout não disponível para a fonte"}));
}

}  // namespace
}  // namespace cobranca
