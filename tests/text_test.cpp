#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/datetime.h"
#include "text/decimal.h"
#include "text/encoding.h"
#include "text/format_settings.h"

namespace cobranca::text {
namespace {

// ---------------------------------------------------------------------------
// Encoding

TEST(TextEncoding, EveryCp1252ByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8Length(utf8), 256u);
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(TextEncoding, Cp1252BytesMapToTheirCharacters) {
  struct Case {
    std::string byte;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"A", "A"},
      {"\x80", "€"},
      {"\x8A", "Š"},
      {"\x96", "–"},
      {"\x9F", "Ÿ"},
      {"\xA0", "\xC2\xA0"},
      {"\xE7", "ç"},
      {"\xFF", "ÿ"},
      // Bytes the code page leaves undefined keep their value as a C1 control.
      {"\x81", "\xC2\x81"},
      {"\x8D", "\xC2\x8D"},
      {"\x8F", "\xC2\x8F"},
      {"\x90", "\xC2\x90"},
      {"\x9D", "\xC2\x9D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.byte), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.byte) << c.utf8;
  }
}

TEST(TextEncoding, Utf8ToCp1252ReplacesWhatItCannotWrite) {
  struct Case {
    std::string utf8;
    char replacement;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"ação", '?', "a\xE7\xE3o"},
      {"R$ 10 €", '?', "R$ 10 \x80"},
      {"日本", '?', "??"},
      {"ok ✓", '*', "ok *"},
      {"\xC2\x80", '?', "?"},           // U+0080 has no byte: 0x80 is €
      {"a\xFF" "b", '?', "a?b"},        // a byte that never starts UTF-8
      {"\xC3", '?', "?"},               // cut short at the end
      {"\xE2\x82" "x", '?', "??x"},     // cut short before a plain character
      {"\xC0\xAF", '?', "??"},          // overlong '/'
      {"\xED\xA0\x80", '?', "???"},     // a surrogate
      {"\xF4\x90\x80\x80", '?', "????"},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8, c.replacement), c.expected) << c.utf8;
}

TEST(TextEncoding, LengthAndSubstrCountCodePoints) {
  EXPECT_EQ(Utf8Length(""), 0u);
  EXPECT_EQ(Utf8Length("ação"), 4u);
  EXPECT_EQ(Utf8Length("€𝄞"), 2u);
  EXPECT_EQ(Utf8Length("a\xFF\xFE" "b"), 4u);

  struct Case {
    std::string text;
    size_t start, count;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"ação", 0, 2, "aç"},
      {"ação", 1, 2, "çã"},
      {"ação", 2, npos, "ão"},
      {"ação", 3, 10, "o"},
      {"ação", 4, 1, ""},
      {"ação", 9, 1, ""},
      {"€𝄞x", 1, 1, "𝄞"},
      {"a\xFF" "bc", 1, 2, "\xFF" "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Substr(c.text, c.start, c.count), c.expected) << c.text << " " << c.start;
  }
}

TEST(TextEncoding, DecodeAndEncode) {
  EXPECT_EQ(Utf8Decode("aç€𝄞"), (std::u32string{U'a', U'ç', U'€', U'𝄞'}));
  EXPECT_EQ(Utf8Encode(U"aç€𝄞"), "aç€𝄞");
  EXPECT_EQ(Utf8Decode("a\xFF"), (std::u32string{U'a', 0xFFFD}));
  EXPECT_EQ(Utf8Encode(std::u32string{0xD800, 0x110000}), "\uFFFD\uFFFD");
}

TEST(TextEncoding, CaseMappingCoversLatin1) {
  struct Case {
    std::string lower, upper;
  };
  const std::vector<Case> both_ways = {
      {"abc xyz 123", "ABC XYZ 123"},
      {"ação é útil à ñoño", "AÇÃO É ÚTIL À ÑOÑO"},
      {"âêôõü", "ÂÊÔÕÜ"},
      {"÷×", "÷×"},  // signs, not letters
  };
  for (const Case& c : both_ways) {
    EXPECT_EQ(Utf8Upper(c.lower), c.upper);
    EXPECT_EQ(Utf8Lower(c.upper), c.lower);
  }
  EXPECT_EQ(Utf8Upper("straße ÿ µ"), "STRAßE ÿ µ");
  EXPECT_EQ(Utf8Upper("œ€"), "œ€");
  EXPECT_EQ(Utf8Upper("a\xFF" "b"), "A\xFF" "B");
}

// ---------------------------------------------------------------------------
// Decimal arithmetic

