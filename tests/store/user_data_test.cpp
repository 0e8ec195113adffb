/*
 * Tests UserData, the per-user SQLite store. The tests cover choosing and renaming the store file,
 * creating the schema in WAL mode, checking words before learning them, the cap on learned words,
 * completions from own and learned words, and use counts of words and pairs. They also check open
 * failures, read-only use, damaged pages and out-of-range values planted with raw SQL. The
 * UserStore fixture keeps one path in a temporary folder: open() reopens the store there, and
 * uses() reads a learned row directly through SQLite to check what the API wrote.
 */
#include "store/user_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sqlite_helpers.hpp"

namespace varnel {
namespace {

using testing::sql;
using testing::sql_integer;
using testing::TempDir;
using Words = std::vector<std::string>;

class UserStore : public ::testing::Test {
 protected:
  UserData open() {
    auto user = UserData::open(path_);
    EXPECT_TRUE(user.ok()) << user.error();
    return std::move(user).value();
  }
  std::int64_t uses(const char* word) {
    // The word is placed between quotes in the SQL text, so it must contain no apostrophe; a
    // missing row gives -1.
    const std::string query = std::string("SELECT uses FROM learned WHERE key = '") + word + "'";
    return sql_integer(path_, query.c_str());
  }
  TempDir folder_;
  // Built from folder_, which is declared first, so the order of these members matters.
  std::string path_ = folder_.file("user.sqlite");
};

// Only a Varnel store named "user.db" is renamed; another program's file of
// that name, or one that is no database, stays where and as it is, and the
// store is made beside it.
TEST(UserDb, ChoosesAndMigratesOnlyAStore) {
  namespace fs = std::filesystem;
  struct Case {
    std::vector<std::pair<const char*, const char*>> present;  // name, what it holds
    const char* returned;
    const char* read;  // what a reader reads
    std::vector<const char*> after;
  };
  // With only a store named user.db present, readers still read user.db, while user_db returns
  // user.sqlite and renames the file, along with any -wal and -shm. When both names hold stores,
  // user.sqlite wins and user.db is left alone. A foreign file, a views-only file or text is never
  // moved, and nothing new is created.
  const Case cases[] = {
      {{}, "user.sqlite", "user.sqlite", {}},
      {{{"user.sqlite", "store"}, {"user.db", "store"}},
       "user.sqlite",
       "user.sqlite",
       {"user.db", "user.sqlite"}},
      {{{"user.db", "store"}}, "user.sqlite", "user.db", {"user.sqlite"}},
      {{{"user.db", "store"}, {"user.db-wal", ""}, {"user.db-shm", ""}},
       "user.sqlite",
       "user.db",
       {"user.sqlite", "user.sqlite-shm", "user.sqlite-wal"}},
      {{{"user.db", "foreign"}}, "user.sqlite", "user.sqlite", {"user.db"}},
      {{{"user.db", "views"}}, "user.sqlite", "user.sqlite", {"user.db"}},
      {{{"user.db", "text"}}, "user.sqlite", "user.sqlite", {"user.db"}},
  };
  for (const Case& c : cases) {
    TempDir folder;
    for (const auto& [name, holds] : c.present) {
      const std::string path = folder.file(name);
      if (std::string_view(holds) == "store") {
        ASSERT_TRUE(UserData::open(path).ok());
      } else if (std::string_view(holds) == "foreign") {
        sql(path, "CREATE TABLE accounts (name TEXT); INSERT INTO accounts VALUES ('a');");
      } else if (std::string_view(holds) == "views") {
        sql(path, "CREATE VIEW v AS SELECT 1;");
      } else {
        // Writes the holds text itself: empty for the -wal and -shm files, and the word "text" for
        // the not-a-database case.
        testing::write_file(path, holds);
      }
    }
    // Asked before user_db, because user_db may rename user.db, after which the reader's answer
    // would change.
    EXPECT_EQ(existing_user_db(folder.path()), folder.path() / c.read);
    EXPECT_EQ(user_db(folder.path()), folder.path() / c.returned);
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      after.push_back(entry.path().filename().string());
    }
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, std::vector<std::string>(c.after.begin(), c.after.end()));
  }
}

