#include "store/dictionary_builder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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
  EXPECT_EQ(report->more.written, 2);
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
  EXPECT_EQ(dictionary->suffix("er"), "ের");
  EXPECT_EQ(dictionary->autocorrect().size(), 2u);
  const DictionaryInfo info = dictionary->info();
  EXPECT_EQ(info.license, "GPL-2");
  EXPECT_EQ(info.snapshot, std::nullopt);
  EXPECT_EQ(info.words, 5);
  EXPECT_EQ(files_in(folder.path()), 1u);  // no temporary file left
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
}

// A failed build leaves neither a partial file nor a temporary one, and an
// existing file at the destination is untouched.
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
