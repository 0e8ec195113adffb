/*
 * Tests Dictionary against SQLite files built in a temporary folder. The DictionaryFile fixture
 * writes the kMeta batch and then a table batch to a file, and opens it. The tests check
 * completion order and limits, exact-match lookup, counts and meta values, and what happens when
 * optional tables or the words table are missing. They also cover damaged pages, wrong or missing
 * meta rows, files that are not databases, and the dictionary the build produces. The plain
 * queries answer empty where a fault stops them, while the read_ variants return SQLite's reason.
 */
#include "store/dictionary.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/utf8.hpp"
#include "sqlite_helpers.hpp"

namespace varnel {
namespace {

using testing::sql;
using testing::TempDir;
using Words = std::vector<std::string>;

// The exact refusal text for a database whose meta does not mark it as a dictionary; tests compare
// against it to tell a format refusal from an SQLite open failure.
constexpr const char* kNotADictionary = "not a Varnel dictionary, version 1";

// Every fixture file begins with this batch; the WrongMeta cases show that both rows must match
// exactly, including case, spacing and the TEXT type of the version.
constexpr const char* kMeta =
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
    "INSERT INTO meta VALUES ('format', 'varnel-dictionary'), ('version', '1');";

// Three words of কম… in `words`, five in `more` (one in both), an
// autocorrect row with a NULL value, and a word that is not valid UTF-8.
constexpr const char* kFull =
    "INSERT INTO meta VALUES ('license', 'GPL-2'), ('snapshot', 'test 1');"
    "CREATE TABLE words (word TEXT PRIMARY KEY) WITHOUT ROWID;"
    "INSERT INTO words VALUES ('কমলা'), ('কম'), ('কমল'), ('আমি'), ('আমরা'), ('দই'),"
    "  (CAST(X'E0A695FF' AS TEXT));"
    "CREATE TABLE more (word TEXT PRIMARY KEY) WITHOUT ROWID;"
    "INSERT INTO more VALUES ('কমলালেবু'), ('কমতি'), ('কমা'), ('কমলা'), ('কমিটি'), ('গান');"
    "CREATE TABLE autocorrect (roman TEXT, phonetic TEXT);"
    "INSERT INTO autocorrect VALUES ('komputer', 'kompiuTar'), ('bad', NULL), ('tv', 'Tibhi');"
    "CREATE TABLE suffixes (roman TEXT PRIMARY KEY, bangla TEXT);"
    "INSERT INTO suffixes VALUES ('er', 'ের');";

// `words` only: no more, autocorrect, suffixes, license or snapshot.
constexpr const char* kPlain =
    "CREATE TABLE words (word TEXT PRIMARY KEY) WITHOUT ROWID;"
    "INSERT INTO words VALUES ('কম'), ('কমল');";

class DictionaryFile : public ::testing::Test {
 protected:
  // Runs kMeta and then the caller's batch on the named file, and sql fails the test on any SQL
  // error. Calling it twice with the same name would run kMeta again, which fails because meta
  // already exists.
  std::string make(const char* tables, const char* name = "words.sqlite") {
    const std::string path = folder_.file(name);
    sql(path, kMeta);
    sql(path, tables);
    return path;
  }
  // Uses EXPECT instead of ASSERT because gtest's ASSERT macros only work in functions returning
  // void; the error text is printed when opening fails.
  Dictionary open(const char* tables) {
    auto dictionary = Dictionary::open(make(tables));
    EXPECT_TRUE(dictionary.ok()) << dictionary.error();
    return std::move(dictionary).value();
  }
  TempDir folder_;
};

// One starting_with case: the prefix, the count n asked for, and the exact ordered list expected.
struct Completion {
  const char* prefix;
  std::size_t n;
  Words expected;
};

// Joins the file fixture to the parameter, so each case opens its own new kFull file.
class Completions : public DictionaryFile, public ::testing::WithParamInterface<Completion> {};

TEST_P(Completions, ShortestFirstThenMore) {
  const Dictionary dictionary = open(kFull);
  EXPECT_EQ(dictionary.starting_with(GetParam().prefix, GetParam().n), GetParam().expected);
}

// Inside each table, results are ordered by length and then by bytes. From more, কমা (3 code
// points) comes before কমতি and কমলা (4 each, with ত before ল), then কমিটি (5) and কমলালেবু (8).
// With n=4, the three words rows take most of the count and only কমা comes from more.
INSTANTIATE_TEST_SUITE_P(
    Dictionary, Completions,
    ::testing::Values(
        // 3 from words (shortest first), then 5 from more: 8, not 10; কমলা twice.
        Completion{"কম", 10, {"কম", "কমল", "কমলা", "কমা", "কমতি", "কমলা", "কমিটি", "কমলালেবু"}},
        Completion{"কম", 2, {"কম", "কমল"}}, Completion{"কম", 4, {"কম", "কমল", "কমলা", "কমা"}},
        // আমরা sorts first by bytes but is longer.
        Completion{"আম", 10, {"আমি", "আমরা"}}, Completion{"কম", 0, {}}, Completion{"", 10, {}},
        Completion{"খ", 10, {}},
        // Only more has গ…; the ill-formed word under ক is skipped.
        Completion{"গ", 3, {"গান"}}, Completion{"ক", 1, {"কম"}}));

// Only whole-word matches count, and কমিটি and গান are found only in more. A bare prefix, added
// spaces, an empty string or Latin text all answer false.
TEST_F(DictionaryFile, ContainsLooksInWordsThenMore) {
  const Dictionary dictionary = open(kFull);
  const std::pair<const char*, bool> cases[] = {
      {"কম", true},   {"কমিটি", true}, {"গান", true}, {"ক", false},
      {" কম", false}, {"কম ", false},  {"", false},   {"kom", false},
  };
  for (const auto& [word, known] : cases) EXPECT_EQ(dictionary.contains(word), known) << word;
}

TEST_F(DictionaryFile, TablesAndMeta) {
  const Dictionary dictionary = open(kFull);
  EXPECT_TRUE(dictionary.has_more());
  EXPECT_TRUE(dictionary.has_autocorrect());
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // The ('bad', NULL) row is left out of the pairs, yet info().autocorrections below still counts
  // it, which gives 3.
  EXPECT_EQ(dictionary.autocorrect(), (Pairs{{"komputer", "kompiuTar"}, {"tv", "Tibhi"}}));
  EXPECT_EQ(dictionary.meta("license"), "GPL-2");
  EXPECT_EQ(dictionary.meta("nothing"), std::nullopt);
  const DictionaryInfo info = dictionary.info();
  EXPECT_EQ(info.license, "GPL-2");
  EXPECT_EQ(info.snapshot, "test 1");
  // Adds the row counts of both tables, so the copy of কমলা in both and the ill-formed row are all
  // counted.
  EXPECT_EQ(info.words, 7 + 6);
  EXPECT_EQ(info.suffixes, 1);
  EXPECT_EQ(info.autocorrections, 3);
}

TEST_F(DictionaryFile, OptionalTablesMissing) {
  const Dictionary dictionary = open(kPlain);
  EXPECT_FALSE(dictionary.has_more());
  EXPECT_FALSE(dictionary.has_autocorrect());
  EXPECT_TRUE(dictionary.autocorrect().empty());
  EXPECT_EQ(dictionary.starting_with("ক", 10), (Words{"কম", "কমল"}));
  EXPECT_FALSE(dictionary.contains("কমিটি"));
  const DictionaryInfo info = dictionary.info();
  // Missing optional tables are not errors for the read_ variants, unlike the missing words table
  // in the next test.
  const auto read = dictionary.read_info();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->words, 2);
  EXPECT_EQ(read->suffixes, 0);
  EXPECT_EQ(dictionary.read_starting_with("ক", 10).value(), (Words{"কম", "কমল"}));
  EXPECT_EQ(dictionary.read_contains("কমিটি").value(), false);
  // An absent license reads as an empty string, while an absent snapshot stays nullopt.
  EXPECT_EQ(info.license, "");
  EXPECT_EQ(info.snapshot, std::nullopt);
  EXPECT_EQ(info.words, 2);
  EXPECT_EQ(info.suffixes, 0);
  EXPECT_EQ(info.autocorrections, 0);
}

TEST_F(DictionaryFile, WithoutWordsTableOnlyMoreAnswers) {
  const Dictionary dictionary = open(
      "CREATE TABLE more (word TEXT PRIMARY KEY) WITHOUT ROWID;"
      "INSERT INTO more VALUES ('গান'), ('গানে');");
  // Without a words table, the plain queries still answer from more alone, and info().words counts
  // only more's two rows.
  EXPECT_TRUE(dictionary.contains("গান"));
  EXPECT_FALSE(dictionary.contains("কম"));
  EXPECT_EQ(dictionary.starting_with("গা", 5), (Words{"গান", "গানে"}));
  EXPECT_EQ(dictionary.info().words, 2);
  // A caller that must not take the missing table for "no" is told.
  const auto found = dictionary.read_contains("গান");
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error(), "no such table: words");
  EXPECT_EQ(dictionary.read_starting_with("গা", 5).error(), "no such table: words");
  EXPECT_EQ(dictionary.read_info().error(), "no such table: words");
}

