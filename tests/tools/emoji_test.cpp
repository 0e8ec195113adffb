#include "engine/tools/emoji.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "common/utf8.hpp"

namespace varnel {
namespace {

TEST(Loose, FoldsSpellingVariants) {
  EXPECT_EQ(detail::loose("ঈঊণযশষীূ"), "ইউনজসসিু");
  EXPECT_EQ(detail::loose("\u09AC\u09BF\u09A1\u09BC\u09BE\u09B2"),
            "\u09AC\u09BF\u09A1\u09BE\u09B2");
  // The precomposed nukta letters fold as their decomposed forms do.
  EXPECT_EQ(detail::loose("\u09DC\u09DD\u09DF"),
            detail::loose("\u09A1\u09BC\u09A2\u09BC\u09AF\u09BC"));
  EXPECT_EQ(detail::loose("abc ক"), "abc ক");
}

TEST(EmojiMaps, BuiltFromRows) {
  const std::string text =
      "bn\tকেশ\tA\n"  // a variant of কেস, before it in the file
      "bn\tকেস\tB\n"
      "bn\tইহুদি\tC\n"
      "bn\tইহুদী\tD\n"  // folds to ইহুদি, which is already there
      "bn\tঈশ\tE\n"
      "bn\tইষ\tF\n"  // both fold to ইস: the first in file order wins
      "en\tcat\tG\tignored\n"
      "en\tcat\tH\n"  // a later equal key replaces an earlier one
      "en\tno emoji\n"
      "broken line\n"
      "en\tdog\tI";
  const EmojiMaps maps = detail::build_emoji_maps(text);
  EXPECT_EQ(maps.loose_table.at("কেস"), "B");
  EXPECT_EQ(maps.loose_table.at("ইহুদি"), "C");
  EXPECT_EQ(maps.loose_table.at("ইস"), "E");
  EXPECT_EQ(maps.loose_table.size(), 3u);
  EXPECT_EQ(maps.table.at("en\tcat"), "H");
  EXPECT_EQ(maps.table.at("en\tdog"), "I");
  EXPECT_EQ(maps.table.at("bn\tকেশ"), "A");
  EXPECT_EQ(maps.table.size(), 8u);
  // The maps refer to the text; nothing is copied.
  const auto& [key, value] = *maps.table.find("en\tdog");
  EXPECT_GE(value.data(), text.data());
  EXPECT_LT(value.data(), text.data() + text.size());
}

TEST(EmojiTable, RowsAreWellFormed) {
  std::string_view text = emoji_table_text();
  ASSERT_FALSE(text.empty());
  ASSERT_EQ(text.back(), '\n');
  std::string last_language = "bn";
  std::string last_word;
  std::set<std::pair<std::string, std::string>> seen;
  std::size_t rows = 0;
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find('\n'));
    text.remove_prefix(line.size() + 1);
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = line.find('\t', t1 + 1);
    ASSERT_NE(t2, std::string_view::npos) << line;
    ASSERT_EQ(line.find('\t', t2 + 1), std::string_view::npos) << line;
    const std::string language(line.substr(0, t1));
    const std::string word(line.substr(t1 + 1, t2 - t1 - 1));
    ASSERT_TRUE(utf8::valid(line)) << line;
    ASSERT_FALSE(word.empty());
    ASSERT_FALSE(line.substr(t2 + 1).empty()) << line;
    if (language != last_language) {
      ASSERT_EQ(last_language, "bn");
      ASSERT_EQ(language, "en");
      last_word.clear();
    } else if (rows > 0) {
      EXPECT_LT(last_word, word) << "rows not sorted or repeated at " << line;
    }
    for (char32_t c : utf8::decode(word)) {
      EXPECT_TRUE(c != U'\u09DC' && c != U'\u09DD' && c != U'\u09DF') << line;
      EXPECT_FALSE(c >= U'A' && c <= U'Z') << line;
      EXPECT_FALSE(c == U' ' || c == U'\t') << line;
    }
    seen.emplace(language, word);
    last_language = language;
    last_word = word;
    ++rows;
  }
  EXPECT_EQ(seen.size(), rows);
  EXPECT_EQ(last_language, "en");
}

struct NameCase {
  const char* name;
  std::optional<std::string_view> emoji;
};

TEST(ByName, Table) {
  static const NameCase cases[] = {
      {"biRal", "🐈"},  // বিড়াল: a bn word with a nukta letter
      {"ca", "☕"},     // চা
      {"shot", "💯"},   // শত: the Bengali reading wins over the English word "shot"
      {"CAT", "🐈"},    // no Bengali reading; lowered for the English rows
      {"tea", "☕"},
      {"TEA", "☕"},  // lowered for the English rows only
      {"Tea", "☕"},
      {"yo-yo", "🪀"},
      {"zzz", "💤"},
      {"", std::nullopt},
      {"a b", std::nullopt},
      {"চা", std::nullopt},
      {"tea!", std::nullopt},
      {"qqqqxxxxqqqq", std::nullopt},
      {"\xFF", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(by_name(c.name), c.emoji) << c.name;
}

TEST(ByName, LengthLimitIsThirtyBytes) {
  // The longest plain English word of the table within the limit is found.
  EXPECT_FALSE(by_name(std::string(31, 'a')).has_value());
  std::string longest;
  std::string_view text = emoji_table_text();
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find('\n'));
    text.remove_prefix(line.size() + 1);
    if (!line.starts_with("en\t")) continue;
    const std::string_view word = line.substr(3, line.find('\t', 3) - 3);
    bool plain = true;
    for (char c : word) plain = plain && ((c >= 'a' && c <= 'z') || c == '-');
    if (plain && word.size() <= 30 && word.size() > longest.size()) longest = word;
  }
  ASSERT_GT(longest.size(), 12u);
  EXPECT_TRUE(by_name(longest).has_value()) << longest;
}

}  // namespace
}  // namespace varnel
