// The built-in pattern table and its index.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "sutali/parser.hpp"
#include "sutali/patterns.hpp"
#include "sutali/phonetic.hpp"

namespace sutali {
namespace {

// A linear scan that returns the first row whose key equals find, or null if there is none. For a
// key listed twice it returns the earlier row, which the duplicate test below relies on to tell
// the two rows apart.
const Pattern* row(std::string_view find) {
  for (const Pattern& p : phonetic_patterns()) {
    if (p.find == find) return &p;
  }
  return nullptr;
}

TEST(PhoneticTable, ShapeOfTheTable) {
  const auto table = phonetic_patterns();
  // The exact row count of the built-in table. Adding or removing a row means updating this and
  // the count of rows with rules at the end of the test.
  ASSERT_EQ(table.size(), 289u);
  // Allowed key characters: lower case, the twelve capitals that conditional_lowercase leaves
  // unfolded, digits, and a few punctuation signs.
  const std::string_view allowed = "abcdefghijklmnopqrstuvwxyzADGIJNORSTUYZ0123456789.`:^,$";
  std::size_t with_rules = 0;
  for (const Pattern& p : table) {
    SCOPED_TRACE(std::string(p.find));
    EXPECT_GE(p.find.size(), 1u);
    // Keys are one to five bytes long. Five is the longest key, so a lookup never needs more
    // lookahead than that.
    EXPECT_LE(p.find.size(), 5u);
    for (const char ch : p.find) EXPECT_NE(allowed.find(ch), std::string_view::npos);
    EXPECT_TRUE(varnel::utf8::valid(p.replace));
    // Precomposed letters only: never a letter followed by the nukta.
    EXPECT_EQ(p.replace.find("\u09BC"), std::string_view::npos);
    if (!p.rules.empty()) ++with_rules;
    // A rule with no matches would always hold. A rule with empty text would give nothing. Both
    // are rejected.
    for (const Rule& r : p.rules) {
      EXPECT_FALSE(r.matches.empty());
      EXPECT_FALSE(r.replace.empty());
      EXPECT_TRUE(varnel::utf8::valid(r.replace));
    }
  }
  // Twenty-one rows carry rules. The Rules suite in the parser tests exercises them case by case.
  EXPECT_EQ(with_rules, 21u);
}

// The rows whose text holds an invisible joiner, by code point.
TEST(PhoneticTable, JoinerRows) {
  const struct {
    std::string_view find;
    std::u32string_view code_points;
  } cases[] = {
      {"rrZ", U"\u09B0\u09B0\u200D\u09CD\u09AF"},
      {"rry", U"\u09B0\u09B0\u200D\u09CD\u09AF"},
      {"rZ", U"\u09B0\u200D\u09CD\u09AF"},
      {"ry", U"\u09B0\u200D\u09CD\u09AF"},
      {",,", U"\u09CD\u200C"},
  };
  // Compared as decoded code points, so a failure shows exactly which invisible character is wrong
  // or missing.
  for (const auto& c : cases) {
    const Pattern* p = row(c.find);
    ASSERT_NE(p, nullptr) << c.find;
    EXPECT_EQ(varnel::utf8::decode(p->replace), c.code_points) << c.find;
  }
  // No other row carries a joiner.
  std::size_t joiners = 0;
  // Scans every row, not just the five above. All five listed rows hold a joiner, so a total of
  // five proves no other row does.
  for (const Pattern& p : phonetic_patterns()) {
    if (p.replace.find("\u200C") != std::string_view::npos ||
        p.replace.find("\u200D") != std::string_view::npos)
      ++joiners;
  }
  EXPECT_EQ(joiners, 5u);
}

// Covers each classification: y and Z count as consonants, a digit is also a non-letter, and a
// Bengali letter falls only in non_letter.
TEST(Scope, Classes) {
  const struct {
    char32_t c;
    bool vowel, consonant, non_letter, digit;
  } cases[] = {
      {U'a', true, false, false, false},      {U'O', true, false, false, false},
      {U'k', false, true, false, false},      {U'Z', false, true, false, false},
      {U'y', false, true, false, false},      {U'5', false, false, true, true},
      {U' ', false, false, true, false},      {U'`', false, false, true, false},
      {U'\u0995', false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    EXPECT_EQ(Scope::vowel().contains(c.c), c.vowel);
    EXPECT_EQ(Scope::consonant().contains(c.c), c.consonant);
    EXPECT_EQ(Scope::non_letter().contains(c.c), c.non_letter);
    EXPECT_EQ(Scope::digit().contains(c.c), c.digit);
  }
  EXPECT_TRUE(Scope::exact_char(U'r').contains(U'r'));
  // exact_char compares case-sensitively: 'r' does not match 'R'.
  EXPECT_FALSE(Scope::exact_char(U'r').contains(U'R'));
}

// Rule selection takes the first rule whose matches all hold, else the
// pattern's own text.
TEST(Pattern, SelectTakesTheFirstRuleThatHolds) {
  // select takes the character before the key and the one after it. A space stands in at a word
  // edge.
  const Pattern& a = *row("a");
  EXPECT_EQ(a.select(U' ', U' '), "\u0986");        // at the start
  EXPECT_EQ(a.select(U'i', U' '), "\u09DF\u09BE");  // after another vowel
  EXPECT_EQ(a.select(U'a', U' '), "\u0986");        // after a
  EXPECT_EQ(a.select(U'k', U' '), "\u09BE");        // after a consonant
  const Pattern& o = *row("o");
  EXPECT_EQ(o.select(U'e', U' '), "\u0993");
  EXPECT_EQ(o.select(U'o', U' '), "\u0985");
  // After a consonant, "o" yields empty text, consistent with "ko" giving just the consonant in
  // the parser tests.
  EXPECT_EQ(o.select(U'k', U' '), "");
  // The rr cases show that rules also read the following character. They also show that a
  // consonant before rr changes the result while an r before it does not.
  const Pattern& rr = *row("rr");
  EXPECT_EQ(rr.select(U' ', U'k'), "\u09B0\u09CD");
  EXPECT_EQ(rr.select(U' ', U'r'), "\u09B0\u09B0");
  EXPECT_EQ(rr.select(U'k', U'a'), "\u09CD\u09B0\u09B0");
  EXPECT_EQ(rr.select(U'r', U'a'), "\u09B0\u09B0");
}

TEST(Patterns, SortedOneEntryPerKeyLaterDuplicateWins) {
  const Patterns index(phonetic_patterns());
  const auto entries = index.entries();
  // 288 strictly increasing entries from 289 rows means exactly one key collapsed into another.
  EXPECT_EQ(entries.size(), 288u);
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
  // "Sc" is listed twice; the index keeps the later row.
  const auto table = phonetic_patterns();
  // Searching from the back finds the later "Sc" row, while row() returns the earlier one.
  // Together the two checks prove the index kept the later row.
  const auto last_sc =
      std::find_if(table.rbegin(), table.rend(), [](const Pattern& p) { return p.find == "Sc"; });
  EXPECT_EQ(index.find("Sc"), &*last_sc);
  EXPECT_NE(index.find("Sc"), row("Sc"));
  EXPECT_EQ(index.find("kkhm"), row("kkhm"));
  // A text longer than every key is not an exact key, so find returns null.
  EXPECT_EQ(index.find("kkhmx"), nullptr);
}

TEST(Patterns, SmallTable) {
  static constexpr Pattern kList[] = {
      {"b", {}, "1"}, {"a", {}, "2"}, {"abc", {}, "3"}, {"a", {}, "4"}, {"", {}, "5"},
  };
  // Five rows with a repeated "a" and an empty key leave three entries. So the empty key is
  // dropped, and the later "a" (text "4") replaces the earlier one.
  const Patterns index(kList);
  ASSERT_EQ(index.entries().size(), 3u);
  EXPECT_EQ(index.entries()[0].key, "a");
  EXPECT_EQ(index.find("a")->replace, "4");
  // "ab" is no key: the lookup falls back to the last key passed on the way.
  EXPECT_EQ(index.longest_match("abd").length, 1u);
  EXPECT_EQ(index.longest_match("abcd").length, 3u);
  EXPECT_EQ(index.longest_match("abcd").pattern->replace, "3");
  // "c" appears only inside "abc", never at the start of a key, so there is no match.
  EXPECT_EQ(index.longest_match("c").pattern, nullptr);
  EXPECT_EQ(index.longest_match("").pattern, nullptr);
}

// The index agrees with a plain search for the longest key over the table
// (later rows winning) on texts made of the keys' own characters.
TEST(Patterns, LongestMatchAgreesWithPlainSearch) {
  const Patterns index(phonetic_patterns());
  const std::string_view alphabet = "abcdeghiknorstxyzDGINORSTUZ.`:,^$h hh";
  std::mt19937 rng(7);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    // Texts of up to seven characters, longer than the five-byte maximum key, so a match often
    // ends before the text does.
    const std::size_t len = 1 + rng() % 7;
    for (std::size_t k = 0; k < len; ++k) text.push_back(alphabet[rng() % alphabet.size()]);
    const Pattern* best = nullptr;
    for (const Pattern& p : phonetic_patterns()) {
      // Using >= rather than > lets a later row of equal length replace an earlier one, which
      // mirrors the index's rule for duplicates.
      if (text.starts_with(p.find) && (best == nullptr || p.find.size() >= best->find.size()))
        best = &p;
    }
    const Patterns::Hit hit = index.longest_match(text);
    ASSERT_EQ(hit.pattern, best) << text;
    if (best != nullptr) {
      ASSERT_EQ(hit.length, best->find.size()) << text;
    }
  }
}

TEST(Parser, IndexIsSharedAndEqualToAFreshOne) {
  const Parser a = Parser::new_phonetic();
  const Parser b = Parser::new_phonetic();
  // Two parsers from new_phonetic share one index object, compared by address.
  EXPECT_EQ(&a.patterns(), &b.patterns());
  const Patterns fresh(phonetic_patterns());
  // c is given the address of fresh, which is declared before it in this scope and so outlives it.
  // Its results must match the shared index's on mixed texts.
  const Parser c(&fresh);
  for (const std::string_view text : {"ami tOmay bhalObasi", "kkhm rrZ ,, 3.5 Sc"}) {
    EXPECT_EQ(a.convert(text), c.convert(text));
  }
}

}  // namespace
}  // namespace sutali
