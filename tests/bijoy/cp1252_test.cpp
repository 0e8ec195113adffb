/*
 * Tests the CP1252 conversion between bytes and characters in both directions, and
 * `cp1252_encode`, which either returns all the bytes or reports the first character that has no
 * byte. The last test checks the encoder against a character-by-character reading on random UTF-8
 * texts.
 */
#include "engine/legacy/cp1252.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "common/utf8.hpp"

namespace varnel {
namespace {

// Each byte from 0 to 255 must decode to a character that encodes back to the same byte, so
// decoding never loses a byte.
TEST(Cp1252, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = cp1252_byte(cp1252_char(static_cast<unsigned char>(b)));
    ASSERT_TRUE(byte.has_value()) << b;
    EXPECT_EQ(*byte, b);
  }
}

TEST(Cp1252, HighBytesAndUndefinedBytes) {
  EXPECT_EQ(cp1252_char(0x86), U'\u2020');
  EXPECT_EQ(cp1252_char(0x80), U'\u20AC');
  // Undefined bytes such as 0x81 and 0x9D decode to the C1 control of the same value. Byte 0x80 is
  // the euro sign, so U+0080 itself has no byte.
  EXPECT_EQ(cp1252_char(0x81), U'\u0081');
  EXPECT_EQ(cp1252_char(0x9D), U'\u009D');
  EXPECT_EQ(cp1252_char(0xAA), U'\u00AA');
  EXPECT_FALSE(cp1252_byte(U'\u0080').has_value());
  EXPECT_FALSE(cp1252_byte(U'\u2212').has_value());
  EXPECT_FALSE(cp1252_byte(U'ক').has_value());
}

TEST(Cp1252, EncodeNamesTheFirstCharacterWithoutAByte) {
  EXPECT_EQ(cp1252_decode("\x86K\xA9"), "\u2020K\u00A9");
  const auto ok = cp1252_encode("\u2020K\u00A9");
  EXPECT_FALSE(ok.unencodable.has_value());
  EXPECT_EQ(ok.bytes, "\x86K\xA9");
  // Only the first unencodable character is reported: the U+2212 at character index 2, not the one
  // at 4. On failure the bytes are empty.
  const auto bad = cp1252_encode("ab\u2212c\u2212");
  ASSERT_TRUE(bad.unencodable.has_value());
  EXPECT_EQ(bad.unencodable->position, 2u);
  EXPECT_EQ(bad.unencodable->character, U'\u2212');
  EXPECT_TRUE(bad.bytes.empty());
}

// Against the character-by-character reading, on random texts of bytes,
// characters with and without a byte, and ill-formed sequences (surrogates,
// overlong forms, cut sequences, stray continuation bytes), with one extra
// character given a byte.
TEST(Cp1252, EncodeAgreesWithReadingEachCharacter) {
  const char* const pieces[] = {"a",
                                " ",
                                "\xC2\xA9",
                                "\xC3\xBF",
                                "\u2020",
                                "\u2212",
                                "\u0995",
                                "\xF0\x9F\x98\x80",
                                "\xED\xA0\x80",
                                "\xE0\x80\x80",
                                "\xC0\xAF",
                                "\xE2\x80",
                                "\x80",
                                "\xFF",
                                "\u0152"};
  // The fixed seed makes each run test the same 20000 texts.
  std::mt19937 rng(3);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    for (int k = static_cast<int>(rng() % 8); k > 0; --k) text += pieces[rng() % std::size(pieces)];
    // Even rounds give U+2212 the byte 0xAC through the extra arguments. Odd rounds pass 0, which
    // the reference loop treats as no extra character.
    const char32_t also = n % 2 == 0 ? U'\u2212' : 0;
    Cp1252Encoded expected;
    std::size_t position = 0;
    // The position counts characters as `utf8::decode` yields them, ill-formed pieces included,
    // not bytes.
    for (const char32_t c : utf8::decode(text)) {
      const auto byte =
          c == also && also != 0 ? std::optional<unsigned char>(0xAC) : cp1252_byte(c);
      if (!byte) {
        expected.unencodable = Cp1252Unencodable{position, c};
        break;
      }
      expected.bytes += static_cast<char>(*byte);
      ++position;
    }
    // A failed encode returns no bytes, so the prefix built so far is dropped.
    if (expected.unencodable) expected.bytes.clear();
    const Cp1252Encoded got = cp1252_encode(text, also, 0xAC);
    ASSERT_EQ(got.bytes, expected.bytes) << n;
    ASSERT_EQ(got.unencodable.has_value(), expected.unencodable.has_value()) << n;
    if (got.unencodable) {
      EXPECT_EQ(got.unencodable->position, expected.unencodable->position) << n;
      EXPECT_EQ(got.unencodable->character, expected.unencodable->character) << n;
    }
  }
}

}  // namespace
}  // namespace varnel
