// Loose rows: whole readings of the keys and the longer words they begin, in
// one order, with a whole reading first (what a word end commits).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rows/query.hpp"
#include "spelling/model.hpp"

namespace varnel::rank {
namespace {

const loose::Index& words() {
  static const loose::Index index = loose::Index::build({
      {"বাংলা", 9000},
      {"বাংলাদেশ", 90000},
      {"বাংলাদেশের", 40000},
      {"ভাঙল", 100},
      {"বেঙ্গল", 200},
      {"শিক্ষা", 5000},
      {"শিক্ষক", 3000},
      {"সিক্স", 50},
  });
  return index;
}

Rows rows_for(const char* keys, const char* typed, std::size_t limit = 5) {
  Query q;
  q.keys = keys;
  q.typed = typed;
  q.index = &words();
  q.limit = limit;
  return loose_rows(q);
}

std::vector<std::string> texts(const Rows& rows) {
  std::vector<std::string> out;
  for (const Candidate& c : rows.list) out.push_back(c.text);
  return out;
}

bool has(const std::vector<std::string>& rows, const char* word) {
  return std::find(rows.begin(), rows.end(), word) != rows.end();
}

TEST(LooseRows, OfferLongerWordsButEndTheWordOnAReadingOfTheKeys) {
  struct Case {
    const char* keys;
    const char* typed;
    std::vector<const char*> longer;  // among the rows
    const char* first;                // the selected row
  };
  const Case cases[] = {
      // বাংলাদেশ is far more common than any reading of "bangl", yet a word
      // end commits what the keys read.
      {"bangl", "বাংল", {"বাংলা", "বাংলাদেশ"}, nullptr},
      {"shiksh", "শিক্ষ", {"শিক্ষা", "শিক্ষক"}, nullptr},
      // A longer word that is also a reading of the keys is whole, and may
      // lead.
      {"bangla", "বাংলা", {"বাংলাদেশ"}, "বাংলা"},
  };
  for (const Case& c : cases) {
    const Rows rows = rows_for(c.keys, c.typed);
    const std::vector<std::string> list = texts(rows);
    for (const char* word : c.longer) EXPECT_TRUE(has(list, word)) << c.keys << " " << word;
    ASSERT_LT(rows.selected, list.size());
    const std::string& selected = list[rows.selected];
    if (c.first) {
      EXPECT_EQ(selected, c.first) << c.keys;
    }
    for (const char* word : c.longer) EXPECT_NE(selected, word) << c.keys;
    EXPECT_TRUE(has(list, c.typed)) << c.keys;  // the exact conversion stays
  }
}

TEST(LooseRows, LongerWordsTakeRowsBesideTheWholeWords) {
  // Six whole readings and three longer words: five whole rows (the exact
  // conversion among them) and the longer words beside them, not in their
  // place.
  const Rows rows = rows_for("bangl", "বাংল", 5);
  const std::vector<std::string> list = texts(rows);
  const auto longer = std::count_if(list.begin(), list.end(), [](const std::string& w) {
    return w == "বাংলা" || w == "বাংলাদেশ" || w == "বাংলাদেশের";
  });
  EXPECT_EQ(longer, 3);
  EXPECT_TRUE(has(list, "ভাঙল"));
  EXPECT_TRUE(has(list, "বেঙ্গল"));
  EXPECT_TRUE(rows_for("bangl", "বাংল", 0).list.empty());
  // Only the exact conversion fits one row.
  EXPECT_EQ(texts(rows_for("bangl", "বাংল", 1)).front(), "বাংল");
}

TEST(LooseRows, CapitalsKeepTheExactConversionFirst) {
  // "shiksha" spells শিক্ষা, but the capital A is the scheme's own key for
  // আ: whoever types it means the exact spelling, known word or not.
  const Rows rows = rows_for("shikshA", "শিক্ষআ");
  ASSERT_FALSE(rows.list.empty());
  EXPECT_EQ(rows.list[rows.selected].text, "শিক্ষআ");
  EXPECT_TRUE(has(texts(rows), "শিক্ষা"));
  EXPECT_EQ(rows_for("shiksha", "শিকশা").list.front().text, "শিক্ষা");
}

// What a word end commits, asked alone: the same first row as the full
// rows, whether a dictionary word, the exact conversion or a reading spelled
// by the model leads.
TEST(LooseRows, TheFirstRowAskedAloneIsTheFullRowsFirst) {
  static const spelling::Model model = spelling::Model::build({{"নদী", 3000},
                                                               {"পাখী", 500},
                                                               {"দাদী", 400},
                                                               {"শিক্ষক", 3000},
                                                               {"শিক্ষা", 5000},
                                                               {"বাংলা", 9000},
                                                               {"দিন", 9000},
                                                               {"মিলন", 300},
                                                               {"শীতল", 200}},
                                                              spelling::ModelOptions{0.0});
  struct Case {
    const char* keys;
    const char* typed;
    const char* first;
  };
  const Case cases[] = {
      {"shiksha", "শিকশা", "শিক্ষা"},  // a dictionary word
      {"bangla", "বাংলা", "বাংলা"},   // the exact conversion is the word
      {"modi", "মদি", "মদী"},         // a spelled reading
      {"shiksh", "শিক্ষ", "সিক্স"},    {"bangl", "বাংল", "ভাঙল"},
  };
  for (const Case& c : cases) {
    Query q;
    q.keys = c.keys;
    q.typed = c.typed;
    q.index = &words();
    q.spelling = &model;
    const Rows full = loose_rows(q);
    q.first_only = true;
    const Rows first = loose_rows(q);
    ASSERT_FALSE(full.list.empty());
    ASSERT_FALSE(first.list.empty());
    EXPECT_EQ(full.list.front().text, c.first) << c.keys;
    EXPECT_EQ(first.list.front().text, full.list.front().text) << c.keys;
  }
}

}  // namespace
}  // namespace varnel::rank