TEST(TextDecimal, ScaledDigitsRoundTheDecimalTheDoubleStandsFor) {
  struct Case {
    double v;
    int places;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {12.5, 2, "1250"},
      {1.005, 2, "101"},  // 1.00499999999999989 as a double
      {2.675, 2, "268"},
      {0.1 + 0.2, 2, "30"},
      {0.1 + 0.2, 20, "30000000000000000000"},
      {-2.5, 0, "3"},
      {0.5, 0, "1"},
      {0.49, 0, "0"},
      {0, 2, "0"},
      {999.995, 2, "100000"},
      {1234.5, -2, "12"},
      {49.9, -2, "0"},
      {50, -2, "1"},
      {1e-20, 2, "0"},
      {123456789012.34, 2, "12345678901234"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaledDigits(c.v, c.places), c.expected) << c.v << " at " << c.places;
  }
  EXPECT_THROW(ScaledDigits(std::numeric_limits<double>::infinity(), 2), std::invalid_argument);
}

TEST(TextDecimal, RoundAndTruncate) {
  struct Case {
    double v;
    int places;
    double rounded, truncated;
  };
  const std::vector<Case> cases = {
      {1.005, 2, 1.01, 1.0},
      {2.675, 2, 2.68, 2.67},
      {-2.675, 2, -2.68, -2.67},
      {0.1 + 0.2, 1, 0.3, 0.3},
      {1234.5, 0, 1235, 1234},
      {-1234.5, 0, -1235, -1234},
      {1234.5, -2, 1200, 1200},
      {1250, -2, 1300, 1200},
      {-1250, -2, -1300, -1200},
      {9.99, -1, 10, 0},
      {4, -1, 0, 0},
      {0.125, 5, 0.125, 0.125},
      {-0.4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundDecimal(c.v, c.places), c.rounded) << c.v << " at " << c.places;
    EXPECT_EQ(TruncDecimal(c.v, c.places), c.truncated) << c.v << " at " << c.places;
  }
  EXPECT_FALSE(std::signbit(RoundDecimal(-0.4, 0)));
}

TEST(TextDecimal, DecimalTextIsPlain) {
  struct Case {
    double v;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {0, "0"},        {0.1 + 0.2, "0.3"}, {12, "12"},      {-1.5, "-1.5"},
      {1e-6, "0.000001"}, {1e20, "100000000000000000000"}, {1234.5, "1234.5"},
      {100, "100"},    {-0.001, "-0.001"}, {1.005, "1.005"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalText(c.v), c.expected) << c.v;
}

// ---------------------------------------------------------------------------
// Numbers as text

TEST(TextFormatSettings, TryTextToFloatReadsBrazilianNumbers) {
  struct Case {
    const char* text;
    bool ok;
    double expected;
  };
  const std::vector<Case> cases = {
      {"1.234,56", true, 1234.56},
      {"12", true, 12},
      {"  -12,5 ", true, -12.5},
      {"+0,25", true, 0.25},
      {",5", true, 0.5},
      {"1.234.567", true, 1234567},
      {"1234,5", true, 1234.5},
      {"1,5E3", true, 1500},
      {"", false, 0},
      {"   ", false, 0},
      {"abc", false, 0},
      {"12abc", false, 0},
      {"1.5", false, 0},  // groups have three digits
      {"1.2345", false, 0},
      {"1234.567", false, 0},
      {".123", false, 0},
      {"1..234", false, 0},
      {"1,234,5", false, 0},
      {"-", false, 0},
      {"1e", false, 0},
      {"1 234", false, 0},
  };
  for (const Case& c : cases) {
    double out = -99;
    EXPECT_EQ(TryTextToFloat(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.expected : -99) << c.text;
  }
}

TEST(TextFormatSettings, TryTextToFloatFollowsTheGivenSettings) {
  FormatSettings us;
  us.decimal_separator = '.';
  us.thousand_separator = ',';
  double out = 0;
  EXPECT_TRUE(TryTextToFloat("1,234.56", out, us));
  EXPECT_EQ(out, 1234.56);
  EXPECT_FALSE(TryTextToFloat("1.234,56", out, us));
}

TEST(TextFormatSettings, FloatToText) {
  struct Case {
    double v;
    int decimals;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {1234.56, 2, "1.234,56"},
      {1234.565, 2, "1.234,57"},
      {1.005, 2, "1,01"},
      {0.1 + 0.2, 2, "0,30"},
      {0, 2, "0,00"},
      {-0.001, 2, "0,00"},
      {-1234567.891, 2, "-1.234.567,89"},
      {999.5, 0, "1.000"},
      {0.05, 1, "0,1"},
      {123, 0, "123"},
      {12.3, -1, "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToText(c.v, c.decimals), c.expected) << c.v;

  FormatSettings plain;
  plain.thousand_separator = '\0';
  EXPECT_EQ(FloatToText(1234567.5, 1, plain), "1234567,5");
}

// ---------------------------------------------------------------------------
// Dates

TEST(TextDateTime, EncodeDateCountsDaysFrom18991230) {
  struct Case {
    int y, m, d;
    double day_number;
  };
  const std::vector<Case> cases = {
      {1899, 12, 30, 0}, {1900, 1, 1, 2},        {2000, 1, 1, 36526},     {2024, 1, 31, 45322},
      {2024, 2, 29, 45351}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1600, 3, 1, -109511},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.day_number) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.day_number, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.day_number;
  }
}

TEST(TextDateTime, EncodeDateRejectsDatesThatDoNotExist) {
  struct Case {
    int y, m, d;
  };
  const std::vector<Case> cases = {
      {2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
      {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1},
  };
  for (const Case& c : cases) {
    double out = -1;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, out)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(out, -1);
    EXPECT_THROW(EncodeDate(c.y, c.m, c.d), std::invalid_argument);
  }
  double out;
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29, out));
}

