/*
 * Tests the remittance formatting helpers one group at a time: padding, field formatting, accent
 * removal, digit extraction, rounding, list splitting, number parsing and message boxes. Widths
 * and lengths are counted in UTF-8 characters, measured through text::Utf8Length and built through
 * text::Utf8Encode, so a multi-byte letter pads and cuts as one position. The rounding tests
 * change the processor rounding mode and put it back on exit. The message tests run ExibeMensagem
 * against a framework::ScopedScriptedUI, which records each message request in its messages list
 * and answers with the result queued by Answer.
 */
#include "remessa/formatting.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "framework/user_interaction.h"
#include "text/encoding.h"
#include "text/format_settings.h"

namespace cobranca::remessa {
namespace {

using framework::MessageKind;
using framework::ModalResult;

// ---------------------------------------------------------------------------
// Padding

TEST(FormattingPadding, RetZeroFillsOnTheLeftAndNeverCuts) {
  // RetZero pads with '0' on the left up to width characters and returns the text untouched when
  // it is already that long or longer, or when width is zero or negative; "ção" is 3 characters in
  // 5 bytes, so width 5 adds two zeros.
  struct Case {
    std::string text;
    int width;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"123", 6, "000123"},
      {"1234567", 6, "1234567"},  // longer: whole
      {"123456", 6, "123456"},
      {"", 3, "000"},
      {" 1", 4, "00 1"},       // not trimmed
      {"ção", 5, "00ção"},     // characters, not bytes
      {"ção", 3, "ção"},
      {"12", 0, "12"},
      {"12", -4, "12"},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RetZero(c.text, c.width), c.expected) << c.text << " / " << c.width;
}

// RetSpace pads with blanks on the right under the same rules; "JOÃO" is 4 characters though 5
// bytes, so width 6 adds two blanks.
TEST(FormattingPadding, RetSpaceFillsOnTheRightAndNeverCuts) {
  struct Case {
    std::string text;
    int width;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"AB", 4, "AB  "},
      {"", 3, "   "},
      {"ABCDE", 4, "ABCDE"},  // longer: whole
      {" A ", 5, " A   "},     // not trimmed
      {"JOÃO", 6, "JOÃO  "},   // characters, not bytes
      {"AÇÃO", 4, "AÇÃO"},
      {"AB", 0, "AB"},
      {"AB", -1, "AB"},
  };
  for (const Case& c : cases) EXPECT_EQ(RetSpace(c.text, c.width), c.expected) << c.text << " / " << c.width;
}

// A zero or negative count gives an empty string rather than failing.
TEST(FormattingPadding, RetBrancosGivesExactlyWidthSpaces) {
  EXPECT_EQ(RetBrancos(0), "");
  EXPECT_EQ(RetBrancos(-5), "");
  EXPECT_EQ(RetBrancos(1), " ");
  EXPECT_EQ(RetBrancos(400), std::string(400, ' '));
}

// ---------------------------------------------------------------------------
// FormataCampo