TEST_F(UserStore, OpenCreatesTheSchemaInWalModeAndKeepsRows) {
  {
    UserData user = open();
    EXPECT_TRUE(user.learn("আমি"));
    EXPECT_TRUE(user.add(List::Words, "তুমি", "").ok());
  }
  UserData again = open();
  EXPECT_EQ(again.learned_count(), 1);
  EXPECT_EQ(again.count(List::Words), 1);
  EXPECT_EQ(testing::sql_text(path_, "PRAGMA journal_mode"), "wal");
  // A new store has six tables.
  EXPECT_EQ(sql_integer(path_, "SELECT count(*) FROM sqlite_master WHERE type = 'table'"), 6);
}

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(UserStore, LearnChecksTheWord) {
  UserData user = open();
  const std::pair<std::string, bool> cases[] = {
      {"ক", false},         {repeat("ক", 41), false}, {"১২৩", false},
      {"আমিa", false},      {"আমি তুমি", false},       {"আমি\n", false},
      {"", false},          {"\xE0\xA6", false},      {"১ক", true},
      {"কর\u200Cছি", true}, {repeat("ক", 40), true},
  };
  // A single letter and 41 letters are refused, while 40 letters pass. Digits alone are refused
  // but ১ক passes, and the ZWNJ word passes. Latin letters, a space, a newline, an empty word and
  // cut-off UTF-8 are all refused, so exactly 3 are learned.
  for (const auto& [word, learned] : cases) EXPECT_EQ(user.learn(word), learned) << word;
  EXPECT_EQ(user.learned_count(), 3);
}

TEST_F(UserStore, LearningAgainCountsUses) {
  UserData user = open();
  ASSERT_TRUE(user.learn("আমি"));
  ASSERT_TRUE(user.learn("আমি"));
  // Sets last to 5 so the next learn must move it to at least the now() taken just before.
  sql(path_, "UPDATE learned SET last = 5");
  const std::int64_t before = now();
  ASSERT_TRUE(user.learn("আমি"));
  EXPECT_EQ(uses("আমি"), 3);
  EXPECT_GE(sql_integer(path_, "SELECT last FROM learned"), before);
  EXPECT_EQ(user.learned_count(), 1);
}

TEST_F(UserStore, LearnedListIsCappedAt50000) {
  UserData user = open();
  ASSERT_TRUE(user.learn("আমি"));
  // The recursive query inserts w1 to w49999 directly, which with আমি makes exactly 50000 rows.
  sql(path_,
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 49999) "
      "INSERT INTO learned SELECT 'w' || i, 1, 0 FROM n;");
  EXPECT_EQ(user.learned_count(), 50000);
  EXPECT_EQ(user.learn_word("তুমি").code(), ErrorCode::Full);
  // An invalid word reports InvalidInput even when the list is full, so the word check is reported
  // ahead of the cap.
  EXPECT_EQ(user.learn_word("ক").code(), ErrorCode::InvalidInput);
  // A word already learned still counts its uses, so ranking by use goes on.
  EXPECT_TRUE(user.learn("আমি"));
  EXPECT_EQ(uses("আমি"), 2);
  EXPECT_EQ(user.learned_count(), 50000);
}

TEST_F(UserStore, WordsStartingWithOwnWordsFirstThenLearned) {
  UserData user = open();
  ASSERT_TRUE(user.add(List::Words, "কমলা", "").ok());
  ASSERT_TRUE(user.add(List::Words, "কম", "").ok());
  for (const char* word : {"কমতি", "কমতি", "কমতি", "কমলা", "কমলা", "কমিটি", "কমা", "কমা"}) {
    ASSERT_TRUE(user.learn(word));
  }
  ASSERT_TRUE(user.learn("গান"));
  // learned by uses: কমতি 3, কমলা 2 (already an own word), কমা 2, কমিটি 1
  EXPECT_EQ(user.words_starting_with("কম", 5), (Words{"কম", "কমলা", "কমতি", "কমা", "কমিটি"}));
  // Own words come first; learned words then follow by uses, skipping কমলা, which is already
  // listed, so n=3 ends with কমতি.
  EXPECT_EQ(user.words_starting_with("কম", 3), (Words{"কম", "কমলা", "কমতি"}));
  EXPECT_EQ(user.words_starting_with("কম", 1), (Words{"কম"}));
  EXPECT_TRUE(user.words_starting_with("", 5).empty());
  EXPECT_TRUE(user.words_starting_with("কম", 0).empty());
}

