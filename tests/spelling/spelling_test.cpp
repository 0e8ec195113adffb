#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "spelling/model.hpp"
#include "spelling/search.hpp"

namespace varnel::spelling {
namespace {

// Words that teach the long ী at the end of a word and the short ি before a
// consonant, ষ before ট and শ at the start of a word.
const Model& model() {
  static const Model m =
      Model::build({{"নদী", 3000},  {"পাখী", 500},  {"বাড়ী", 800},  {"গাড়ী", 900},  {"দাদী", 400},
                    {"মিষ্টি", 900}, {"কাষ্ঠ", 100},  {"কষ্ট", 2000},  {"দৃষ্টি", 1000}, {"শিক্ষক", 3000},
                    {"শহর", 3000},  {"শরীর", 1000}, {"শিল্প", 900},  {"কিতাব", 100}, {"দিন", 9000},
                    {"মিলন", 300},  {"শীতল", 200},  {"শাপলা", 100}, {"পুষ্টি", 300},  {"সৃষ্টি", 800}},
                   ModelOptions{0.0});
  return m;
}

std::vector<std::string> words_of(const std::vector<Reading>& readings) {
  std::vector<std::string> words;
  for (const Reading& r : readings) words.push_back(r.word);
  return words;
}

TEST(SpellingModel, LearnsWhatFollowsWhat) {
  const History start = kEdge;
  const auto sha = labels_of("শ")[0];
  const auto sa = labels_of("স")[0];
  EXPECT_LT(model().cost(start, sha), model().cost(start, sa));
  // A word ends in ী more than in ি after নদ.
  const History nod = after(after(start, labels_of("ন")[0]), labels_of("দ")[0]);
  EXPECT_LT(model().cost(nod, labels_of("ী")[0]), model().cost(nod, labels_of("ি")[0]));
  // Unseen letters after a seen history still have a finite cost.
  EXPECT_LT(model().cost(nod, labels_of("ঢ")[0]), 100.0f);
}

TEST(SpellingModel, RoundTripsThroughItsBytes) {
  const std::string bytes = model().bytes();
  const auto read = Model::from_bytes(bytes);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->bytes(), bytes);
  EXPECT_EQ(read->ngrams(), model().ngrams());
  for (const char* word : {"নদী", "শহর", "কষ্ট"}) {
    EXPECT_EQ(word_cost(*read, word), word_cost(model(), word)) << word;
  }
}

TEST(SpellingModel, RefusesDamagedBytes) {
  const std::string bytes = model().bytes();
  std::string wrong_marker = bytes;
  wrong_marker[0] = 'x';
  std::string newer = bytes;
  newer[std::string_view("varnel-spelling").size()] = 9;
  std::string unsorted = bytes;
  // The first two n-gram keys swapped: out of order.
  const std::size_t keys = std::string_view("varnel-spelling").size() + 16;
  std::swap_ranges(unsorted.begin() + keys, unsorted.begin() + keys + Model::kOrder,
                   unsorted.begin() + keys + Model::kOrder);
  for (const std::string& damaged :
       {std::string(), bytes.substr(0, bytes.size() - 1), bytes + "x", wrong_marker, unsorted}) {
    EXPECT_FALSE(Model::from_bytes(damaged));
  }
  const auto other = Model::from_bytes(newer);
  ASSERT_FALSE(other);
  EXPECT_EQ(other.code(), ErrorCode::Unsupported);
}

struct Case {
  const char* roman;
  const char* best;
};

class Spell : public ::testing::TestWithParam<Case> {};

// Keys the rules read several ways: the model picks the way words are spelled.
TEST_P(Spell, BestReadingIsSpelledAsWordsAre) {
  const auto readings = spell(model(), GetParam().roman);
  ASSERT_FALSE(readings.empty());
  EXPECT_EQ(readings.front().word, GetParam().best) << ::testing::PrintToString(words_of(readings));
  EXPECT_TRUE(std::is_sorted(readings.begin(), readings.end(),
                             [](const Reading& a, const Reading& b) { return a.cost < b.cost; }));
}
INSTANTIATE_TEST_SUITE_P(Readings, Spell,
                         ::testing::Values(Case{"modi", "মদী"}, Case{"kishto", "কিষ্ট"}));

TEST(Spell, NothingForKeysNoReadingFits) {
  EXPECT_TRUE(spell(model(), "").empty());
  EXPECT_TRUE(spell(model(), std::string(41, 'a')).empty());
  EXPECT_TRUE(spell(Model{}, "nodi").empty());
  // Digits and punctuation are passed over at a cost, never read as letters.
  for (const Reading& r : spell(model(), "no3di!")) {
    EXPECT_EQ(r.word.find_first_of("3!"), std::string::npos);
  }
}

}  // namespace
}  // namespace varnel::spelling
