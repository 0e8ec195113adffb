// The converter fed in pieces against the whole text at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "sutali/parser.hpp"
#include "sutali/phonetic.hpp"
#include "words.hpp"

namespace sutali {
namespace {

std::string in_pieces(ConvertStream& stream, std::string_view text, std::size_t largest,
                      std::mt19937& rng) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = std::min<std::size_t>(1 + rng() % largest, text.size() - at);
    stream.feed(text.substr(at, n), out);
    at += n;
  }
  stream.finish(out);
  return out;
}

// Every key of the table, with and without the context its rules test,
// between Bengali text, digits, punctuation and bytes that are not UTF-8.
std::string key_text(std::size_t count, std::mt19937& rng) {
  static const char* const extra[] = {" ",    "ক",  "।", "5", ".", ":",     "\xE0\xA7",
                                      "\xFF", "\n", "`", "A", "Z", "\u00E9"};
  const auto table = phonetic_patterns();
  std::string t;
  for (std::size_t i = 0; i < count; ++i) {
    if (rng() % 4 == 0) {
      t += extra[rng() % std::size(extra)];
    } else {
      t += table[rng() % table.size()].find;
    }
  }
  return t;
}

TEST(ConvertStream, ChunkedIsWhole) {
  std::mt19937 rng(4);
  std::string words;
  for (const auto& w : testing::roman_words(40000, 2)) words += w + (rng() % 5 ? " " : ", ");
  const Parser parser = Parser::new_phonetic();
  ConvertStream stream;  // reused: finish() makes it ready for the next text
  for (const std::string& text : {words, key_text(60000, rng)}) {
    const std::string whole = parser.convert(text);
    for (const std::size_t largest : {std::size_t{1} << 16, std::size_t{7}, std::size_t{1}}) {
      EXPECT_TRUE(in_pieces(stream, text, largest, rng) == whole) << largest;
    }
  }
  for (int round = 0; round < 3000; ++round) {
    const std::string text = key_text(rng() % 12, rng);
    ASSERT_EQ(in_pieces(stream, text, 1 + rng() % 5, rng), parser.convert(text)) << text;
  }
}

}  // namespace
}  // namespace sutali
