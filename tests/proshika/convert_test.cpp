// Unicode <-> Proshika: the worked examples, the hard cases, and the
// streaming converter checked against the step-by-step reading of the
// conversions on real words and on random mixtures of the awkward
// characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/utf8.hpp"
#include "engine/legacy/proshika.hpp"
#include "support/hunspell_words.hpp"
#include "tests/proshika/glyphs.hpp"
#include "tests/proshika/proshika_literal.hpp"

namespace varnel {
namespace {

using testing::glyphs;

struct Both {
  const char* unicode;
  const char* hex;
};

// Converted both ways without loss.
const Both kBothWays[] = {
    {"কর্ম", "4C 6A D1"},
    {"আমার সোনার বাংলা", "42 6A A1 6C 20 AD 70 A1 65 A1 6C 20 68 A1 77 6D A1"},
    {"ক্ষমা", "72 6A A1"},
    {"কিছু", "A2 4C 52 A4"},
    {"গুরু", "85 6C A6"},
    {"কৌশল", "AD 4C B1 6E 6D"},
    {"ক্রিকেট", "A2 4C CA AD 4C 56"},
    {"স্বপ্ন", "FC 66 C0"},
    {"রাষ্ট্র", "6C A1 F8 CA"},
    {"জন্ম", "53 65 C8"},
    {"র্কি", "A2 4C D1"},       // reph and a pre-base sign on one cluster
    {"র্স্ত্রে", "AD F2 D1"},     // reph over a three-letter conjunct
    {"র্দ্ধ্বে", "AD DC C4 D1"},  // pre-base sign in front of conjunct + phala
    {"ক্", "4C DA"},            // dangling virama
    {"ক্ত", "4C B9"},
    {"বৈঠক। ৳১০", "AF 68 57 4C 7A 20 24 31 30"},
    {"কাঁ শুঃ", "4C A1 79 20 F6 78"},
    {"ড\u09BCা", "73 A1"},  // ড়া: the way back is decomposed
    {"য\u09BCো", "AD 75 A1"},
};

TEST(Proshika, WorkedExamplesBothWays) {
  for (const Both& c : kBothWays) {
    EXPECT_EQ(unicode_to_proshika(c.unicode), glyphs(c.hex)) << c.unicode;
    EXPECT_EQ(proshika_to_unicode(glyphs(c.hex)), c.unicode) << c.hex;
  }
}

// Unicode to Proshika only.
const Both kForward[] = {
    {"\u09AF\u09BC", "75"},  // য় decomposed ...
    {"\u09DF", "75"},        // ... or precomposed
    {"ে", "AD"},             // ে at the start
    {"েক", "AD 4C"},
    {"ক ে", "4C 20 AD"},       // after white space
    {"ক্\u200C", "4C DA"},      // ZWNJ after a dangling virama is consumed
    {"ক্\u200Cত", "4C DA 61"},  // explicit hasant: no conjunct
    {"র্\u200Cল", "6C DA 6D"},  // র্ + ZWNJ is no reph
    {"র্", "6C DA"},
    {"ক\u200Dষ", "4C 6F"},  // ZWJ outside a cluster is dropped
    {"ক্\u200Dষ", "72"},     // ZWJ inside one is not in the way
    {"\u200C\u200Dক", "4C"},
    {"ক্\u200D", "4C DA"},                             // ZWJ after a dangling virama dropped
    {"\u09BCক", "4C"},                                // stray nukta
    {"কো\u09BC", "AD 4C A1"},                         // nukta among the signs
    {"“Rz” abc ©", "93 52 7A 94 20 61 62 63 20 A9"},  // Latin passes through
    {"গুর্গু", "85 85 D1"},
};

TEST(Proshika, UnicodeToProshika) {
  for (const Both& c : kForward)
    EXPECT_EQ(unicode_to_proshika(c.unicode), glyphs(c.hex)) << c.unicode;
}

TEST(Proshika, CharactersWithoutGlyphPassThrough) {
  EXPECT_EQ(unicode_to_proshika("ঌ।€"), "ঌz€");
  EXPECT_EQ(unicode_to_proshika("\xff\xfe"), "\uFFFD\uFFFD");  // ill-formed UTF-8
  EXPECT_EQ(proshika_to_unicode("ঌ\xc3"), "ঌ\uFFFD");
}

// Proshika to Unicode only: Proshika text given as the Windows-1252
// characters of its bytes.
const std::pair<const char*, const char*> kBackward[] = {
    {"\u00AD", "ে"},  // a pre-base sign with nothing after it stays
    {"\u00AD A", "ে অ"},
    {"\u00AD L\u00A1", "ে কা"},
    {"\u00AD\u00A2L", "েকি"},  // only the sign next to the consonant moves
    {"L\u00DA\u00CA", "ক্র"},   // a doubled virama is written once
    {"L\u00A5", "কু"},          // alternative widths
    {"\u00D9b", "স্থ"},
    {"\u00D1", "র্"},  // a reph with no cluster before it
    {"A\u00D1", "অর্"},
    {"LL\u00D1", "কর্ক"},       // only the last cluster takes it
    {"L\u00D1\u00D1", "র্র্ক"},  // a second reph goes in front of the first
    {"\u00D8\u00D1", "স্র্"},    // after a half letter
    {"abc", "তথদ"},
    {"Rz", "ছ।"},
    {"“K&i”", "ঞ্ছঔ&ভঞ্জ"},
    {"\u00A9", "\u00A9"},  // © alone is no glyph
    {"w", "ং"},
    {"o\u00A9", "ষ\u00A9"},
    {"\uE000L", "র্ক"},               // the placeholder itself in the input
    {"\u00AD\u00D1L\u00A1", "র্কো"},  // a reph between the sign and the cluster
};

TEST(Proshika, ProshikaToUnicode) {
  for (const auto& [in, expected] : kBackward) EXPECT_EQ(proshika_to_unicode(in), expected) << in;
}

TEST(Proshika, EmptyText) {
  EXPECT_EQ(unicode_to_proshika(""), "");
  EXPECT_EQ(proshika_to_unicode(""), "");
}

// Where two results part, with a little of the text around, so that a
// difference in a long text stays readable.
std::string difference(const std::string& got, const std::string& want) {
  if (got == want) return {};
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const std::size_t from = at > 40 ? at - 40 : 0;
  return "differ at byte " + std::to_string(at) + ": got \"" + got.substr(from, 80) +
         "\", want \"" + want.substr(from, 80) + "\"";
}

// Both directions as the step-by-step reading gives them.
void expect_same_as_literal(const std::string& unicode) {
  const std::string proshika = unicode_to_proshika(unicode);
  ASSERT_EQ(difference(proshika, proshika::literal::unicode_to_proshika(unicode)), "");
  ASSERT_EQ(
      difference(proshika_to_unicode(proshika), proshika::literal::proshika_to_unicode(proshika)),
      "");
  ASSERT_EQ(
      difference(proshika_to_unicode(unicode), proshika::literal::proshika_to_unicode(unicode)),
      "");
}

TEST(ProshikaLiteral, SameOnTheWorkedExamples) {
  for (const Both& c : kBothWays) expect_same_as_literal(c.unicode);
  for (const Both& c : kForward) expect_same_as_literal(c.unicode);
  for (const auto& [in, expected] : kBackward) expect_same_as_literal(in);
}

// A visible virama with a ZWNJ after it (no conjunct) and real conjuncts: the
// glyphs read back give the ZWNJ where no cluster writes the visible virama
// (before a phala letter, a pre-base sign, or where the two letters have a
// conjunct glyph); elsewhere the ZWNJ has no byte and passes through ("|").
const Both kExplicitVirama[] = {
    {"কোদ্\u200Cলা", "AD 4C A1 63 DA 6D A1"},
    {"ক্\u200Cত", "4C DA 61"},
    {"ক্\u200Cষ", "4C DA 6F"},
    {"দ্\u200Cকি", "63 DA A2 4C"},
    {"দ্\u200Cক", "63 DA | 4C"},
    {"স্ক্\u200Cত", "FA DA | 61"},     // ক is no cluster's first letter
    {"ক্\u200Cন্ত", "4C DA | 65 B9"},  // ন starts a conjunct glyph
    {"ক্\u200Cত্\u200Cক্\u200Cষ", "4C DA 61 DA | 4C DA 6F"},
    {"দ্লা", "63 D3 A1"},  // conjuncts: no ZWNJ
    {"দ্ক", "63 DA 4C"},
    {"দ্কি", "A2 63 DA 4C"},
    {"স্কত", "FA 61"},
    {"র্ক্", "4C D1 DA"},  // the reph goes on its consonant, before the virama
    {"র্ক্\u200Cল", "4C D1 DA | 6D"},
};

TEST(Proshika, ExplicitViramaBothWays) {
  for (const Both& c : kExplicitVirama) {
    std::string hex = c.hex, expected;
    for (std::size_t bar; (bar = hex.find('|')) != std::string::npos; hex.erase(0, bar + 1)) {
      expected += glyphs(hex.substr(0, bar)) + "\u200C";
    }
    expected += glyphs(hex);
    EXPECT_EQ(unicode_to_proshika(c.unicode), expected) << c.unicode;
    EXPECT_EQ(proshika_to_unicode(expected), c.unicode) << c.hex;
    expect_same_as_literal(c.unicode);
  }
}

TEST(ProshikaLiteral, SameOnRandomMixturesOfTheAwkwardCharacters) {
  // Consonants (ৎ is none), র and its reph glyph, virama, joiners, nukta,
  // signs of every class, glyph characters and the reph placeholder.
  const std::u32string alphabet =
      U"\u0995\u09B0\u09B7\u09AF\u09A1\u09CE\u09CD\u200C\u200D\u09BC\u09BF\u09C7\u09C8\u09BE"
      U"\u09D7\u09C1\u09CB\u09CC\u0982 L\u00D1\u00DA\u00CA\u00A2\u00AD\u00A1\u00B1\u00D8\uE000";
  std::mt19937 random(8);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int round = 0; round < 20000; ++round) {
    std::u32string text;
    for (int n = length(random); n > 0; --n) text.push_back(alphabet[pick(random)]);
    expect_same_as_literal(utf8::encode(text));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

class HunspellWords : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    words_ = new std::vector<std::string>(varnel::testing::hunspell_bn_words());
  }
  static void TearDownTestSuite() {
    delete words_;
    words_ = nullptr;
  }
  void SetUp() override {
    if (words_->empty()) GTEST_SKIP() << "the hunspell-bn word list is not installed";
  }
  static std::vector<std::string>* words_;
};
std::vector<std::string>* HunspellWords::words_ = nullptr;

TEST_F(HunspellWords, EachWordSameAsLiteral) {
  for (const std::string& word : *words_) {
    expect_same_as_literal(word);
    if (HasFatalFailure()) return;
  }
}

TEST_F(HunspellWords, AllWordsAsOneTextSameAsLiteral) {
  std::string text;
  for (const std::string& word : *words_) {
    text += word;
    text += text.size() % 7 == 0 ? '\n' : ' ';
  }
  expect_same_as_literal(text);
}

// ড় ঢ় য় precomposed, so that both spellings compare equal.
std::string composed(std::string_view text) {
  std::u32string out;
  for (const char32_t c : utf8::decode(text)) {
    if (c == U'\u09BC' && !out.empty()) {
      if (out.back() == U'\u09A1') {
        out.back() = U'\u09DC';
        continue;
      }
      if (out.back() == U'\u09A2') {
        out.back() = U'\u09DD';
        continue;
      }
      if (out.back() == U'\u09AF') {
        out.back() = U'\u09DF';
        continue;
      }
    }
    out.push_back(c);
  }
  return utf8::encode(out);
}

std::string without_joiners(std::string text) {
  for (const std::string_view joiner : {"\u200C", "\u200D"}) {
    for (auto at = text.find(joiner); at != std::string::npos; at = text.find(joiner)) {
      text.erase(at, joiner.size());
    }
  }
  return text;
}

std::size_t zwnj_count(std::string_view text) {
  std::size_t n = 0;
  for (auto at = text.find("\u200C"); at != std::string_view::npos;
       at = text.find("\u200C", at + 1)) {
    ++n;
  }
  return n;
}

// Every word that does not come back is lost for a reason the encoding or
// the table has; anything else is a fault of the converter.
TEST_F(HunspellWords, RoundTripLosesOnlyWhatTheEncodingCannotHold) {
  const std::string virama_then_reph = glyphs("DA D1");
  const std::string fused_then_reph[] = {glyphs("85 D1"), glyphs("F6 D1"), glyphs("FD D1"),
                                         glyphs("6C A6 D1"), glyphs("6C A9 D1")};
  std::size_t joiner = 0, fused = 0, dangling = 0, same = 0;
  std::vector<std::string> unexplained;
  for (const std::string& word : *words_) {
    const std::string proshika = unicode_to_proshika(word);
    const std::string back = proshika_to_unicode(proshika);
    if (composed(back) == composed(word)) {
      ++same;
    } else if (zwnj_count(back) <= zwnj_count(word) &&
               composed(without_joiners(back)) == composed(without_joiners(word))) {
      ++joiner;  // a joiner the encoding drops: a ZWNJ before no consonant, a ZWJ
    } else if (proshika.find(virama_then_reph) != std::string::npos) {
      ++dangling;  // reph written after a dangling virama comes back after it
    } else if (std::any_of(
                   std::begin(fused_then_reph), std::end(fused_then_reph),
                   [&](const std::string& g) { return proshika.find(g) != std::string::npos; })) {
      ++fused;  // reph over গু শু হু রু রূ comes back after the vowel sign
    } else {
      unexplained.push_back(word + " -> " + back);
    }
  }
  std::printf(
      "round trip of %zu words: %zu the same, %zu lost a joiner the encoding drops, %zu reph after "
      "a "
      "fused vowel, %zu reph after a dangling virama\n",
      words_->size(), same, joiner, fused, dangling);
  EXPECT_TRUE(unexplained.empty()) << unexplained.size() << " words, first: " << unexplained[0];
  EXPECT_GT(same, words_->size() * 9 / 10);
}

}  // namespace
}  // namespace varnel
