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

TEST(LayoutRecords, EveryDeclaredRecordRunsFromOneToItsWidthWithoutGapOrOverlap) {
  ASSERT_FALSE(Layouts().empty());
  for (const Layout* layout : Layouts()) {
    for (const std::string& p : PositionProblems(*layout)) ADD_FAILURE() << p;
  }
}

TEST(LayoutRecords, ThePositionCheckNamesLayoutRecordAndPositions) {
  Layout broken("ex_quebrado");
  broken.Add(Part::Header, {"header", 10, {{1, 1, Lit("0")}, {3, 5, Blank()}, {5, 6, Zeros()}, {7, 9, Lit("ABCD")}}});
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
    l.Guarded(Guard::AnyIndex()).Reads(&remessa::TF_ArquivoRemessaDetalhe::Q_ArquivoReal);
    l.Add(Part::Header, {"header", width, std::move(fields)});
    form_.Q_ArquivoReal.Open();
    form_.rgLayout.item_index = indice;
    form_.nome_arquivo = Path();
    l.Generate(form_);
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
    EXPECT_EQ(WriteValue(v, {{1, 5, N(Col("V"))}, {6, 10, A(Col("V"))}}), text::Utf8ToCp1252(expected));
    if (text::Utf8Length(v) <= 5) {  // a longer value does not fit a Z field (below)
      EXPECT_EQ(WriteValue(v, {{1, 5, Z(Col("V"))}}), text::Utf8ToCp1252(remessa::RetZero(v, 5)));
    }
    EXPECT_EQ(WriteValue(v, {{1, 5, S(Col("V"))}}), text::Utf8ToCp1252(remessa::RetSpace(v, 5)));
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
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::ofstream(Path()) << "remessa anterior";
    Layout l("ex_teste");
    l.Guarded(Guard::AnyIndex()).Reads(&remessa::TF_ArquivoRemessaDetalhe::Q_ArquivoReal);
    l.Add(Part::Header, {"header", 1, {{1, 1, Lit("0")}}});
    l.Add(Part::Detail, {"detalhe", 14, {{1, 1, Lit("1")}, {2, 14, c.picture}}});
    form_.Q_ArquivoReal.Close();
    form_.Q_ArquivoReal.SetSQL("SELECT '77' NUMERO_TITULO, 1234 SEQUENCIAL_TITULO_RECEBER, '1' V FROM DUAL "
                               "UNION ALL SELECT '78', 1235, :V FROM DUAL");
    form_.Q_ArquivoReal.ParamByName("V").SetText(c.value);
    form_.Q_ArquivoReal.Open();
    form_.nome_arquivo = Path();
    try {
      l.Generate(form_);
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
  EXPECT_EQ(WriteValue("12345-678", {{1, 9, N(Col("V"))}}), "12345-678");
  EXPECT_EQ(WriteValue("-", {{1, 3, Z(Col("V"))}}), "00-");
  EXPECT_EQ(WriteValue("ABCDEFG", {{1, 5, N(Col("V"))}}), "ABCDE");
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
    EXPECT_EQ(WriteValue(c.value, {{1, c.width, c.picture}}), c.expected);
  }
}

TEST_F(LayoutEngine, ChoicesSequencesAndSourcesOfTheRow) {
  const std::string select = "SELECT 'S' ACEITE, 1 IMPRIME, '0200' MULTA, 12.5 VALOR FROM DUAL";
  Computation dobro = [](const Row& r) { return std::to_string(static_cast<int>(r.Number(Column("VALOR")) * 2)); };
  std::string got = Write(select, {
      {1, 1, When(TextIs("ACEITE", "S"), Lit("A"), Lit("N"))},
      {2, 2, When(IntegerIs("IMPRIME", 1), Lit("2"), Lit("1"))},
      {3, 7, When(NumberAbove("MULTA", 0), Seq({Lit("2"), N(4, Col("MULTA"))}), Zeros())},
      {8, 11, Col("VALOR")},
      {12, 14, N(Calc(dobro))},
      {15, 20, N(Sequence())},
      {21, 21, When(LayoutIndexIs(2), Lit("2"), Lit("X"))},
  }, 2);
  EXPECT_EQ(got, "A220200" "12,5" "025" "000001" "2");
}

TEST_F(LayoutEngine, AMissingColumnStopsWithTheDatasetErrorAndWritesNothing) {
  Layout l("ex_teste");
  l.Guarded(Guard::AnyIndex()).Reads(&remessa::TF_ArquivoRemessaDetalhe::Q_ArquivoReal);
  l.Add(Part::Header, {"header", 2, {{1, 1, Lit("0")}, {2, 2, Lit("1")}}});
  l.Add(Part::Detail, {"detalhe", 2, {{1, 1, Lit("1")}, {2, 2, Col("INEXISTENTE")}}});
  form_.Q_ArquivoReal.SetSQL("SELECT 1 V FROM DUAL");
  form_.Q_ArquivoReal.Open();
  form_.nome_arquivo = Path();
  try {
    l.Generate(form_);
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
  l.Guarded(Guard::AnyIndex()).Reads(&remessa::TF_ArquivoRemessaDetalhe::Q_ArquivoReal);
  l.Add(Part::Header, {"header", 3, {{1, 3, Lit("ÇÃO")}}});
  l.Add(Part::Detail, {"detalhe", 4, {{1, 4, S(Col("V"))}}});
  l.Add(Part::Trailer, {"trailer", 1, {{1, 1, Lit("9")}}});
  form_.Q_ArquivoReal.SetSQL("SELECT 'é' V FROM DUAL UNION ALL SELECT 'ab' FROM DUAL");
  form_.Q_ArquivoReal.Open();
  form_.nome_arquivo = Path();
  l.Generate(form_);
  EXPECT_EQ(testing::ReadBytes(Path()), "\xC7\xC3O\r\n\xE9   \r\nab  \r\n9\r\n");
  EXPECT_EQ(form_.registros_gravados, 4);
}

TEST(LayoutRecordFile, ManyRecordsArriveWholeAndInOrder) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("cobranca_record_file_" + std::to_string(::getpid()))).string();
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
  std::filesystem::remove(path);
}

TEST(LayoutRecordFile, TheFileTakesItsNameOnlyWhenClosedWhole) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cobranca_record_file_whole_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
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
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);  // no temporary file left
  std::filesystem::remove_all(dir);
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
  ref.Add(Part::Header, {"header", 10, {{1, 1, Lit("0")}, {2, 9, Blank()}, {10, 10, Lit("1")}}});
  ref.Add(Part::Detail, {"detalhe", 4, {{1, 1, Lit("1")}, {2, 3, A(Col("X"))}, {4, 4, Lit("Z")}}});

  Layout m = ref.Member("ex_membro");
  m.Replace("header", {{4, 5, Lit("AB")}})
      .Replace("detalhe", {{2, 4, Zeros()}})
      .AddAfter("detalhe", {"tipo4", 1, {{1, 1, Lit("4")}}})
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
  bad.Replace("detalhe", {{3, 4, Zeros()}});
  EXPECT_EQ(PositionProblems(bad),
            std::vector<std::string>{"ex_ruim, detalhe: positions 3-4 overlap what ends at 3"});
}

}  // namespace
}  // namespace cobranca
