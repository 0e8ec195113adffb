#include "store/dictionary_builder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite_helpers.hpp"
#include "store/dictionary.hpp"

namespace varnel {
namespace {

using testing::TempDir;

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

DictionarySources words_only(std::string words) {
  DictionarySources sources;
  sources.words = std::move(words);
  return sources;
}

std::size_t files_in(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

TEST(DictionaryBuilder, WritesEveryTableAndCountsSkippedLines) {
  TempDir folder;
  DictionarySources sources;
  // A hunspell count line, flags, a field after a tab, a repeat, ill-formed
  // UTF-8, Latin text, a blank line and a CRLF ending.
  sources.words = "7\nআমি/ABC\nতুমি\tpo:noun\nআমি\n\xE0\xA6\nhello\n\nসে\r\n";
  sources.more = "গান\nআমি\n";
  sources.autocorrect =
      "# comment\nkomputer\tkompiuTar\nKomputer\tkompiuTar\nno tab\ntv\tTibhi\textra\ntv\tTibhi\n"
      "tv\tTI\n";
  sources.suffixes = "er\tের\nte\tte\n";
  sources.license = "GPL-2";
  const std::string out = folder.file("words.sqlite");

  const auto report = build_dictionary(sources, out);
  ASSERT_TRUE(report.ok()) << report.error();
  EXPECT_EQ(report->words.written, 3);
  EXPECT_EQ(report->words.duplicates, 1);
  EXPECT_EQ(report->words.not_utf8, 1);
  EXPECT_EQ(report->words.malformed, 1);
  EXPECT_EQ(report->more.written, 1);  // আমি is a word of the main list
  EXPECT_EQ(report->more.duplicates, 1);
  EXPECT_EQ(report->autocorrect.written, 2);
  EXPECT_EQ(report->autocorrect.malformed, 3);  // upper case, no tab, two tabs
  EXPECT_EQ(report->autocorrect.duplicates, 1);
  EXPECT_EQ(report->suffixes.written, 1);
  EXPECT_EQ(report->suffixes.malformed, 1);

  const auto dictionary = Dictionary::open(out);
  ASSERT_TRUE(dictionary.ok()) << dictionary.error();
  for (const char* word : {"আমি", "তুমি", "সে", "গান"}) {
    EXPECT_TRUE(dictionary->contains(word)) << word;
  }
  EXPECT_FALSE(dictionary->contains("আমি/ABC"));
  EXPECT_EQ(testing::sql_text(out, "SELECT bangla FROM suffixes WHERE roman = 'er'"), "ের");
  EXPECT_EQ(dictionary->autocorrect().size(), 2u);
  const DictionaryInfo info = dictionary->info();
  EXPECT_EQ(info.license, "GPL-2");
  EXPECT_EQ(info.snapshot, std::nullopt);
  EXPECT_EQ(info.words, 4);                // each word counted once
  EXPECT_EQ(files_in(folder.path()), 1u);  // written where it was told, nowhere else
}

TEST(DictionaryBuilder, WithoutOptionalSourcesWritesOnlyWords) {
  TempDir folder;
  const std::string out = folder.file("w.sqlite");
  ASSERT_TRUE(build_dictionary(words_only("আমি\n"), out).ok());
  const auto dictionary = Dictionary::open(out);
  ASSERT_TRUE(dictionary.ok());
  EXPECT_FALSE(dictionary->has_more());
  EXPECT_FALSE(dictionary->has_autocorrect());
  EXPECT_EQ(testing::sql_text(out, "PRAGMA journal_mode"), "delete");
  // A file without the frequency table (every file written before it) reads
  // as one without frequencies.
  EXPECT_FALSE(dictionary->has_frequencies());
  EXPECT_EQ(dictionary->frequency("আমি"), std::nullopt);
  int rows = 0;
  dictionary->for_each_frequency([&](std::string_view, std::int64_t, int) { ++rows; });
  EXPECT_EQ(rows, 0);
}

struct Row {
  std::string word;
  std::int64_t count;
  int sources;
  bool operator==(const Row&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.word << " " << row.count << " " << row.sources;
  }
};

// Two frequency lists and the word list merge into `frequencies`: counts per
// 100 million tokens of each list, summed; the sources of each word; forms
// normalised and merged; non-words and rare forms left out; `words` as
// without the lists.
TEST(DictionaryBuilder, FrequencyListsMergeIntoTheFrequencyTable) {
  TempDir folder;
  DictionarySources sources;
  sources.words = "3\nআমি/X\nগান\nআঁাখ\n";  // the last is a slip normalize rejects
  // Scaled counts (per 10^9 tokens, adding up to 10^9) over 5 * 10^8 tokens:
  // a count of 2 is one occurrence.
  sources.frequencies.push_back(
      {"unilex",
       "Form\tFrequency\n\n# SPDX-License-Identifier: Unicode-DFS-2016\n# Corpus-Size: 500000000\n"
       "আমি\t400000000\n"
       "\u09A8\u09AF\u09BC\u09BE\t200000000\n"  // নয়া with য + nukta
       "\u09A8\u09DF\u09BE\t100000000\n"        // নয়া with য়
       "hello\t100000000\n"
       "বই\t199999998\n"
       "হাঁস\t2\n"});
  sources.frequencies.push_back(
      {"opensubtitles", "আমি 600000000\n। 399999997\nতুমি 2\nসে 1\nno count\n"});
  sources.minimum_occurrences = 2;
  // A derived table gets every word with its count.
  sources.derived.push_back({"spelling", "model", [](const WordCounts& words) {
                               std::string encoded;
                               for (const auto& [word, count] : words) {
                                 encoded += word + "=" + std::to_string(count) + ";";
                               }
                               return encoded;
                             }});
  const std::string out = folder.file("f.sqlite");

  const auto report = build_dictionary(sources, out);
  ASSERT_TRUE(report.ok()) << report.error();
  ASSERT_EQ(report->frequencies.size(), 2u);
  const FrequencyCounts& unilex = report->frequencies[0];
  EXPECT_EQ(unilex.name, "unilex");
  EXPECT_EQ(unilex.forms, 6);
  EXPECT_EQ(unilex.tokens, 1000000000);
  EXPECT_EQ(unilex.words, 3);
  EXPECT_EQ(unilex.not_word, 1);
  EXPECT_EQ(unilex.merged, 1);
  EXPECT_EQ(unilex.below_minimum, 1);  // হাঁস: one occurrence
  EXPECT_EQ(unilex.malformed, 0);      // the header line is not counted
  const FrequencyCounts& subtitles = report->frequencies[1];
  EXPECT_EQ(subtitles.forms, 4);
  EXPECT_EQ(subtitles.tokens, 1000000000);
  EXPECT_EQ(subtitles.words, 2);
  EXPECT_EQ(subtitles.not_word, 1);
  EXPECT_EQ(subtitles.below_minimum, 1);  // সে
  EXPECT_EQ(subtitles.malformed, 1);
  EXPECT_EQ(report->frequency_rows, 6);

  const auto dictionary = Dictionary::open(out);
  ASSERT_TRUE(dictionary.ok()) << dictionary.error();
  ASSERT_TRUE(dictionary->has_frequencies());
  std::vector<Row> rows;
  dictionary->for_each_frequency([&](std::string_view word, std::int64_t count, int from) {
    rows.push_back({std::string(word), count, from});
  });
  const std::vector<Row> expected = {
      {"আঁাখ", 0, 1},  // kept as the word list has it
      {"আমি", 40000000 + 60000000, 1 | 2 | 4},
      {"গান", 0, 1},                        // only the word list
      {"তুমি", 1, 4},                        // 0.2 per 100 million: at least 1
      {"\u09A8\u09DF\u09BE", 30000000, 2},  // both spellings of নয়া
      {"বই", 20000000, 2},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(dictionary->frequency("বই"), 20000000);
  EXPECT_EQ(dictionary->frequency("গান"), 0);
  EXPECT_EQ(dictionary->frequency("হাঁস"), std::nullopt);
  EXPECT_EQ(dictionary->meta("frequency.sources"), "1 words; 2 unilex; 4 opensubtitles");
  EXPECT_EQ(dictionary->spelling_model(),
            "আঁাখ=0;আমি=100000000;গান=0;তুমি=1;\u09A8\u09DF\u09BE=30000000;বই=20000000;");
  // The word lists' tables are as without the frequency lists.
  EXPECT_EQ(dictionary->info().words, 3);
  EXPECT_FALSE(dictionary->contains("বই"));
  EXPECT_TRUE(dictionary->starting_with("ব", 10).empty());
}

TEST(DictionaryBuilder, UnknownOrRepeatedFrequencyListFails) {
  TempDir folder;
  DictionarySources sources = words_only("আমি\n");
  sources.frequencies.push_back({"wikipedia", "আমি 1\n"});
  const auto unknown = build_dictionary(sources, folder.file("a.sqlite"));
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "unknown frequency list \"wikipedia\" (known: unilex, opensubtitles)");
  sources.frequencies = {{"unilex", "আমি\t1\n"}, {"unilex", "আমি\t1\n"}};
  const auto twice = build_dictionary(sources, folder.file("b.sqlite"));
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error(), "frequency list \"unilex\" given twice");
  EXPECT_EQ(files_in(folder.path()), 0u);
}

// Counts past any real corpus are skipped and counted, not added into a total
// that wraps around and flattens every other count; a list whose counts add
// up past 64 bits' reach is refused.
TEST(DictionaryBuilder, HugeFrequencyCountsAreSkippedOrRefused) {
  TempDir folder;
  DictionarySources sources = words_only("আমি\n");
  sources.frequencies.push_back({"opensubtitles",
                                 "আমি 600\nতুমি 400\nসে 9223372036854775807\n"
                                 "ও 99999999999999999999999\nকে 1000000000000001\n"});
  const std::string out = folder.file("f.sqlite");
  const auto report = build_dictionary(sources, out);
  ASSERT_TRUE(report.ok()) << report.error();
  EXPECT_EQ(report->frequencies[0].too_large, 3);
  EXPECT_EQ(report->frequencies[0].tokens, 1000);
  EXPECT_EQ(report->frequencies[0].malformed, 0);
  const auto dictionary = Dictionary::open(out);
  ASSERT_TRUE(dictionary.ok());
  EXPECT_EQ(dictionary->frequency("আমি"), 60000000);
  EXPECT_EQ(dictionary->frequency("তুমি"), 40000000);
  EXPECT_EQ(dictionary->frequency("সে"), std::nullopt);

  std::string many;
  for (int i = 0; i < 1001; ++i) many += "আমি 1000000000000000\n";
  sources.frequencies = {{"unilex", many}};
  const auto refused = build_dictionary(sources, folder.file("g.sqlite"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.code(), ErrorCode::InvalidInput);
  EXPECT_EQ(refused.error(), "frequency list \"unilex\": its counts add up to more than 10^18");
  EXPECT_FALSE(std::filesystem::exists(folder.file("g.sqlite")));
}

// A build that cannot open its file fails and leaves what is there alone.
TEST(DictionaryBuilder, FailedBuildLeavesNothingBehind) {
  TempDir folder;
  EXPECT_FALSE(build_dictionary(words_only("আমি\n"), folder.file("no/such/folder/w.sqlite")).ok());

  const std::string occupied = folder.file("occupied");
  std::filesystem::create_directory(occupied);
  testing::write_file(occupied + "/keep", "x");
  EXPECT_FALSE(build_dictionary(words_only("আমি\n"), occupied).ok());
  EXPECT_EQ(files_in(folder.path()), 1u);
  EXPECT_EQ(read(occupied + "/keep"), "x");
}

// A list without a single word is refused before any file is made; a word
// too long to be one is skipped and counted.
TEST(DictionaryBuilder, RefusesAnEmptyListAndSkipsOverlongWords) {
  TempDir folder;
  const std::string out = folder.file("w.sqlite");
  for (const char* words : {"", "\n\n", "12\nhello\n"}) {
    const auto report = build_dictionary(words_only(words), out);
    ASSERT_FALSE(report.ok()) << words;
    EXPECT_NE(report.error().find("no Bengali word"), std::string::npos) << report.error();
  }
  EXPECT_EQ(files_in(folder.path()), 0u);

  std::string longest;
  for (std::size_t i = 0; i < kMaxWordChars; ++i) longest += "ক";
  const auto report = build_dictionary(words_only("আমি\n" + longest + "\n" + longest + "ক\n"), out);
  ASSERT_TRUE(report.ok()) << report.error();
  EXPECT_EQ(report->words.written, 2);
  EXPECT_EQ(report->words.too_long, 1);
}

// Our curated tables must build without a single skipped line.
TEST(DictionaryBuilder, CuratedTablesAreClean) {
  TempDir folder;
  DictionarySources sources;
  sources.words = "আমি\n";
  sources.autocorrect = read(VARNEL_SOURCE_DIR "/data/dictionary/autocorrect.tsv");
  sources.suffixes = read(VARNEL_SOURCE_DIR "/data/dictionary/suffixes.tsv");
  const auto report = build_dictionary(sources, folder.file("w.sqlite"));
  ASSERT_TRUE(report.ok()) << report.error();
  EXPECT_EQ(report->autocorrect.skipped(), 0);
  EXPECT_EQ(report->suffixes.skipped(), 0);
  EXPECT_GE(report->autocorrect.written, 200);
}

}  // namespace
}  // namespace varnel