TEST(TextDateTime, EveryDayDecodesBackToItself) {
  for (int n = -1000; n < 80000; ++n) {
    int y, m, d;
    DecodeDate(n, y, m, d);
    ASSERT_EQ(EncodeDate(y, m, d), n);
  }
}

TEST(TextDateTime, TimeIsTheFraction) {
  EXPECT_EQ(EncodeTime(12, 0, 0), 0.5);
  EXPECT_EQ(EncodeTime(6, 0, 0), 0.25);
  EXPECT_THROW(EncodeTime(24, 0, 0), std::invalid_argument);
  EXPECT_THROW(EncodeTime(0, 60, 0), std::invalid_argument);

  struct Case {
    double dt;
    int y, m, d, h, n, s, z;
  };
  const std::vector<Case> cases = {
      {45322 + EncodeTime(13, 5, 9, 250), 2024, 1, 31, 13, 5, 9, 250},
      {45322.99999999999, 2024, 2, 1, 0, 0, 0, 0},  // within a millisecond of midnight
      {-1.25, 1899, 12, 29, 6, 0, 0, 0},           // time counts forward before day 0
      {-0.5, 1899, 12, 30, 12, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int y, m, d, h, n, s, z;
    DecodeDate(c.dt, y, m, d);
    DecodeTime(c.dt, h, n, s, z);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}),
              (std::vector<int>{c.y, c.m, c.d, c.h, c.n, c.s, c.z}))
        << c.dt;
  }
}

TEST(TextDateTime, FormatDateTimePatterns) {
  const double dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
  struct Case {
    const char* pattern;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"dd/mm/yyyy", "05/03/2024"},
      {"ddmmyy", "050324"},
      {"DDMMYYYY", "05032024"},
      {"yyyymmdd", "20240305"},
      {"d/m/yy", "5/3/24"},
      {"hh:mm", "14:07"},  // m right after h is minutes
      {"hh:nn:ss.zzz", "14:07:09.045"},
      {"hhnnss", "140709"},
      {"h:n:s", "14:7:9"},
      {"dd/mm/yyyy hh:nn", "05/03/2024 14:07"},
      {"mm/yyyy 'às' hh\"h\"nn", "03/2024 às 14h07"},
      {"ddd, d 'de' mmmm", "ter, 5 de março"},
      {"dddd mmm", "terça-feira mar"},
      {"hh:nn am/pm", "02:07 pm"},
      {"h:nn A/P", "2:07 P"},
      {"ddddd", "05/03/2024"},
      {"c", "05/03/2024 14:07:09"},
      {"t", "14:07"},
      {"x-y", "x-24"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, dt), c.expected) << c.pattern;

  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "05/03/2024");
  EXPECT_EQ(FormatDateTime("", EncodeDate(2024, 3, 5)), "05/03/2024");
  EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeDate(2024, 3, 5)), "12:00 am");

  FormatSettings dashed;
  dashed.date_separator = '-';
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", dt, dashed), "05-03-2024");
}

TEST(TextDateTime, TryTextToDateReadsTheShortDateFormat) {
  struct Case {
    const char* text;
    bool ok;
    double expected;
  };
  const double d = EncodeDate(2024, 12, 31);
  const std::vector<Case> cases = {
      {"31/12/2024", true, d},
      {" 31/12/2024 ", true, d},
      {"1/2/2024", true, EncodeDate(2024, 2, 1)},
      {"31/12/24", true, d},
      {"31/12/2024 13:45", true, d + EncodeTime(13, 45, 0)},
      {"31/12/2024 13:45:30", true, d + EncodeTime(13, 45, 30)},
      {"31/12/2024 24:00", false, 0},
      {"31/12/2024 13", false, 0},
      {"31/02/2024", false, 0},
      {"31-12-2024", false, 0},
      {"31/12/2024x", false, 0},
      {"abc", false, 0},
      {"", false, 0},
      {"31/12", false, 0},
  };
  for (const Case& c : cases) {
    double out = -1;
    EXPECT_EQ(TryTextToDate(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.expected : -1) << c.text;
  }

  FormatSettings packed;
  packed.short_date_format = "ddmmyyyy";
  double out = 0;
  EXPECT_TRUE(TryTextToDate("31122024", out, packed));
  EXPECT_EQ(out, d);
  EXPECT_FALSE(TryTextToDate("3112024", out, packed));
}

}  // namespace
}  // namespace cobranca::text
