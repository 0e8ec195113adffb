// Unicode to Bijoy against its previous form (separate passes over UTF-32
// texts) on long texts: the word lists shipped with the system as running
// text, and random mixtures of the characters the rules look at, with
// ill-formed UTF-8 among them.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bijoy_encode_previous.hpp"
#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_chunks.hpp"

namespace varnel {
namespace {

// The first field of every line of a word list, joined by the separators a
// running text has.
std::string running_text(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::string line;
  static const char* const separators[] = {" ", " ", " ", "\n", ", ", "\t", " “", "” ", "। "};
  std::size_t k = 0;
  while (std::getline(in, line)) {
    const std::size_t end = line.find_first_of(" \t");
    text += line.substr(0, end);
    text += separators[k++ % std::size(separators)];
  }
  return text;
}

TEST(BijoyEncode, WordListsAsRunningTextMatchThePreviousPasses) {
  for (const char* name : {"bn-opensubtitles2018.txt", "bn-unilex.txt"}) {
    const std::string text =
        running_text(std::string(VARNEL_SOURCE_DIR) + "/data/wordlists/" + name);
    ASSERT_GT(text.size(), 1'000'000u) << name;
    const std::string expected = previous::unicode_to_bijoy(text);
    EXPECT_TRUE(unicode_to_bijoy(text) == expected) << name;
    EXPECT_TRUE(bijoy::unicode_to_bijoy(text, 100) == expected) << name;
  }
}

TEST(BijoyEncode, RandomMixturesMatchThePreviousPasses) {
  std::vector<std::string> pieces;
  for (char32_t c = U'\u0980'; c < U'\u0A00'; ++c)
    pieces.push_back(utf8::encode(std::u32string(1, c)));
  // The characters the rules turn on, again, so that they meet often.
  for (const char32_t c : std::u32string(U"্্্্ররযযডঢ়়োৌিিেেৈকতনদমসবল ")) {
    pieces.push_back(utf8::encode(std::u32string(1, c)));
  }
  for (const char* s :
       {"\u200C", "\u200D", " ", " ", "\n", "\t", "\r", "“", "”", "\u0964", "\u0965", "R", "z", "a",
        "\U0001F600", "\xFF", "\xE0\xA6", "\xED\xA0\x80", "\xC3"}) {
    pieces.emplace_back(s);
  }
  std::mt19937 rng(16);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 20'000; ++round) {
    std::string text;
    for (int n = length(rng); n > 0; --n) text += pieces[pick(rng)];
    ASSERT_EQ(unicode_to_bijoy(text), previous::unicode_to_bijoy(text)) << text;
  }
}

}  // namespace
}  // namespace varnel