TEST_F(UserStore, HistoryAnswersEachWordInOrder) {
  UserData user = open();
  for (const char* word : {"আমি", "আমি", "আমি", "তুমি"}) ASSERT_TRUE(user.learn(word));
  ASSERT_TRUE(user.learn_pair("আমি", "তুমি"));
  ASSERT_TRUE(user.learn_pair("আমি", "তুমি"));
  ASSERT_TRUE(user.learn_pair("তুমি", "সে"));  // a pair of a word never learned
  using H = UserData::History;
  auto answers = [&](std::string_view previous, const Words& words) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const H& h : user.history_of(previous, words)) out.emplace_back(h.uses, h.pair_uses);
    return out;
  };
  using P = std::vector<std::pair<std::int64_t, std::int64_t>>;
  const Words words{"তুমি", "সে", "আমি", "তুমি", "কে"};
  // Answers follow the list's order, including repeats. সে has no learned row, so its uses are 0,
  // yet the pair তুমি→সে gives it pair_uses 1. An empty previous word gives every pair_uses as 0.
  EXPECT_EQ(answers("আমি", words), (P{{1, 2}, {0, 0}, {3, 0}, {1, 2}, {0, 0}}));
  EXPECT_EQ(answers("তুমি", words), (P{{1, 0}, {0, 1}, {3, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(answers("", words), (P{{1, 0}, {0, 0}, {3, 0}, {1, 0}, {0, 0}}));
  EXPECT_TRUE(user.history_of("আমি", {}).empty());
  // More words than one query takes: every answer still lands on its word.
  Words many;
  for (int i = 0; i < 40; ++i) many.push_back("w" + std::to_string(i));
  many[0] = many[17] = many[39] = "তুমি";
  many[16] = "আমি";
  const auto long_answers = answers("আমি", many);
  ASSERT_EQ(long_answers.size(), many.size());
  for (std::size_t i = 0; i < many.size(); ++i) {
    const auto expected = many[i] == "তুমি"   ? std::pair<std::int64_t, std::int64_t>{1, 2}
                          : many[i] == "আমি" ? std::pair<std::int64_t, std::int64_t>{3, 0}
                                             : std::pair<std::int64_t, std::int64_t>{0, 0};
    EXPECT_EQ(long_answers[i], expected) << i;
  }
}

TEST(UserOpen, FailuresGiveSQLiteText) {
  TempDir folder;
  const std::string text = folder.file("text.sqlite");
  testing::write_file(text, std::string(4096, 'x'));
  const std::string readonly = folder.file("ro.sqlite");
  ASSERT_TRUE(UserData::open(readonly).ok());
  const std::pair<std::string, const char*> cases[] = {
      {text, "file is not a database"},
      {folder.path().string(), "unable to open database file"},
      {folder.file("missing/user.sqlite"), "unable to open database file"},
      {std::string("user\0.sqlite", 12), "unable to open database file"},
      // The URI form makes the file read-only even for a superuser.
      {"file:" + readonly + "?mode=ro", "attempt to write a readonly database"},
  };
  for (const auto& [path, message] : cases) {
    const auto user = UserData::open(path);
    ASSERT_FALSE(user.ok()) << path;
    EXPECT_EQ(user.error(), message) << path;
  }
  EXPECT_FALSE(UserData::open_read_only(folder.file("absent.sqlite")).ok());
  // open_read_only never creates a missing file.
  EXPECT_FALSE(std::filesystem::exists(folder.file("absent.sqlite")));
  EXPECT_EQ(UserData::open_read_only(text).error(), "file is not a database");
}

TEST(UserOpen, ReadOnlyStoreAnswersEmptyAndRefusesWrites) {
  TempDir folder;
  const std::string path = folder.file("bare.sqlite");
  sql(path, "CREATE TABLE words (key TEXT PRIMARY KEY, value TEXT, added INTEGER);");
  // Read-only opening accepts a file holding only a words table and answers empty for the lists it
  // lacks.
  auto user = UserData::open_read_only(path);
  ASSERT_TRUE(user.ok()) << user.error();
  EXPECT_TRUE(user->words_starting_with("ক", 5).empty());
  EXPECT_FALSE(user->learn("আমি"));
  EXPECT_EQ(user->learned_count(), 0);
  EXPECT_FALSE(user->add(List::Words, "আমি", "").ok());
  EXPECT_TRUE(user->all(List::Shortcuts).empty());

  // A real store opened read-only reads, and every write fails.
  const std::string store = folder.file("user.sqlite");
  {
    auto writer = UserData::open(store);
    ASSERT_TRUE(writer.ok());
    ASSERT_TRUE(writer->learn("আমি"));
  }
  auto reader = UserData::open_read_only(store);
  ASSERT_TRUE(reader.ok()) << reader.error();
  EXPECT_EQ(reader->words_starting_with("আ", 5), (Words{"আমি"}));
  EXPECT_FALSE(reader->learn("আমি"));
  const auto added = reader->add(List::Shortcuts, "bd", "Bangladesh");
  ASSERT_FALSE(added.ok());
  // The refusal carries SQLite's own text.
  EXPECT_EQ(added.error(), "attempt to write a readonly database");
}

TEST(UserOpen, DamagedTableAnswersEmptyOrSaysWhy) {
  TempDir folder;
  const std::string path = folder.file("user.sqlite");
  {
    auto user = UserData::open(path);
    ASSERT_TRUE(user.ok());
    for (const char* word : {"আমি", "আমরা", "তুমি"}) ASSERT_TRUE(user->learn(word));
  }
  // Switching to DELETE mode moves the log into the main file and removes it, so overwriting the
  // page really damages learned.
  sql(path, "PRAGMA journal_mode = DELETE;");
  const auto root = sql_integer(path, "SELECT rootpage FROM sqlite_master WHERE name = 'learned'");
  const auto page_size = sql_integer(path, "PRAGMA page_size");
  {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp((root - 1) * page_size);
    const std::string garbage(static_cast<std::size_t>(page_size), '\x5A');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  auto user = UserData::open(path);
  ASSERT_TRUE(user.ok()) << user.error();
  EXPECT_TRUE(user->words_starting_with("আ", 5).empty());
  EXPECT_EQ(user->learned_count(), 0);
  EXPECT_TRUE(user->learned().empty());
  // A caller that must not mistake the damage for an empty list is told.
  const auto learned = user->read_learned();
  ASSERT_FALSE(learned.ok());
  EXPECT_EQ(learned.error(), "database disk image is malformed");
  // Other tables still read, because only learned's root page was overwritten.
  EXPECT_TRUE(user->read_count(List::Words).ok());
  EXPECT_FALSE(user->learn("আমি"));
  // Once SQLite has found damage, no change goes ahead, even to a sound
  // table: a write may build on the broken pages.
  const Status added = user->add(List::Words, "আমি", "");
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.code(), ErrorCode::Database);
  // The refusal names the damage rather than passing on SQLite's text.
  EXPECT_NE(added.error().find("damaged"), std::string::npos) << added.error();
  EXPECT_EQ(sql_integer(path, "SELECT count(*) FROM words"), 0);

  // A fresh connection that has read nothing damaged yet learns of it from
  // the check, which says what SQLite found.
  auto again = UserData::open(path);
  ASSERT_TRUE(again.ok()) << again.error();
  const Status sound = again->check_integrity();
  ASSERT_FALSE(sound.ok());
  EXPECT_NE(sound.error().find("damaged"), std::string::npos) << sound.error();
  // After check_integrity finds the damage, both add and clear are refused, and words stays empty.
  EXPECT_FALSE(again->add(List::Words, "আমি", "").ok());
  EXPECT_FALSE(again->clear(List::Words).ok());
  EXPECT_EQ(sql_integer(path, "SELECT count(*) FROM words"), 0);
}

// Values read from the file are not trusted: counts come back within 0 and
// kMaxUses and learning counts on from there; rows that are not text an
// entry can hold are left out of the lists and counted.
TEST(UserOpen, HostileValuesAreBoundedOrLeftOutAndCounted) {
  TempDir folder;
  const std::string path = folder.file("user.sqlite");
  ASSERT_TRUE(UserData::open(path).ok());
  // The planted values are -2, the largest int64, the text 'many', and a pair count of -7. The
  // checks below expect them read back as 0, kMaxUses, 0 and a pair_uses of 0.
  sql(path,
      "INSERT INTO learned VALUES ('আমি', -2, 0), ('তুমি', 9223372036854775807, 0),"
      " ('সে', 'many', 0), ('ওরা', 5, 0);"
      "INSERT INTO pairs VALUES ('আমি', 'তুমি', -7, 0);"
      "INSERT INTO shortcuts VALUES ('ok', 'fine', 0), (CAST(X'FF41' AS TEXT), 'x', 0),"
      " ('nul', 'a' || char(0) || 'b', 0), (X'6B6579', 'blob key', 0);");
  auto user = UserData::open(path);
  ASSERT_TRUE(user.ok()) << user.error();
  const std::vector<std::string> words = {"আমি", "তুমি", "সে", "ওরা"};
  const auto history = user->history_of("আমি", words);
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[0].uses, 0);
  EXPECT_EQ(history[1].uses, kMaxUses);
  EXPECT_EQ(history[1].pair_uses, 0);
  EXPECT_EQ(history[2].uses, 0);
  EXPECT_EQ(history[3].uses, 5);

  // Learning counts on from the bounded values: আমি goes from 0 to 1, তুমি stays at kMaxUses, and
  // সে goes from 0 to 1. The pair goes from 0 to 1.
  for (const char* word : {"আমি", "তুমি", "সে"}) ASSERT_TRUE(user->learn(word)) << word;
  EXPECT_TRUE(user->learn_pair("আমি", "তুমি"));
  EXPECT_EQ(sql_integer(path, "SELECT uses FROM learned WHERE key = 'আমি'"), 1);
  EXPECT_EQ(sql_integer(path, "SELECT uses FROM learned WHERE key = 'তুমি'"), kMaxUses);
  EXPECT_EQ(sql_integer(path, "SELECT uses FROM learned WHERE key = 'সে'"), 1);
  EXPECT_EQ(sql_integer(path, "SELECT uses FROM pairs"), 1);

  const auto entries = user->read_all(List::Shortcuts);
  ASSERT_TRUE(entries.ok()) << entries.error();
  ASSERT_EQ(entries->entries.size(), 1u);
  EXPECT_EQ(entries->entries[0].key, "ok");
  // Three rows cannot be held as entries: the ill-formed key, the value with a NUL, and the BLOB
  // key; only "ok" is returned.
  EXPECT_EQ(entries->unreadable, 3);
  const auto text = user->export_list(List::Shortcuts);
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(text->unreadable, 3);
  // Only checks that the readable entry ends the export, not what comes before it.
  EXPECT_TRUE(text->text.ends_with("\nok\tfine\n")) << text->text;

  // Learned words and next words the same way.
  sql(path,
      "INSERT INTO learned VALUES (CAST(X'FF41' AS TEXT), 7, 0), ('এ' || char(0) || 'ক', 6, 0),"
      " (X'6B6579', 5, 0);"
      "INSERT INTO pairs VALUES ('আমি', CAST(X'FF' AS TEXT), 9, 0), ('আমি', X'6B', 8, 0);");
  std::int64_t left_out = -1;
  const auto learned = user->read_learned(&left_out);
  ASSERT_TRUE(learned.ok()) << learned.error();
  // Ordered by uses: তুমি at kMaxUses, ওরা at 5, then আমি and সে at 1 each. The three planted bad
  // rows are left out.
  EXPECT_EQ(*learned, (std::vector<std::string>{"তুমি", "ওরা", "আমি", "সে"}));
  EXPECT_EQ(left_out, 3);
  const auto next = user->read_next_words("আমি", 10, &left_out);
  ASSERT_TRUE(next.ok()) << next.error();
  EXPECT_EQ(*next, std::vector<std::string>{"তুমি"});
  // left_out is overwritten with 2, for the two bad next words after আমি; only তুমি is returned.
  EXPECT_EQ(left_out, 2);
}

}  // namespace
}  // namespace varnel