// The 400-row cap comes before the sort: the short word that sorts after 450
// longer ones is not seen.
TEST_F(DictionaryFile, CompletionReadsAtMost400Rows) {
  std::string batch =
      "CREATE TABLE words (word TEXT PRIMARY KEY) WITHOUT ROWID; INSERT INTO words VALUES ";
  // There are 32 letters, so 32 × 32 pairs are available; the break stops at 450 = 14 × 32 + 2
  // rows, running কককক, কককখ and onward.
  const std::u32string letters = U"কখগঘঙচছজঝঞটঠডঢণতথদধনপফবভমযরলশষসহ";
  int added = 0;
  for (const char32_t a : letters) {
    for (const char32_t b : letters) {
      if (added == 450) break;
      // Only the first row has no leading comma, because added++ yields 0 only then.
      batch += (added++ ? ",('" : "('") + utf8::encode(std::u32string{U'ক', U'ক', a, b}) + "')";
    }
  }
  // কৌ is the shortest word, but its vowel sign sorts after every কক… row by bytes. A read of the
  // first 400 rows in key order therefore never reaches it.
  batch += ",('কৌ');";
  const Dictionary dictionary = open(batch.c_str());
  EXPECT_TRUE(dictionary.contains("কৌ"));
  EXPECT_EQ(dictionary.starting_with("ক", 1), (Words{"কককক"}));
  // With the longer prefix, the read starts at কৌ itself, so the word is found.
  EXPECT_EQ(dictionary.starting_with("কৌ", 1), (Words{"কৌ"}));
  // Asked again (a kept answer) and with another count.
  EXPECT_EQ(dictionary.starting_with("ক", 1), (Words{"কককক"}));
  // Each n must give its own list length, so an answer kept for n=1 cannot stand in for n=3, nor
  // the reverse.
  EXPECT_EQ(dictionary.starting_with("ক", 3), (Words{"কককক", "কককখ", "কককগ"}));
  EXPECT_EQ(dictionary.starting_with("ক", 1), (Words{"কককক"}));
}