TEST(FormattingFormataCampo, TrimsFillsAndCuts) {
  // FormataCampo trims blanks and control characters from both ends, then fills: 'N' with zeros on
  // the left, 'A' with blanks on the right, any other type not at all. With cortar the result is
  // cut to width characters keeping its left end, for every type, so a width of zero or less gives
  // an empty string; without cortar the trimmed text stays whole. 'N' checks for no digits, so
  // "ÇÃ" is zero-filled too.
  struct Case {
    std::string dado;
    char tipo;
    int width;
    bool cortar;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {" 12 ", 'N', 5, true, "00012"},
      {"1234567", 'N', 5, true, "12345"},  // a long number loses its right end
      {"1234567", 'N', 5, false, "1234567"},
      {"ABCDEFG", 'A', 3, false, "ABCDEFG"},
      {"ABCDEFG", 'A', 3, true, "ABC"},
      {" AB ", 'A', 5, true, "AB   "},
      {"\t\r\nAB\r\n", 'A', 4, false, "AB  "},  // control characters are trimmed too
      {"\x01" "7\x1F", 'N', 3, true, "007"},
      {"A B", 'A', 5, true, "A B  "},            // inner blanks stay
      {"   ", 'N', 3, true, "000"},
      {"", 'A', 2, true, "  "},
      {"JOÃO", 'A', 6, true, "JOÃO  "},          // characters, not bytes
      {"JOÃO DA SILVA", 'A', 3, true, "JOÃ"},
      {"ÇÃ", 'N', 4, true, "00ÇÃ"},
      {" 12 ", 'X', 5, true, "12"},              // other types fill nothing
      {" 12 ", 'n', 5, false, "12"},             // the type is case-sensitive
      {"ABCDEFG", 'X', 3, true, "ABC"},          // but are still cut
      {"AB", 'A', 0, true, ""},
      {"AB", 'A', -2, true, ""},
      {"AB", 'A', -2, false, "AB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormataCampo(c.dado, c.tipo, c.width, c.cortar), c.expected)
        << "'" << c.dado << "' " << c.tipo << " " << c.width << " " << c.cortar;
  }
}

// For 'A' and 'N' with cortar the result has exactly width characters whatever the input, across
// widths 0 to 20 and texts of up to 16 characters with multi-byte letters.
TEST(FormattingFormataCampo, CutFieldHasExactlyTheWidthInCharacters) {
  for (const std::string dado : {"", "1", "ÁÉÍÓÚ", "AÇÃO DE COBRANÇA", "123456789012345"}) {
    for (int width = 0; width <= 20; ++width) {
      for (char tipo : {'A', 'N'}) {
        EXPECT_EQ(text::Utf8Length(FormataCampo(dado, tipo, width, true)), static_cast<size_t>(width))
            << dado << " " << tipo << " " << width;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// RemoveAcentos

TEST(FormattingRemoveAcentos, Examples) {
  // Each character in the table becomes one ASCII character or a blank, case is kept, and
  // characters outside the table pass through unchanged.
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"JOÃO D'ÁVILA", "JOAO D AVILA"},
      {"Müller", "Muller"},
      {"ação", "acao"},
      {"AÇÃO", "ACAO"},  // case is kept
      {"São Paulo - SP", "Sao Paulo - SP"},
      {"Nº 12, 3º andar", "No 12, 3o andar"},
      {"\"citado\"", " citado "},
      {"m² e m³", "m2 e m3"},
      {"preço £ 5 ÷ 2", "preco   5   2"},
      {"“aspas”", "“aspas "},  // only the closing quote is in the table
      {"ŒœŠšŸŽžƒ", "RSSšYZzf"},
      {"€ – ×", "€ – ×"},      // not in the table
      {"", ""},
      {"plain ASCII 0-9 \t\r\n", "plain ASCII 0-9 \t\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoveAcentos(c.text), c.expected) << c.text;
}

// The table once more, written out as ranges, checked against every code
// point up to U+2FFF and a few beyond.
TEST(FormattingRemoveAcentos, FollowsTheWholeTableAndKeepsEveryOtherCharacter) {
  // Maps each code point in the table to its single replacement; put fills every point of each
  // inclusive range.
  std::map<char32_t, char> table;
  auto put = [&](char to, std::vector<std::pair<char32_t, char32_t>> ranges) {
    for (auto [first, last] : ranges) {
      for (char32_t cp = first; cp <= last; ++cp) table[cp] = to;
    }
  };
  put(' ', {{34, 34}, {39, 39}, {163, 163}, {164, 164}, {169, 169}, {172, 172}, {177, 177}, {182, 182},
            {188, 188}, {189, 189}, {190, 190}, {191, 191}, {222, 222}, {247, 247}, {254, 254},
            {8221, 8221}, {8224, 8224}, {8225, 8225}});
  put('A', {{192, 198}});
  put('C', {{199, 199}});
  put('D', {{208, 208}});
  put('E', {{200, 203}});
  put('I', {{161, 161}, {204, 207}});
  put('N', {{209, 209}});
  put('O', {{210, 214}, {216, 216}});
  put('R', {{338, 338}});
  put('S', {{339, 339}, {352, 352}});
  put('U', {{217, 220}});
  put('Y', {{221, 221}, {376, 376}});
  put('Z', {{381, 381}});
  put('a', {{166, 166}, {170, 170}, {224, 230}});
  put('b', {{223, 223}});
  put('c', {{162, 162}, {231, 231}});
  put('e', {{232, 235}});
  put('f', {{402, 402}});
  put('i', {{236, 239}});
  put('n', {{241, 241}});
  put('o', {{167, 167}, {176, 176}, {186, 186}, {242, 246}, {248, 248}});
  put('u', {{181, 181}, {249, 252}});
  put('y', {{165, 165}, {253, 253}, {255, 255}});
  put('z', {{382, 382}});
  put('2', {{178, 178}});
  put('3', {{179, 179}});

  // Surrogate code points are not Unicode scalar values, so the sweep leaves them out; four code
  // points beyond the range are added afterwards.
  std::vector<char32_t> code_points;
  for (char32_t cp = 0; cp < 0x3000; ++cp) {
    if (cp < 0xD800 || cp > 0xDFFF) code_points.push_back(cp);
  }
  for (char32_t cp : {0xFFFDu, 0xFEFFu, 0x1D11Eu, 0x10FFFFu}) code_points.push_back(cp);

  // Counts table hits; matching table.size() at the end proves every table entry lies among the
  // swept code points, so no row goes unchecked.
  size_t replaced = 0;
  for (char32_t cp : code_points) {
    const std::string one = text::Utf8Encode(std::u32string(1, cp));
    const auto it = table.find(cp);
    // A table hit must collapse to its single byte; anything else must come back as the same
    // encoded bytes.
    const std::string expected = it == table.end() ? one : std::string(1, it->second);
    ASSERT_EQ(RemoveAcentos(one), expected) << "U+" << std::hex << static_cast<unsigned>(cp);
    // Inside a text too: neighbours neither disturb nor are disturbed.
    ASSERT_EQ(RemoveAcentos("x" + one + "é"), "x" + expected + "e") << "U+" << std::hex << static_cast<unsigned>(cp);
    if (it != table.end()) ++replaced;
  }
  EXPECT_EQ(replaced, table.size());
}

// Every code point from 1 up to 0x5FF in one text; since each replacement is a single character,
// the character count must not change.
TEST(FormattingRemoveAcentos, KeepsTheLengthInCharacters) {
  std::u32string all;
  for (char32_t cp = 1; cp < 0x600; ++cp) all += cp;
  const std::string text = text::Utf8Encode(all);
  EXPECT_EQ(text::Utf8Length(RemoveAcentos(text)), text::Utf8Length(text));
}

// Invalid UTF-8 sequences are copied byte for byte rather than dropped or replaced.
TEST(FormattingRemoveAcentos, PassesMalformedBytesThrough) {
  const std::vector<std::string> cases = {
      "\xC3",                  // cut short at the end
      "a\xC3" "b",             // cut short before a plain character
      "\xFF\xFE",              // bytes that never start UTF-8
      "\xC0\xA7",              // overlong apostrophe
      "\xE0\x83\x87",          // overlong Ç
      "\x87\xA7",              // stray continuation bytes
      "\xE2\x80",              // a closing quote cut short
      "\xED\xA0\x80",          // a surrogate
  };
  for (const std::string& c : cases) EXPECT_EQ(RemoveAcentos(c), c);
  // After a stray or cut-short byte, decoding picks up again, so the valid "Ã" between two bad
  // bytes still becomes "A".
  EXPECT_EQ(RemoveAcentos("\xFF" "Ã" "\xC3"), "\xFF" "A" "\xC3");
}

// ---------------------------------------------------------------------------
// SoNumeros

TEST(FormattingSoNumeros, KeepsOnlyAsciiDigitsInOrder) {
  // Only ASCII '0' to '9' survive, in order; superscript and other-script digits are dropped like
  // any other character.
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"12.345.678/0001-90", "12345678000190"},
      {"(11) 9 8765-4321", "11987654321"},
      {"abc", ""},
      {"", ""},
      {"0", "0"},
      {"²³¹ 7 ٣", "7"},  // only "0" to "9"
      {"R$ 1.234,56", "123456"},
  };
  for (const Case& c : cases) EXPECT_EQ(SoNumeros(c.text), c.expected) << c.text;
}

// ---------------------------------------------------------------------------
// Arredonda

TEST(FormattingArredonda, RoundsTiesToEven) {
  // Arredonda rounds at the given decimal place with ties going to the even digit: 0.125 to 2
  // decimals becomes 0.12 and 0.375 becomes 0.38. A value just off a tie, like 2.4999999999999996,
  // rounds the ordinary way, because the tie is judged on the binary value.
  struct Case {
    int decimals;
    double value;
    double expected;
  };
  const std::vector<Case> cases = {
      {0, 2.5, 2.0},
      {0, 3.5, 4.0},
      {0, 0.5, 0.0},
      {0, 1.5, 2.0},
      {0, -2.5, -2.0},
      {0, -3.5, -4.0},
      {0, 2.4999999999999996, 2.0},
      {0, 2.5000000000000004, 3.0},
      {0, -0.3, 0.0},
      {0, 7.0, 7.0},
      {2, 0.125, 0.12},
      {2, 0.375, 0.38},
      {2, 10.0, 10.0},
      {2, 1234.5678, 1234.57},
      {2, -1234.5678, -1234.57},
      {2, 1.005, 1.0},  // 1.005 is 1.00499999... in binary
      {1, 0.25, 0.2},
      {1, 0.75, 0.8},
      {3, 2.0625, 2.062},
      {4, 3.14159265, 3.1416},
  };
  for (const Case& c : cases) {
    // decimals is a std::uint8_t, so 0 to 255 covers every count it can take.
    EXPECT_EQ(Arredonda(static_cast<std::uint8_t>(c.decimals), c.value), c.expected)
        << c.value << " to " << c.decimals;
  }
}

// Each value here must come back exactly as given: whole numbers beyond 2^52, values whose scaling
// would overflow, many-decimal requests on short fractions, and infinities; NaN stays NaN, and a
// value far below the last kept decimal rounds to zero.
TEST(FormattingArredonda, LargeValuesAndManyDecimalsComeBackWhole) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int decimals;
    double value;
  };
  const std::vector<Case> cases = {
      {0, 4503599627370497.0},  // 2^52 + 1: already whole
      {2, 1e300},
      {255, 1e60},   // scaling would overflow
      {255, -1e60},
      {255, 1.0},
      {255, 0.1},
      {255, 123.456},
      {20, 0.1},
      {0, inf},
      {2, -inf},
  };
  for (const Case& c : cases) {
    const double r = Arredonda(static_cast<std::uint8_t>(c.decimals), c.value);
    EXPECT_EQ(r, c.value) << c.value << " to " << c.decimals;
  }
  EXPECT_TRUE(std::isnan(Arredonda(2, std::nan(""))));
  EXPECT_EQ(Arredonda(255, 1e-300), 0.0);
}

TEST(FormattingArredonda, IgnoresTheProcessorRoundingMode) {
  // Restore puts the saved mode back from its destructor, so the mode is reset even when an ASSERT
  // leaves the test early, and later tests run under the usual mode.
  const int saved = std::fegetround();
  struct Restore {
    int mode;
    ~Restore() { std::fesetround(mode); }
  } restore{saved};
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    // std::fesetround returns 0 only when the mode was set, so a platform lacking a mode stops the
    // test instead of passing without trying it.
    ASSERT_EQ(std::fesetround(mode), 0);
    // Ties still go to even and 2.7 still goes to 3, whatever mode the processor is in.
    EXPECT_EQ(Arredonda(0, 2.5), 2.0) << mode;
    EXPECT_EQ(Arredonda(0, 3.5), 4.0) << mode;
    EXPECT_EQ(Arredonda(0, -2.5), -2.0) << mode;
    EXPECT_EQ(Arredonda(0, 2.7), 3.0) << mode;
    EXPECT_EQ(Arredonda(0, -2.7), -3.0) << mode;
  }
}

