// Candidate ranking: source order, de-duplication, limits, spelling variants,
// preselection and choosing.
#include "rows/rank.hpp"

#include <gtest/gtest.h>

#include "store/dictionary.hpp"
#include "support/fixture_dictionary.hpp"

namespace varnel::rank {
namespace {

using S = CandidateSource;

// Keeps only the texts, in list order, so expectations check order apart from sources.
std::vector<std::string> texts(const std::vector<Candidate>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.text);
  return out;
}

class Ranking : public ::testing::Test {
 protected:
  // Writes the spec as words.sqlite inside dir, so each test gets its file in its own temporary
  // folder, and opens it.
  Dictionary open(const varnel::testing::DictionarySpec& spec) {
    const std::string path = dir.file("words.sqlite");
    varnel::testing::write_dictionary(path, spec);
    auto d = Dictionary::open(path);
    EXPECT_TRUE(d.ok()) << d.error();
    return std::move(d).value();
  }
  varnel::testing::TempDir dir;
};

// Per the cases, the word itself comes first, then each consonant swap, then the vowel swap with
// each consonant; the limit cuts the walk at any point.
TEST(Variants, BreadthFirstInTableOrder) {
  struct Case {
    std::string word;
    std::size_t limit;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"কি", 24, {"কি", "কী"}},
      {"সি", 24, {"সি", "শি", "ষি", "সী", "শী", "ষী"}},
      {"কল", 24, {"কল"}},
      {"সি", 1, {"সি"}},
      {"সি", 3, {"সি", "শি", "ষি"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(variants(c.word, c.limit), c.expected) << c.word << " limit " << c.limit;
  }
  // Many confusable letters: the walk stops at the limit.
  EXPECT_EQ(variants("সিসিসিসি", 24).size(), 24u);
}

TEST_F(Ranking, SourceOrderAndDeduplication) {
  // Autocorrection A, typed T, user words [U1, T, U2], one variant in the
  // dictionary, completions that repeat T.
  const Dictionary d = open({.words = {"কী", "কি", "কিছু", "কিনা"}});
  // The repeated কি is dropped, and with room for five rows, the dictionary completions কিছু and
  // কিনা fall past the limit.
  const auto list = candidates("কি", std::string("আমি"), {"কিন্তু", "কি", "কিরণ"}, &d, 5);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"আমি", "কি", "কিন্তু", "কিরণ", "কী"}));
  EXPECT_EQ(list[0].source, S::Autocorrection);
  EXPECT_EQ(list[1].source, S::Typed);
  EXPECT_EQ(list[2].source, S::UserWord);
  EXPECT_EQ(list[4].source, S::DictionaryWord);
  // Index 0 means the autocorrection leads the list.
  EXPECT_EQ(preselect(list, "কি", &d, true), 0u);
}

TEST_F(Ranking, CompletionsShortestFirstAndLimits) {
  // Shortest first; equal lengths keep byte order (ম sorts before া).
  const Dictionary d = open({.words = {"কলম", "কলকাতা", "কল", "কলা"}});
  // The typed কল is itself a dictionary word and appears once, first.
  EXPECT_EQ(texts(candidates("কল", std::nullopt, {}, &d, 5)),
            (std::vector<std::string>{"কল", "কলম", "কলা", "কলকাতা"}));
  // A limit of zero or empty typed text gives no candidates at all.
  EXPECT_TRUE(candidates("কল", std::nullopt, {}, &d, 0).empty());
  EXPECT_TRUE(candidates("", std::nullopt, {}, &d, 5).empty());
  EXPECT_EQ(candidates("কল", std::nullopt, {}, &d, 2).size(), 2u);
}

TEST_F(Ranking, AutocorrectionEqualToTypedIsOneCandidate) {
  // No dictionary is needed, and the equal autocorrection keeps its Autocorrection source.
  const auto list = candidates("কি", std::string("কি"), {}, nullptr, 5);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].source, S::Autocorrection);
  EXPECT_EQ(preselect(list, "কি", nullptr, true), 0u);
}

TEST_F(Ranking, PreselectsSameLengthDictionaryWordForUnknownTypedText) {
  const Dictionary d = open({.words = {"কিছ", "কিছু"}});
  const std::vector<Candidate> list = {{"কিস", S::Typed},
                                       {"কিসে", S::UserWord},
                                       {"কিছুট", S::DictionaryWord},
                                       {"কিছ", S::DictionaryWord}};
  // কিস is unknown, so with the flag set the same-length কিছ at index 3 wins over the longer
  // কিছুট; without it the typed row stays.
  EXPECT_EQ(preselect(list, "কিস", &d, true), 3u);
  EXPECT_EQ(preselect(list, "কিস", &d, false), 0u);
  EXPECT_EQ(preselect(list, "কিছ", &d, true), 0u);  // the dictionary knows the typed text
  // An empty list still yields index 0.
  EXPECT_EQ(preselect({}, "কিস", &d, true), 0u);
}

}  // namespace
}  // namespace varnel::rank