// name labels the generated test; batch builds a file whose meta is wrong or missing.
struct BadMeta {
  const char* name;
  const char* batch;
};

class WrongMeta : public ::testing::TestWithParam<BadMeta> {};

// Writes the batch to a new file directly, not through the fixture, so kMeta is never added.
TEST_P(WrongMeta, IsNotADictionary) {
  TempDir folder;
  const std::string path = folder.file("bad.sqlite");
  sql(path, GetParam().batch);
  const auto dictionary = Dictionary::open(path);
  ASSERT_FALSE(dictionary.ok());
  EXPECT_EQ(dictionary.error(), kNotADictionary);
}

// These meta tables have untyped columns, so VersionInteger stores a real INTEGER 1; it is refused
// just like a capital letter or a trailing space, which shows the check compares exact text.
INSTANTIATE_TEST_SUITE_P(
    Dictionary, WrongMeta,
    ::testing::Values(
        BadMeta{"FormatCase",
                "CREATE TABLE meta (key, value); INSERT INTO meta VALUES ('format', "
                "'Varnel-dictionary'), ('version', '1');"},
        BadMeta{"Version2",
                "CREATE TABLE meta (key, value); INSERT INTO meta VALUES ('format', "
                "'varnel-dictionary'), ('version', '2');"},
        BadMeta{"VersionSpaced",
                "CREATE TABLE meta (key, value); INSERT INTO meta VALUES ('format', "
                "'varnel-dictionary'), ('version', '1 ');"},
        BadMeta{"VersionInteger",
                "CREATE TABLE meta (key, value); INSERT INTO meta VALUES ('format', "
                "'varnel-dictionary'), ('version', 1);"},
        BadMeta{"NoFormat",
                "CREATE TABLE meta (key, value); INSERT INTO meta VALUES ('version', '1');"},
        BadMeta{"NoMeta", "CREATE TABLE words (word TEXT PRIMARY KEY) WITHOUT ROWID;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictionaryOpen, FilesThatAreNotDictionariesFailWithSQLiteText) {
  TempDir folder;
  const std::string missing = folder.file("missing.sqlite");
  const std::string text = folder.file("text.sqlite");
  testing::write_file(text, std::string(4096, 'x'));
  const std::string empty_dir = folder.file("folder");
  std::filesystem::create_directory(empty_dir);

  const std::pair<std::string, const char*> cases[] = {
      {missing, "unable to open database file"},
      {text, "file is not a database"},
      {empty_dir, nullptr},
      {std::string("words\0.sqlite", 13), "unable to open database file"},
  };
  for (const auto& [path, message] : cases) {
    const auto dictionary = Dictionary::open(path);
    ASSERT_FALSE(dictionary.ok()) << path;
    EXPECT_NE(dictionary.error(), kNotADictionary) << path;
    EXPECT_FALSE(dictionary.error().empty());
    if (message) {
      EXPECT_EQ(dictionary.error(), message) << path;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(missing));  // never created
}

// A damaged `words` table: the file opens (meta is intact), and every query on
// the table answers as if it were empty; the `read_*` queries say why.
TEST(DictionaryOpen, DamagedWordsTableAnswersEmpty) {
  TempDir folder;
  const std::string path = folder.file("damaged.sqlite");
  sql(path, kMeta);
  sql(path,
      "CREATE TABLE words (word TEXT PRIMARY KEY) WITHOUT ROWID;"
      "INSERT INTO words VALUES ('কম'), ('কমল');");
  // The root page number counts from 1, so (root - 1) * page_size is its byte offset. Requiring
  // root > 1 keeps page 1, which holds the schema, intact, so the file still opens.
  const auto root =
      testing::sql_integer(path, "SELECT rootpage FROM sqlite_master WHERE name = 'words'");
  const auto page_size = testing::sql_integer(path, "PRAGMA page_size");
  ASSERT_GT(root, 1);
  {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp((root - 1) * page_size);
    const std::string garbage(static_cast<std::size_t>(page_size), '\x5A');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  // Opening succeeds because only the words table's page was overwritten, so meta still reads.
  const auto dictionary = Dictionary::open(path);
  ASSERT_TRUE(dictionary.ok()) << dictionary.error();
  EXPECT_FALSE(dictionary->contains("কম"));
  EXPECT_TRUE(dictionary->starting_with("ক", 10).empty());
  EXPECT_EQ(dictionary->info().words, 0);
  EXPECT_EQ(dictionary->meta("format"), "varnel-dictionary");
  constexpr const char* kMalformed = "database disk image is malformed";
  const auto found = dictionary->read_contains("কম");
  ASSERT_FALSE(found.ok());
  // The read_ variant reports ErrorCode::Database with SQLite's own text, where contains() above
  // just answered false.
  EXPECT_EQ(found.code(), ErrorCode::Database);
  EXPECT_EQ(found.error(), kMalformed);
  const auto words = dictionary->read_starting_with("ক", 10);
  ASSERT_FALSE(words.ok());
  EXPECT_EQ(words.error(), kMalformed);
  const auto info = dictionary->read_info();
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(info.error(), kMalformed);
}

// Counts lines that are not empty and do not start with '#', adding each bool as 0 or 1. For
// example, "# head\n\na\tb\n" gives 1.
std::size_t table_lines(const std::string& path) {
  std::ifstream in(path);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) lines += !line.empty() && line[0] != '#';
  return lines;
}

// The default dictionary the build writes from hunspell-bn and our tables.
TEST(DefaultDictionary, HoldsTheDebianWordsAndOurTables) {
  // The directory macros are joined to the following literal by string-literal concatenation, so
  // they must expand to string literals.
  const auto dictionary = Dictionary::open(VARNEL_BINARY_DIR "/data/words.sqlite");
  ASSERT_TRUE(dictionary.ok()) << dictionary.error();
  const DictionaryInfo info = dictionary->info();
  // The exact count ties this test to the data the build writes.
  EXPECT_EQ(info.words, 110750);
  EXPECT_EQ(static_cast<std::size_t>(info.autocorrections),
            table_lines(VARNEL_SOURCE_DIR "/data/dictionary/autocorrect.tsv"));
  EXPECT_EQ(static_cast<std::size_t>(info.suffixes),
            table_lines(VARNEL_SOURCE_DIR "/data/dictionary/suffixes.tsv"));
  EXPECT_FALSE(info.license.empty());
  EXPECT_TRUE(info.snapshot.has_value());
  for (const char* word : {"আমি", "বাংলা", "অংশগ্রহণ"}) {
    EXPECT_TRUE(dictionary->contains(word)) << word;
  }
  // Only checks that all ten completions share the prefix and never get shorter in code points;
  // the order of ties is not checked.
  const Words completions = dictionary->starting_with("আম", 10);
  ASSERT_EQ(completions.size(), 10u);
  for (std::size_t i = 0; i < completions.size(); ++i) {
    EXPECT_TRUE(completions[i].starts_with("আম"));
    if (i > 0) {
      EXPECT_LE(utf8::length(completions[i - 1]), utf8::length(completions[i]));
    }
  }
}

}  // namespace
}  // namespace varnel