// ---------------------------------------------------------------------------
// SeparaLista

TEST(FormattingSeparaLista, SplitsAtTheSeparator) {
  struct Case {
    char separator;
    std::string text;
    std::vector<std::string> expected;
  };
  // A text without the separator comes back as one untouched piece, even when empty; otherwise
  // pieces left empty after trimming are dropped, as "**a**" and "a* *b" show, while a blank last
  // piece such as the one in "a*   " is kept.
  const std::vector<Case> cases = {
      {'*', "abc", {"abc"}},
      {'*', "  abc  ", {"  abc  "}},  // no separator: whole, untrimmed
      {'*', "", {""}},                // no separator: even an empty text
      {'*', "a*b*c", {"a", "b", "c"}},
      // A piece is trimmed while it still ends in its separator, so blanks
      // before the separator stay; the rest is not trimmed at all.
      {'*', " a * b *  c ", {"a ", "b ", "  c "}},
      {'*', " a* b*", {"a", "b"}},
      {'*', "a*", {"a"}},
      {'*', "*a", {"a"}},
      {'*', "**a**", {"a"}},
      {'*', "*", {}},
      {'*', "***", {}},
      {'*', "a* *b", {"a", "b"}},
      {'*', "a*   ", {"a", "   "}},
      {'*', "\tx\r\n*y", {"x\r\n", "y"}},
      {'*', "\tx*\r\n", {"x", "\r\n"}},
      {'*', "ação*pêssego", {"ação", "pêssego"}},
      // Another separator: pieces keep it, and lose their '*'.
      {';', "a;b", {"a;", "b"}},
      {';', " x*y ; z", {"xy ;", " z"}},
      {';', "a*b", {"a*b"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> list;
    SeparaLista(c.separator, c.text, list);
    EXPECT_EQ(list, c.expected) << "'" << c.text << "'";
  }
}

// The list is cleared before filling, so old entries never survive, and a text made only of
// separators leaves it empty.
TEST(FormattingSeparaLista, EmptiesTheListFirst) {
  std::vector<std::string> list = {"old", "older"};
  SeparaLista('*', "new", list);
  EXPECT_EQ(list, std::vector<std::string>{"new"});
  SeparaLista('*', "*", list);
  EXPECT_TRUE(list.empty());
}

// ---------------------------------------------------------------------------
// TextoParaValor

TEST(FormattingTextoParaValor, ReadsPunctuatedNumbers) {
  // The two-argument form drops every '.' and reads ',' as the decimal point, so "1.5" is 15; any
  // other leftover character or a second ',' makes it return the given default.
  struct Case {
    std::string text;
    double expected;
  };
  const double dflt = -99;
  const std::vector<Case> cases = {
      {"123.456", 123456},
      {"1.234,56", 1234.56},
      {"12,5", 12.5},
      {"42", 42},
      {" 42 ", 42},
      {"-1.000,5", -1000.5},
      {"1.2.3", 123},  // every '.' goes, wherever it is
      {"0", 0},
      {"", dflt},
      {"abc", dflt},
      {"12.345.678/0001-90", dflt},
      {"1,2,3", dflt},
      {",", dflt},
      {"1.5", 15},
  };
  for (const Case& c : cases) EXPECT_EQ(TextoParaValor(c.text, dflt), c.expected) << c.text;
}

// With explicit settings the thousands separator is dropped wherever it occurs and
// decimal_separator marks the fraction; a '\0' thousands separator drops nothing, so "1,5" is then
// unreadable.
TEST(FormattingTextoParaValor, OnOtherSettingsDropsTheirThousandsSeparator) {
  struct Case {
    char decimal, thousand;
    std::string text;
    double expected;
  };
  const double dflt = 7;
  const std::vector<Case> cases = {
      {'.', ',', "1,234.5", 1234.5},
      {'.', ',', "1,2,3", 123},
      {'.', ',', "1.5", 1.5},
      {'.', ',', "1.2.3", dflt},
      {'.', ',', "", dflt},
      {'.', '\0', "1.5", 1.5},
      {'.', '\0', "1,5", dflt},
      {',', ' ', "1.234,5", 1234.5},  // ',' systems drop '.', whatever they group with
  };
  for (const Case& c : cases) {
    text::FormatSettings fs;
    fs.decimal_separator = c.decimal;
    fs.thousand_separator = c.thousand;
    EXPECT_EQ(TextoParaValor(c.text, dflt, fs), c.expected) << c.text;
  }
}

// ---------------------------------------------------------------------------
// ExibeMensagem

TEST(FormattingExibeMensagem, ShowsEachKindWithItsTitleAndButtons) {
  // Each message kind has its own MessageKind, title and buttons, and the return value is the
  // pressed button's ModalResult number: Ok gives 1, Yes 6, No 7.
  struct Case {
    TtipoMensagem tipo;
    MessageKind kind;
    std::string title;
    std::vector<ModalResult> buttons;
    ModalResult answer;
    int expected;
  };
  const std::vector<Case> cases = {
      {TtipoMensagem::alerta, MessageKind::Warning, ".:: Advertência ::.", {ModalResult::Ok}, ModalResult::Ok, 1},
      {TtipoMensagem::erro, MessageKind::Error, ".:: Erro ::.", {ModalResult::Ok}, ModalResult::Ok, 1},
      {TtipoMensagem::confirmacao, MessageKind::Confirmation, ".:: Confirmação ::.",
       {ModalResult::Yes, ModalResult::No}, ModalResult::Yes, 6},
      {TtipoMensagem::confirmacao, MessageKind::Confirmation, ".:: Confirmação ::.",
       {ModalResult::Yes, ModalResult::No}, ModalResult::No, 7},
      {TtipoMensagem::informacao, MessageKind::Information, ".:: Informação ::.", {ModalResult::Ok},
       ModalResult::Ok, 1},
  };
  for (const Case& c : cases) {
    // A fresh scripted UI per case starts with no messages, so each case sees exactly its own
    // single request.
    framework::ScopedScriptedUI ui;
    ui->Answer(c.answer);
    EXPECT_EQ(ExibeMensagem("Confirma a geração do arquivo?", c.tipo), c.expected) << c.title;
    ASSERT_EQ(ui->messages.size(), 1u);
    const framework::MessageRequest& shown = ui->messages[0];
    EXPECT_EQ(shown.kind, c.kind) << c.title;
    EXPECT_EQ(shown.title, c.title);
    EXPECT_EQ(shown.text, "Confirma a geração do arquivo?");
    EXPECT_EQ(shown.buttons, c.buttons) << c.title;
  }
}

TEST(FormattingExibeMensagem, ReturnsTheAnswerAsModalResultNumber) {
  struct Case {
    ModalResult answer;
    int expected;
  };
  // The numbers run 0 to 7 in ModalResult order from None to No; one UI serves every case, with
  // one answer queued before each call.
  const std::vector<Case> cases = {
      {ModalResult::None, 0},  {ModalResult::Ok, 1},  {ModalResult::Cancel, 2}, {ModalResult::Abort, 3},
      {ModalResult::Retry, 4}, {ModalResult::Ignore, 5}, {ModalResult::Yes, 6},  {ModalResult::No, 7},
  };
  framework::ScopedScriptedUI ui;
  for (const Case& c : cases) {
    ui->Answer(c.answer);
    EXPECT_EQ(ExibeMensagem("x", TtipoMensagem::alerta), c.expected);
  }
}

// Callers compare the result with 6, so No, Cancel and a box closed with None must each give
// something else.
TEST(FormattingExibeMensagem, YesOnlyWhenYesWasPressed) {
  framework::ScopedScriptedUI ui;
  for (ModalResult answer : {ModalResult::No, ModalResult::Cancel, ModalResult::None}) {
    ui->Answer(answer);
    EXPECT_NE(ExibeMensagem("Excluir?", TtipoMensagem::confirmacao), 6);
  }
  ui->Answer(ModalResult::Yes);
  EXPECT_EQ(ExibeMensagem("Excluir?", TtipoMensagem::confirmacao), 6);
}

TEST(FormattingExibeMensagem, UnknownKindShowsNothing) {
  framework::ScopedScriptedUI ui;  // no answer queued: a box would throw
  // Values outside the four kinds return 0 and show no box.
  EXPECT_EQ(ExibeMensagem("nada", static_cast<TtipoMensagem>(4)), 0);
  EXPECT_EQ(ExibeMensagem("nada", static_cast<TtipoMensagem>(-1)), 0);
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
}  // namespace cobranca::remessa
