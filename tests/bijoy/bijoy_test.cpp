#include "engine/legacy/bijoy.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy_tables.hpp"
#include "engine/legacy/bijoy_text.hpp"
#include "roundtrip.hpp"

namespace varnel {
namespace {

struct Case {
  const char* unicode;
  const char* bijoy;
};

// Words with their Bijoy form; each converts both ways.
const Case both_ways[] = {
    {"আমার সোনার বাংলা", "Avgvi †mvbvi evsjv"},
    {"আমি তোমায় ভালোবাসি", "Avwg †Zvgvq fv‡jvevwm"},
    {"কর্ম", "Kg©"},
    {"ক্রিকেট", "wµ‡KU"},
    {"কৌশল", "†KŠkj"},
    {"রুপা", "i“cv"},
    {"গুরু", "¸i“"},
    {"মূল্য", "g~j¨"},
    {"হৃদয়", "ü`q"},
    {"স্বপ্ন", "¯^cœ"},
    {"উজ্জ্বল", "D¾¡j"},
    {"মন্ত্রী", "gš¿x"},
    {"রাষ্ট্র", "ivóª"},
    {"কার্তিক", "KvwZ©K"},
    {"তোমায়", "†Zvgvq"},
    {"ভালোবাসি", "fv‡jvevwm"},
    // A hasant (্ + ZWNJ) ends the cluster: the sign stays with the next letter.
    {"আট্\u200Cকে", "AvU&‡K"},
    {"উল্টে পাল্টে", "D‡ë cv‡ë"},
    {"লিখে", "wj‡L"},
    {"কিছু", "wKQz"},
    {"জুলাই", "RyjvB"},
    {"১২৩", "123"},
    {"র্কি", "wK©"},  // the sign stands before the cluster the reph sits on
};

// Unicode to Bijoy only.
const Case to_bijoy[] = {
    {"", ""},
    {"য\u09BC", "q"},  // decomposed য় as the precomposed letter
    {"তোমায\u09BC", "†Zvgvq"},
    {"আমি\tতোমায়", "Avwg\t†Zvgvq"},
    {"\nকে", "\n†K"},
    {"কে কে", "†K †K"},
    {"র্\u200Cক", "i&K"},  // no reph before ZWNJ
    {"র্", "i"},
    {"ক্", "K"},                  // a dangling virama is not drawn
    {"ক\u200Cখ\u200Dগ", "KLM"},  // joiners outside a cluster are not drawn
    {"Hello, “world”", "Hello, ÒworldÓ"},
    {"Rz", "Ry"},
    {"ি", "w"},               // a sign with nothing before it is kept
    {"কিে", "wK‡"},           // of two signs in a row the second stays after the cluster
    {"আট্\u200Dকে", "Av‡UK"},  // ZWJ and a plain ্ still join the cluster
    {"আট্কে", "Av‡U‹"},
};

struct Decode {
  const char* bijoy;
  const char* unicode;
};

// Bijoy to Unicode only.
const Decode to_unicode[] = {
    {"", ""},
    {"©", "র্"},
    {"w", "ি"},
    {"o©", "ড\u09BCর্"},
    {"K&i", "ক্\u200Cর"},
    {"wKQz", "কিছু"},
    {"Avgvi †mvbvi evsjv", "আমার সোনার বাংলা"},
    {"ü`q", "হৃদয\u09BC"},
    {"\uFDD0K", "\uFDD0ক"},  // U+FDD0 in the input is an ordinary character
    {"vv©", "র্াা"},
    {"K‹©‹©", "র্র্ক্ক্ক"},
};

using test::composed;

// Test names show the input text, with white space and invisible characters
// written as code points.
std::string shown(const char* text) {
  std::string out;
  for (const char32_t c : utf8::decode(text)) {
    if (c <= U' ' || (c >= U'\u200B' && c <= U'\u200F') || c == U'\uFDD0' || c == U'\uFFFD') {
      char code[12];
      std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
      out += code;
    } else {
      utf8::append(out, c);
    }
  }
  return out.empty() ? "<empty>" : out;
}
void PrintTo(const Case& c, std::ostream* out) { *out << shown(c.unicode); }
void PrintTo(const Decode& c, std::ostream* out) { *out << shown(c.bijoy); }

class BothWays : public testing::TestWithParam<Case> {};

TEST_P(BothWays, UnicodeToBijoy) {
  EXPECT_EQ(unicode_to_bijoy(GetParam().unicode), GetParam().bijoy);
}

TEST_P(BothWays, BijoyToUnicode) {
  EXPECT_EQ(composed(bijoy_to_unicode(GetParam().bijoy)), composed(GetParam().unicode));
}

INSTANTIATE_TEST_SUITE_P(Words, BothWays, testing::ValuesIn(both_ways));

class ToBijoy : public testing::TestWithParam<Case> {};
TEST_P(ToBijoy, Converts) { EXPECT_EQ(unicode_to_bijoy(GetParam().unicode), GetParam().bijoy); }
INSTANTIATE_TEST_SUITE_P(Cases, ToBijoy, testing::ValuesIn(to_bijoy));

class ToUnicode : public testing::TestWithParam<Decode> {};
TEST_P(ToUnicode, Converts) { EXPECT_EQ(bijoy_to_unicode(GetParam().bijoy), GetParam().unicode); }
INSTANTIATE_TEST_SUITE_P(Cases, ToUnicode, testing::ValuesIn(to_unicode));

TEST(Bijoy, IllFormedUtf8ReadsAsReplacementCharacter) {
  EXPECT_EQ(unicode_to_bijoy("K\xFF"), "K\uFFFD");
  EXPECT_EQ(bijoy_to_unicode("K\xC3"), "ক\uFFFD");
}

TEST(BijoyTables, HoldEveryEntryInOrder) {
  const auto& t = bijoy::tables();
  ASSERT_EQ(t.conjuncts.size(), 63u);
  EXPECT_EQ(t.conjuncts[2].unicode, U"ক্ষ্ম");
  EXPECT_EQ(t.conjuncts[5].unicode, U"ক্ষ");
  EXPECT_EQ(t.conjuncts[62].unicode, U"\u09DC্গ");
  EXPECT_EQ(t.conjuncts[62].glyph, U'\u00FF');
  EXPECT_EQ(t.glyphs.size(), 173u);
  EXPECT_EQ(*t.glyph(U'&'), U"্\u200C");
  EXPECT_EQ(*t.glyph(U'\\'), U"॥");
  EXPECT_EQ(*t.glyph(U'\u2212'), U"্ল");
  EXPECT_EQ(t.glyph(U'©'), nullptr);
  EXPECT_EQ(t.consonant(U'\u09DF'), U'q');
  EXPECT_EQ(t.consonant(U'ক'), U'K');
  EXPECT_EQ(t.consonant(U'অ'), 0u);
}

struct TextCase {
  const char32_t* text;
  const char32_t* from;
  const char32_t* to;
  const char32_t* expected;
};

TEST(BijoyText, ReplaceNeverOverlapsOrRescans) {
  const TextCase cases[] = {
      {U"aaa", U"aa", U"b", U"ba"}, {U"abab", U"ab", U"ba", U"baba"}, {U"abc", U"", U"x", U"abc"},
      {U"ab", U"abc", U"x", U"ab"}, {U"aXa", U"a", U"aa", U"aaXaa"},  {U"", U"a", U"b", U""},
  };
  for (const auto& c : cases) EXPECT_EQ(bijoy::replace(c.text, c.from, c.to), c.expected);
}

TEST(BijoyText, PosAndMidIs) {
  EXPECT_EQ(bijoy::pos(U"abcb", U"b"), 2u);
  EXPECT_EQ(bijoy::pos(U"abcb", U"cb"), 3u);
  EXPECT_EQ(bijoy::pos(U"ab", U"abc"), 0u);
  EXPECT_EQ(bijoy::pos(U"ab", U"x"), 0u);
  EXPECT_TRUE(bijoy::mid_is(U"abcd", 2, 2, U"bc"));
  EXPECT_TRUE(bijoy::mid_is(U"abcd", 0, 2, U"a"));     // start below 1 shortens
  EXPECT_FALSE(bijoy::mid_is(U"abcd", -1, 2, U""));    // empty slice
  EXPECT_TRUE(bijoy::mid_is(U"abcd", 3, 5, U"cd"));    // stops at the end
  EXPECT_FALSE(bijoy::mid_is(U"abcd", 3, 5, U"cde"));  // length differs
  EXPECT_FALSE(bijoy::mid_is(U"abcd", 5, 1, U"d"));
}

TEST(BijoyText, StuffClampsToTheText) {
  std::u32string t = U"abcd";
  bijoy::stuff(t, 2, 2, U'x');
  EXPECT_EQ(t, U"axd");
  bijoy::stuff(t, 3, 9, U'y');
  EXPECT_EQ(t, U"axy");
  bijoy::stuff(t, 0, 2, U'z');
  EXPECT_EQ(t, U"zxy");
}

TEST(BijoyText, LetterClasses) {
  for (const char32_t c : std::u32string(U"খগঘণথদধনপবমযরলশষস\u09B9\u09DF"))
    EXPECT_TRUE(bijoy::base_line_right(c)) << unsigned(c);
  for (const char32_t c : std::u32string(U"কঙচছজটডতভ\u09DC\u09DD\u09CDা"))
    EXPECT_FALSE(bijoy::base_line_right(c)) << unsigned(c);
  for (const char32_t c : std::u32string(U"কনপরলশহ\u09CE\u09DC\u09DD\u09DF\u09F0\u09F1"))
    EXPECT_TRUE(bijoy::is_pure_consonant(c)) << unsigned(c);
  for (const char32_t c : std::u32string(U"\u09A9\u09B1\u09B3অা\u09CD\u09BCK"))
    EXPECT_FALSE(bijoy::is_pure_consonant(c)) << unsigned(c);
}

}  // namespace
}  // namespace varnel
