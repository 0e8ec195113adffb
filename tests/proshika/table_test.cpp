// The glyph table: its text form, the built-in forward and reverse tables,
// and the character handling they rest on.
#include <gtest/gtest.h>

#include "common/utf8.hpp"
#include "engine/legacy/proshika_table.hpp"
#include "tests/proshika/glyphs.hpp"

namespace varnel::proshika {
namespace {

using testing::glyphs;

TEST(Cp1252, BytesAreWindows1252CharactersWithTheUndefinedOnesAsControls) {
  const std::pair<unsigned char, char32_t> cases[] = {
      {0x00, U'\u0000'}, {0x41, U'A'},      {0x7F, U'\u007F'}, {0x80, U'\u20AC'}, {0x81, U'\u0081'},
      {0x85, U'\u2026'}, {0x8D, U'\u008D'}, {0x8F, U'\u008F'}, {0x90, U'\u0090'}, {0x93, U'\u201C'},
      {0x9D, U'\u009D'}, {0x9F, U'\u0178'}, {0xA0, U'\u00A0'}, {0xA2, U'\u00A2'}, {0xFF, U'\u00FF'},
  };
  for (const auto& [byte, expected] : cases) {
    EXPECT_EQ(cp1252(byte), expected) << "byte " << static_cast<int>(byte);
  }
}

TEST(BuiltInTable, HoldsEveryEntryUnderItsNormalizedText) {
  const Table& t = table();
  EXPECT_EQ(t.entries.size(), 149u);
  EXPECT_EQ(t.longest, 5u);
  const std::pair<std::u32string, std::string> cases[] = {
      {U"\u0985", "41"},                             // অ
      {U"reph", "D1"},                               // the reph glyph
      {U"-\u09AF", "C9"},                            // ya-phala
      {U"\u09DF", "75"},                             // য় read precomposed
      {U"\u09DC", "73"},                             // ড়
      {U"\u0995\u09CD\u09A4\u09CD\u09B0", "4C BB"},  // ক্ত্র
      {U"\u09B0\u09C1", "6C A6"},                    // রু
      {U"\u09F3", "24"},                             // ৳
  };
  for (const auto& [key, hex] : cases) {
    const std::string* found = t.find(key);
    ASSERT_NE(found, nullptr) << utf8::encode(key);
    EXPECT_EQ(*found, glyphs(hex)) << utf8::encode(key);
  }
  EXPECT_EQ(t.find(U"\u09AF\u09BC"), nullptr);  // never the decomposed form
}

TEST(BuiltInReverse, ReadsGlyphsBackWithTheAlternativeWidths) {
  const Reverse& r = reverse();
  EXPECT_EQ(r.longest, 2u);
  const std::pair<std::string, std::u32string> cases[] = {
      {"D1", U"\uE000"},           // reph placeholder
      {"C9", U"\u09CD\u09AF"},     // phala: virama + letter
      {"75", U"\u09DF"},           // য়
      {"6C A6", U"\u09B0\u09C1"},  // রু
      {"A4", U"\u09C1"},           // ু
      {"A6", U"\u09C1"},           // its wider form
      {"D0", U"\u09CD\u09B0"},     // a ra-phala width
      {"D8", U"\u09B8\u09CD"},     // half sa
      {"BB", U"\u09CD\u09A4\u09CD\u09B0"},
  };
  for (const auto& [hex, text] : cases) {
    const std::u32string* found = r.find(utf8::decode(glyphs(hex)));
    ASSERT_NE(found, nullptr) << hex;
    EXPECT_EQ(*found, text) << hex;
  }
  EXPECT_EQ(r.entries.size(), 149u + 19u);
}

TEST(ParseTable, ReadsOnlyTheFirstTwoColumnsOfEntryLines) {
  const Table t = parse_table(
      "# a comment\tAA\n"
      "\n"
      "   \t  \n"
      "no tab here\n"
      "\u0995\t4C\tsure\tnote\n"
      "\u0996\t4D zz 100 4E\tunsure\n"  // unreadable tokens are skipped
      "\u0997\t4e\r\n"                  // lower case, CRLF
      "\u09AF\u09BC\t75\tsure\n"        // decomposed, read precomposed
      "\u0995\t41\n"                    // a later line replaces an earlier one
      "\u0998\tzz\n"                    // no readable byte: nothing
      "\t42\n"                          // no text: nothing
      "reph\tD1\n"
      "\u0995\u09CD\u09B7\u09CD\u09AE\t FE");
  EXPECT_EQ(t.entries.size(), 6u);
  EXPECT_EQ(t.longest, 5u);
  EXPECT_EQ(*t.find(U"\u0995"), "A");
  EXPECT_EQ(*t.find(U"\u0996"), "MN");
  EXPECT_EQ(*t.find(U"\u0997"), "N");
  EXPECT_EQ(*t.find(U"\u09DF"), "u");
  EXPECT_EQ(*t.find(U"reph"), "\u00D1");
  EXPECT_EQ(*t.find(U"\u0995\u09CD\u09B7\u09CD\u09AE"), "\u00FE");
  EXPECT_EQ(t.find(U"\u0998"), nullptr);
}

TEST(BuildReverse, SharedBytesGoToTheShortestThenSmallestText) {
  const Table t = parse_table(
      "\u0995\u09CD\u0996\t41\n"  // ক্খ: longer, loses
      "\u0998\t41\n"              // ঘ
      "\u0997\t41\n"              // গ: as short as ঘ and smaller
      "\u0999\tA5\n");            // takes a byte the alternatives would use
  const Reverse r = build_reverse(t);
  EXPECT_EQ(*r.find(U"A"), U"\u0997");
  EXPECT_EQ(*r.find(U"\u00A5"), U"\u0999");
  EXPECT_EQ(*r.find(U"\u00A6"), U"\u09C1");
}

TEST(Normalize, ComposesNuktaLettersAndSplitsTwoPartVowels) {
  const std::pair<std::u32string, std::u32string> cases[] = {
      {U"\u09AF\u09BC", U"\u09DF"},              // য় decomposed
      {U"\u09A1\u09BC\u09BC", U"\u09DC"},        // ড় with a second nukta
      {U"\u09A2\u09BC\u09BE", U"\u09DD\u09BE"},  // ঢ়া
      {U"\u0995\u09BC", U"\u0995"},              // nukta on ক: dropped
      {U"\u09BC\u0995", U"\u0995"},              // nukta at the start
      {U"\u0995\u09CB", U"\u0995\u09C7\u09BE"},  // কো
      {U"\u0995\u09CC", U"\u0995\u09C7\u09D7"},  // কৌ
      {U"\u09DF\u09CB", U"\u09DF\u09C7\u09BE"},  // precomposed stays
      {U"a\u200C\u0995", U"a\u200C\u0995"},
  };
  for (const auto& [in, expected] : cases) EXPECT_EQ(normalize(in), expected) << utf8::encode(in);
}

TEST(RenderGroup, LongestConjunctsThenPhalasThenVisibleVirama) {
  const std::pair<std::u32string, std::string> cases[] = {
      {U"\u0995\u09B7\u09AE", "FE"},        // ক্ষ্ম: one glyph
      {U"\u0995\u09A4\u09B0", "4C BB"},     // ক্ত্র
      {U"\u09B8\u0995\u09B0", "FB"},        // স্ক্র
      {U"\u09B7\u099F\u09B0", "F8 CA"},     // ষ্ট then ra-phala
      {U"\u09AA\u09A8", "66 C0"},           // প্ন: na-phala
      {U"\u09A8\u09AE", "65 C8"},           // ন্ম: ma-phala
      {U"\u09A8\u0995\u09B7", "65 DA 72"},  // a conjunct after a virama
      {U"\u0995\u0996", "4C DA 4D"},        // nothing joins
      {U"\u0995\u09AF\u09AF", "4C C9 C9"},  // two phalas
      {U"\u0995", "4C"},
  };
  for (const auto& [consonants, hex] : cases) {
    std::string out;
    render_group(table(), consonants, out);
    EXPECT_EQ(out, glyphs(hex)) << utf8::encode(consonants);
  }
}

}  // namespace
}  // namespace varnel::proshika
