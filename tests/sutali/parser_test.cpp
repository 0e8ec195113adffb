// Conversion of whole roman texts.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "sutali/parser.hpp"
#include "words.hpp"

namespace sutali {
namespace {

// One check for the Convert suites: the roman keys and the exact UTF-8 text phonetic() must give
// for them. Both views point at string literals, so every case stays valid for the whole run.
struct Case {
  std::string_view roman;
  std::string_view bengali;
};

// gtest finds this through argument-dependent lookup and uses it to name each parameter in test
// output. It prints only the roman side in quotes, because EXPECT_EQ already shows both strings
// when a case fails.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.roman << '"'; }

// A parameterised fixture with no state of its own. Each INSTANTIATE_TEST_SUITE_P below runs the
// single Text test over its own list of cases, under its own prefix.
class Convert : public ::testing::TestWithParam<Case> {};

// Goes through the free function phonetic(), not a Parser object. Every suite below therefore
// checks the same entry point, and Parser is tested separately further down.
TEST_P(Convert, Text) { EXPECT_EQ(phonetic(GetParam().roman), GetParam().bengali); }

// The empty case checks that no input gives no output, not a stray character. The digit row checks
// that ten digits map one to one, and q gives the same letter as K does in CaseFolding.
INSTANTIATE_TEST_SUITE_P(Plain, Convert,
                         ::testing::Values(Case{"", ""},
                                           Case{"ami tOmay bhalObasi", "আমি তোমা\u09DF ভালোবাসি"},
                                           Case{"amar sOnar bangla", "আমার সোনার বাংলা"},
                                           Case{"0123456789", "০১২৩৪৫৬৭৮৯"}, Case{"$5", "৳৫"},
                                           Case{"t``", "ৎ"}, Case{"kamaR", "কামা\u09DC"},
                                           Case{"Rh", "\u09DD"}, Case{"Y", "\u09DF"},
                                           Case{"q", "ক"}, Case{"mpl", "মপ্ল"}));

// Upper case folds to lower case except D G I J N O R S T U Y Z.
INSTANTIATE_TEST_SUITE_P(CaseFolding, Convert,
                         ::testing::Values(Case{"K", "ক"}, Case{"KA", "কা"}, Case{"T", "ট"},
                                           Case{"t", "ত"}, Case{"Sh", "ষ"}, Case{"sh", "শ"},
                                           Case{"SH", "ষ"}, Case{"AZ", "অ্যা"}, Case{"A`", "া"},
                                           Case{"BhaI", "ভাঈ"}, Case{"D", "ড"}, Case{"d", "দ"}));

// The longest key wins at every position.
INSTANTIATE_TEST_SUITE_P(LongestMatch, Convert,
                         ::testing::Values(Case{"kkhm", "ক্ষ্ম"}, Case{"kkh", "ক্ষ"}, Case{"kk", "ক্ক"},
                                           Case{"NgkSh", "ঙ্ক্ষ"}, Case{"ngOU", "ঙ্গৌ"},
                                           Case{"nga", "ঙ্গা"}, Case{"ng", "ং"}, Case{"Sc", "শ্চ"},
                                           Case{"...", "..."}, Case{"..", "।।"}));

// Characters without a key are copied and become the previous character.
INSTANTIATE_TEST_SUITE_P(PassThrough, Convert,
                         ::testing::Values(Case{"a a", "আ আ"}, Case{"a!", "আ!"}, Case{"?-", "?-"},
                                           Case{"k\tu", "ক\tউ"}, Case{"kআa", "কআআ"}, Case{"é", "é"},
                                           Case{"a\xFF"
                                                "a",
                                                "আ\xFF"
                                                "আ"}));

// A key ending in a backtick always gives the sign; the lone backtick gives
// nothing and only separates keys.
INSTANTIATE_TEST_SUITE_P(Backtick, Convert,
                         ::testing::Values(Case{"a`", "া"}, Case{"k`a", "কআ"}, Case{"O`", "ো"},
                                           Case{"oo`", "ু"}, Case{"o`", ""}, Case{"`", ""},
                                           Case{".`", "."}, Case{":`", ":"}, Case{"^`", "^"},
                                           Case{"rri`", "ৃ"}));

// Two commas form a key, but a single comma has none and passes through unchanged. "rZ" and "ry"
// must give identical text, and so must "rrZ" and "rry".
INSTANTIATE_TEST_SUITE_P(Joiners, Convert,
                         ::testing::Values(Case{",,", "\u09CD\u200C"},
                                           Case{"k,,", "\u0995\u09CD\u200C"},
                                           Case{"rrZ", "\u09B0\u09B0\u200D\u09CD\u09AF"},
                                           Case{"rry", "\u09B0\u09B0\u200D\u09CD\u09AF"},
                                           Case{"rZ", "\u09B0\u200D\u09CD\u09AF"},
                                           Case{"ry", "\u09B0\u200D\u09CD\u09AF"}, Case{",", ","}));

// Every pattern with rules, through each of its rules and its own text.
INSTANTIATE_TEST_SUITE_P(
    Rules, Convert,
    ::testing::Values(
        // "."
        Case{"3.5", "৩.৫"}, Case{"a.", "আ।"}, Case{".a", "।আ"},
        // "OI", "OU", "O"
        Case{"OI", "ঐ"}, Case{"kOI", "কৈ"}, Case{"aOI", "আঐ"}, Case{"OU", "ঔ"}, Case{"kOU", "কৌ"},
        Case{"O", "ও"}, Case{"kO", "কো"}, Case{"1O", "১ও"},
        // "rri"
        Case{"rri", "ঋ"}, Case{"krri", "কৃ"}, Case{"arri", "আঋ"},
        // "rZ", "ry"
        Case{"krZ", "ক্র্য"}, Case{"kry", "ক্র্য"},
        Case{"xry", "\u098F\u0995\u09CD\u09B8\u09B0\u200D\u09CD\u09AF"},
        Case{"ary", "\u0986\u09B0\u200D\u09CD\u09AF"},
        // "rr"
        Case{"rr", "রর"}, Case{"rrk", "র্ক"}, Case{"rra", "ররা"}, Case{"rrr", "ররর"},
        Case{"krr", "ক্রর"}, Case{"rrrr", "রররর"},
        // "r"
        Case{"kr", "ক্র"}, Case{"r", "র"}, Case{"ar", "আর"}, Case{"wr", "ওর"}, Case{"Zr", "্যর"},
        Case{"xr", "এক্সর"}, Case{"kyr", "ক্যর"},
        // "oo", "o"
        Case{"oo", "উ"}, Case{"koo", "কু"}, Case{"o", "অ"}, Case{"ko", "ক"}, Case{"ao", "আও"},
        Case{"ooo", "উঅ"}, Case{"a o", "আ অ"},
        // "a"
        Case{"a", "আ"}, Case{"ka", "কা"}, Case{"aa", "আআ"}, Case{"ia", "ই\u09DFা"},
        Case{"Oa", "ও\u09DFা"},
        // "i", "I", "u", "U", "ee", "e"
        Case{"i", "ই"}, Case{"ki", "কি"}, Case{"ai", "আই"}, Case{"I", "ঈ"}, Case{"kI", "কী"},
        Case{"u", "উ"}, Case{"ku", "কু"}, Case{"U", "ঊ"}, Case{"kU", "কূ"}, Case{"ee", "ঈ"},
        Case{"kee", "কী"}, Case{"e", "এ"}, Case{"ke", "কে"}, Case{"ae", "আএ"},
        // "y"
        Case{"y", "ই\u09DF"}, Case{"ky", "ক্য"}, Case{"ay", "আ\u09DF"}, Case{"1y", "১ই\u09DF"},
        // "w"
        Case{"wa", "ও\u09DFা"}, Case{"w", "ও"}, Case{"kw", "ক্ব"}, Case{"aw", "আও"},
        // "x"
        Case{"x", "এক্স"}, Case{"ax", "আক্স"}, Case{"kx", "ক্ষ"}));

// Walks every capital from A to Z. The twelve listed capitals must come back unchanged, and any
// other maps by offset to its lower case: for example 'K' becomes 'k' while 'D' stays 'D'.
TEST(ConditionalLowercase, FoldsAllButTheLettersWithKeysOfTheirOwn) {
  for (char32_t c = U'A'; c <= U'Z'; ++c) {
    const bool keeps = std::u32string_view(U"DGIJNORSTUYZ").find(c) != std::u32string_view::npos;
    EXPECT_EQ(conditional_lowercase(c), keeps ? c : c - U'A' + U'a') << static_cast<char>(c);
  }
  // Characters that are not capitals must never change. This covers lower case, a digit, the
  // backtick, space, and code points outside ASCII.
  for (const char32_t c : {U'a', U'z', U'0', U'`', U' ', U'\u00C0', U'\u0995'})
    EXPECT_EQ(conditional_lowercase(c), c);
}

// convert_into must overwrite the buffer, not append to it. The stale "old" has to vanish, and
// converting the empty text afterwards must leave the buffer empty rather than holding the
// previous result.
TEST(Parser, ConvertIntoClearsTheBuffer) {
  const Parser parser = Parser::new_phonetic();
  std::string out = "old";
  parser.convert_into("ka", out);
  EXPECT_EQ(out, "কা");
  parser.convert_into("", out);
  EXPECT_EQ(out, "");
}

// Valid input gives valid output, and converting word by word with a space
// between gives the same as converting the whole text.
TEST(Parser, WordsJoinedBySpaces) {
  const Parser parser = Parser::new_phonetic();
  // The fixed seed 11 gives the same word list on every run, so a failing word can be reproduced.
  const auto words = testing::roman_words(2000, 11);
  std::string text;
  std::string expected;
  for (const std::string& w : words) {
    const std::string out = parser.convert(w);
    // Validity is checked word by word, so a word that produces invalid UTF-8 is reported on its
    // own, before the joined comparison.
    ASSERT_TRUE(varnel::utf8::valid(out)) << w;
    // Separators go only between words, with no leading or trailing space, so the text and the
    // expected output line up piece for piece.
    if (!text.empty()) {
      text += ' ';
      expected += ' ';
    }
    text += w;
    expected += out;
  }
  // This passes only if nothing carries across a space. No key match or rule context may reach
  // from one word into the next, or the whole-text result would differ from the joined pieces.
  EXPECT_EQ(parser.convert(text), expected);
}

}  // namespace
}  // namespace sutali
