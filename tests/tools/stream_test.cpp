// clean and numbers fed in pieces against the whole text at once: real text
// from the word lists and crafted cases, cut into blocks of random sizes down
// to single bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tools/clean.hpp"
#include "engine/tools/numbers.hpp"
#include "support/hunspell_words.hpp"

namespace varnel {
namespace {

// Block sizes from 1 to `largest`, drawn at random.
std::vector<std::string_view> blocks(std::string_view text, std::size_t largest,
                                     std::mt19937& rng) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = std::min<std::size_t>(1 + rng() % largest, text.size() - at);
    out.push_back(text.substr(at, n));
    at += n;
  }
  return out;
}

std::string clean_in_pieces(const std::vector<std::string_view>& pieces, std::size_t held) {
  std::string out;
  CleanStream stream([&](std::string_view s) { out.append(s); }, held);
  for (const auto piece : pieces) stream.feed(piece);
  stream.finish();
  EXPECT_FALSE(stream.failed());
  EXPECT_EQ(stream.wrote(), !out.empty());
  return out;
}

std::string numbers_in_pieces(const std::vector<std::string_view>& pieces) {
  std::string out;
  NumbersStream stream;
  for (const auto piece : pieces) stream.feed(piece, out);
  stream.finish(out);
  return out;
}

// Words of the subtitle list (which holds punctuation and digits of its own)
// and of the hunspell-bn list, run together with the white space, invisible
// characters, punctuation and digits the tools act on.
const std::string& real_text() {
  static const std::string text = [] {
    std::vector<std::string> words = testing::hunspell_bn_words();
    std::ifstream list(VARNEL_SOURCE_DIR "/data/wordlists/bn-opensubtitles2018.txt");
    for (std::string line; std::getline(list, line) && words.size() < 120000;) {
      words.push_back(line.substr(0, line.find(' ')));
    }
    std::mt19937 rng(7);
    std::shuffle(words.begin(), words.end(), rng);
    const char* const seps[] = {
        " ",
        "  ",
        "\t",
        ", ",
        " ।",
        "\n",
        " \n\n ",
        "\r\n",
        "\u00A0",
        "\u200C",
        "\u200D",
        " \u200C ",
        "\u00AD",
        "\u200B",
        "\uFEFF",
        "\u2003 \u2003",
        " ?",
        "\u2060",
        " 12/05/2024 ",
        "-",
        "৩১.১২.১৯৬৯",
        " 29/02/2023 ",
        "৳",
        "\n\t\u2003\n",
    };
    std::string t;
    for (const auto& w : words) {
      t += w;
      t += seps[rng() % std::size(seps)];
    }
    return t;
  }();
  return text;
}

TEST(TextStreams, ChunkedIsWholeOnRealText) {
  const std::string& text = real_text();
  ASSERT_GT(text.size(), 1u << 20);
  const std::string cleaned = clean(text);
  const std::string digits = numbers(text);
  std::mt19937 rng(3);
  for (const std::size_t largest : {std::size_t{1} << 16, std::size_t{100}}) {
    const auto pieces = blocks(text, largest, rng);
    EXPECT_TRUE(clean_in_pieces(pieces, 1 << 20) == cleaned) << largest;
    EXPECT_TRUE(numbers_in_pieces(pieces) == digits) << largest;
  }
  // Single bytes, and white space held in a temporary file past 8 bytes.
  const std::string_view slice = std::string_view(text).substr(0, 200000);
  const auto bytes = blocks(slice, 1, rng);
  EXPECT_TRUE(clean_in_pieces(bytes, 8) == clean(slice));
  EXPECT_TRUE(numbers_in_pieces(bytes) == numbers(slice));
}

// Every way of cutting each text in two, and single bytes.
void expect_every_cut(std::string_view text) {
  const std::string cleaned = clean(text), digits = numbers(text);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::vector<std::string_view> two = {text.substr(0, cut), text.substr(cut)};
    for (const std::size_t held : {std::size_t{0}, std::size_t{3}, std::size_t{1} << 20}) {
      EXPECT_EQ(clean_in_pieces(two, held), cleaned) << text << " cut at " << cut;
    }
    EXPECT_EQ(numbers_in_pieces(two), digits) << text << " cut at " << cut;
  }
  std::mt19937 rng(1);
  const auto bytes = blocks(text, 1, rng);
  EXPECT_EQ(clean_in_pieces(bytes, 1), cleaned) << text;
  EXPECT_EQ(numbers_in_pieces(bytes), digits) << text;
}

TEST(TextStreams, CraftedCases) {
  static const char* const cases[] = {
      "",
      "\u200Dক",                    // a joiner first goes
      "ক\u200D",                    // ... and a joiner last
      "ক\u200Dষ x\u200C y \u200C",  // kept only between two visible characters
      "ক\u200B\u200Dষ",             // the invisible characters go before the joiner rule
      "\uFEFF\uFEFFa\u00AD",        // byte-order marks anywhere
      "a\u2003 \u2003 \u2003 b",    // white space inside a line is kept as it was
      "a\u2003 \u2003 ,b \u2003",   // ... but a space before a comma goes
      "a \u2003\u2003 \n \u2003 \n\n\t b \n",
      "\n\n\n  a\n\n\n",  // blank lines at the ends go
      "line1   \n  line2\r\n\n\nline3\t\r\n",
      "a\u00A0\u00A0\t b ।  ?",
      "\xE0\xA7 \xFF\xA6 \xF0\x9F\x98",  // ill-formed bytes read as U+FFFD
      "\xE0\xA7\xA7\xA7\xA7\x80\x80\x80\x80"
      "a",
      "14/04/2024",
      "১২-০৫-২০২৪ তারিখ",
      "1/2/3/2024",
      "12/05/20245 and 12/05/2024",
      "29/02/2023 0/1/2024 31.12.1969",
      "x1/1/1999",
      "১১/১১/১১১১১ ১/১/২০০০",
      "5 12.05.2024",
      "12/05/202",
  };
  for (const char* c : cases) expect_every_cut(c);
}

// Random mixtures of the characters the rules look at, cut at random.
TEST(TextStreams, RandomMixtures) {
  static const char* const parts[] = {
      "a",      "ক",      " ",      "\t", "\n", "\r",   "\u00A0", "\u2003", "\u200C", "\u200D",
      "\u200B", "\uFEFF", "\u00AD", "।",  ",",  "?",    "0",      "1",      "2",      "9",
      "১",      "২",      "/",      "-",  ".",  "\xE0", "\xA7",   "\xFF",
  };
  std::mt19937 rng(9);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t length = rng() % 40;
    for (std::size_t i = 0; i < length; ++i) text += parts[rng() % std::size(parts)];
    const auto pieces = blocks(text, 1 + rng() % 6, rng);
    ASSERT_EQ(clean_in_pieces(pieces, rng() % 4), clean(text)) << text;
    ASSERT_EQ(numbers_in_pieces(pieces), numbers(text)) << text;
  }
}

}  // namespace
}  // namespace varnel
