#include "engine/legacy/cp1252.hpp"

#include <gtest/gtest.h>

namespace varnel {
namespace {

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
  const auto bad = cp1252_encode("ab\u2212c\u2212");
  ASSERT_TRUE(bad.unencodable.has_value());
  EXPECT_EQ(bad.unencodable->position, 2u);
  EXPECT_EQ(bad.unencodable->character, U'\u2212');
  EXPECT_TRUE(bad.bytes.empty());
}

}  // namespace
}  // namespace varnel
