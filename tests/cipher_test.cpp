// The field cipher and the splitter of joined texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "session/cipher.h"
#include "session/global_library.h"
#include "session/settings.h"
#include "support/error_message.h"
#include "support/temp_folder.h"
#include "support/test_database.h"
#include "text/encoding.h"

namespace cobranca {
namespace {

using testing::Message;
using session::CriptografaTexto;
using session::CriptografaTextoComChave;
using session::TextoCifradoInvalido;

bool IsUpperHex(const std::string& s) { return s.find_first_not_of("0123456789ABCDEF") == std::string::npos; }

// A session whose cipher key is a fresh random one.
class CipherSession : public ::testing::Test {
 protected:
  void SetUp() override { session::Global_Library->settings.Set(session::kCipherKeySetting, key_); }
  testing::TestSession session_;
  std::string key_ = session::NovaChaveCifra();
};

TEST_F(CipherSession, RoundTripsGiveTheTextBack) {
  const std::string long_text(120, 'x');  // longer than the key: key positions wrap
  const char* cases[] = {
      "",
      "A",
      "1234567890",
      "KORAX DEMONSTRAÇÃO COMÉRCIO LTDA",
      "ação, pão, órgão, ñ, ü, þ",
      "09|00000000000004567891||CNAB400|",
      "\x01 control and\ttab",
      long_text.c_str(),
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::string cifrado = CriptografaTexto("E", text);
    EXPECT_TRUE(IsUpperHex(cifrado)) << cifrado;
    // two digits of seed, then one pair per character (accented letters are one)
    EXPECT_EQ(cifrado.size(), 2 + 2 * text::Utf8Length(text));
    if (*text) {
      EXPECT_EQ(CriptografaTexto("D", cifrado), text);
    }
  }
}

TEST_F(CipherSession, TheSameTextEnciphersDifferentlyAndStillDeciphers) {
  const std::string text = "Código Cedente|Carteira 09";
  std::set<std::string> outputs;
  for (int i = 0; i < 24; ++i) {
    std::string cifrado = CriptografaTexto("E", text);
    EXPECT_EQ(CriptografaTexto("D", cifrado), text);
    outputs.insert(cifrado);
  }
  // one seed in 256: 24 draws all alike would mean the seed is not random
  EXPECT_GT(outputs.size(), 1u);
}

TEST_F(CipherSession, EmptyTextGivesTwoDigitsThatDoNotDecipher) {
  std::string cifrado = CriptografaTexto("E", "");
  EXPECT_EQ(cifrado.size(), 2u);
  EXPECT_TRUE(IsUpperHex(cifrado));
  EXPECT_THROW(CriptografaTexto("D", cifrado), TextoCifradoInvalido);
}

TEST_F(CipherSession, OnlyUpperCaseEAndDAreModes) {
  for (const char* mode : {"e", "d", "", "X", "EE", " E"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(CriptografaTexto(mode, "texto"), "");
    EXPECT_EQ(CriptografaTexto(mode, "00608203"), "");
  }
}

TEST_F(CipherSession, TheKeyPrefixChangesTheKey) {
  std::string cifrado = CriptografaTexto("E", "Carteira 09", "PREFIXO");
  EXPECT_EQ(CriptografaTexto("D", cifrado, "PREFIXO"), "Carteira 09");
  EXPECT_NE(CriptografaTexto("D", cifrado), "Carteira 09");
}

TEST(Cipher, DeciphersKnownTextsByHand) {
  // Key "!#" (33, 35). Seed 00: 'A' (65) gives 65 ^ 33 = 0x60; then (0x60 + 65) % 255
  // ^ 35 = 0x82; then (0x82 + 65) % 255 ^ 33 = 0xE2: the key positions alternate.
  // Seed FF: (255 + 65) % 255 = 65, so 'A' gives 0x60 again and deciphering takes the
  // wrap-around branch.
  struct Case {
    const char* cifrado;
    const char* plain;
  } cases[] = {
      {"006082E2", "AAA"},
      {"FF60", "A"},
      {"ff60", "A"},  // lower-case digits are digits too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cifrado);
    EXPECT_EQ(CriptografaTextoComChave("D", c.cifrado, "!#"), c.plain);
  }
}

TEST(Cipher, TextsTheCipherCannotHaveWrittenAreRefusedWithAClearMessage) {
  for (const char* bad : {"", "0", "12", "0A1", "ZZZZ", "00 60", "0060G2", "00-60"}) {
    SCOPED_TRACE(bad);
    std::string message = Message([&] { CriptografaTextoComChave("D", bad, "!#"); });
    EXPECT_NE(message.find("texto cifrado inválido"), std::string::npos) << message;
    EXPECT_THROW(CriptografaTextoComChave("D", bad, "!#"), TextoCifradoInvalido);
  }
}

TEST(Cipher, TheKeySettingMustBeThereAndWellFormed) {
  testing::TestSession s;
  auto& settings = session::Global_Library->settings;
  EXPECT_NE(Message([] { CriptografaTexto("E", "x"); }).find("cipher_key"), std::string::npos);

  const std::string short_key = "abc#SEGREDO";
  const std::string with_accent = std::string(45, 'k') + "é";  // 47 bytes, not 47 ASCII characters
  for (const std::string& bad : {short_key, short_key + std::string(40, 'z'), with_accent}) {
    settings.Set(session::kCipherKeySetting, bad);
    std::string message = Message([] { CriptografaTexto("E", "x"); });
    EXPECT_NE(message.find("47 printable ASCII"), std::string::npos) << message;
    EXPECT_EQ(message.find("SEGREDO"), std::string::npos) << "the key must never be shown";
  }
}

TEST(Cipher, NewKeysAre47PrintableCharactersThatSurviveTheSettingsFile) {
  const testing::TempFolder dir("cobranca_cipher");
  const std::string path = (dir / "cobranca.conf").string();
  std::set<std::string> keys;
  for (int i = 0; i < 20; ++i) {
    std::string key = session::NovaChaveCifra();
    ASSERT_EQ(key.size(), session::kCipherKeyLength);
    for (char c : key) EXPECT_TRUE(c > ' ' && c <= '~') << key;
    session::Settings::WriteFile(path, {{session::kCipherKeySetting, key}});
    EXPECT_EQ(session::Settings::ReadFile(path)[session::kCipherKeySetting], key);
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 20u);
}

TEST(Cipher, SeparaTextoKeepsEmptyPiecesAndDropsLineBreaks) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a|b", {"a", "b"}},
      {"|", {"", ""}},
      {"a||b|", {"a", "", "b", ""}},
      {"a\r\n|b\n", {"a", "b"}},
      {"li\rnha|um\nd\r\nois", {"linha", "umdois"}},
      {"ação|pão", {"ação", "pão"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(session::SeparaTexto(c.text, '|'), c.expected);
  }
  EXPECT_EQ(session::SeparaTexto(std::string(75, '|'), '|').size(), 76u);
}

}  // namespace
}  // namespace cobranca
