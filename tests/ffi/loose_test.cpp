// Loose typing through the C interface: the settings switch, rows that reach
// the word meant, word ends that commit the selection, learned word pairs,
// and dictionaries without (or with a damaged) word index.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/phonetic.hpp"
#include "support/fixture_dictionary.hpp"
#include "varnel.h"

namespace {

constexpr const char* kLoose = R"({"typing.loose": true})";

class Loose : public ::testing::Test {
 protected:
  void SetUp() override {
    s = varnel_session_new();
    dict = dir.file("words.sqlite");
    // ঘাত is far more common than ঘাট, and "ghat" spells ঘাত exactly: only the
    // user's history can put ঘাট first.
    varnel::testing::write_dictionary(dict, {.words = {"করম", "আমি", "তুমি", "ঘাত", "ঘাট"},
                                             .frequencies = {{"কর্ম", 8000},
                                                             {"করম", 50},
                                                             {"আমি", 100000},
                                                             {"তুমি", 50000},
                                                             {"ঘাত", 2000000},
                                                             {"ঘাট", 1000},
                                                             {"ভালোবাসি", 5000},
                                                             {"বলতে", 6000}}});
    ASSERT_EQ(varnel_session_apply_settings(s, kLoose), 1);
    ASSERT_EQ(varnel_session_load_dictionary(s, dict.c_str()), 1);
  }
  void TearDown() override { varnel_session_free(s); }

  // Types `keys` and returns everything committed on the way.
  std::string type(std::u32string_view keys) {
    std::string out;
    for (char32_t c : keys) {
      varnel_session_key(s, c, &commit, &preedit);
      out += commit;
    }
    return out;
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int i = 0; i < varnel_session_row_count(s); ++i)
      out.emplace_back(varnel_session_row(s, i));
    return out;
  }
  std::string selected() const {
    const int i = varnel_session_selected(s);
    return i < varnel_session_row_count(s) ? varnel_session_row(s, i) : "";
  }

  varnel::testing::TempDir dir;
  std::string dict;
  VarnelSession* s = nullptr;
  const char* commit = nullptr;
  const char* preedit = nullptr;
};

TEST_F(Loose, OffersTheWordMeantAndKeepsTheExactSpelling) {
  type(U"kormo");
  EXPECT_EQ(selected(), "কর্ম");
  // The composition shows what a space commits; the exact conversion stays
  // among the rows, and moving the selection shows the row moved to.
  EXPECT_EQ(std::string(preedit), "কর্ম");
  const auto r = rows();
  EXPECT_NE(std::find(r.begin(), r.end(), "করম"), r.end());
  while (selected() != "করম") varnel_session_move(s, 1, &commit, &preedit);
  EXPECT_EQ(std::string(preedit), "করম");
  varnel_session_cancel(s, &commit, &preedit);
  // A key no letter of the word reads is not dropped without a sign: that
  // reading is offered, the exact conversion is what a space commits.
  type(U"amiv");
  EXPECT_EQ(selected(), varnel::phonetic("amiv"));
  EXPECT_EQ(std::string(preedit), selected());
  const auto dropped = rows();
  EXPECT_NE(std::find(dropped.begin(), dropped.end(), "আমি"), dropped.end());
  // A spelling no word matches still comes out as typed.
  varnel_session_cancel(s, &commit, &preedit);
  EXPECT_EQ(type(U"zqx "), varnel::phonetic("zqx") + " ");
  // An apostrophe before an ending is no letter of its own.
  EXPECT_EQ(type(U"tumi'o "), "তুমিও ");
}

TEST_F(Loose, TheSwitchLeavesTheSpecifiedRowsAlone) {
  ASSERT_EQ(varnel_session_apply_settings(s, R"({"typing.loose": false})"), 1);
  type(U"kormo");
  EXPECT_EQ(rows(), (std::vector<std::string>{"করম"}));
  EXPECT_EQ(type(U","), "");  // the scheme takes "," into the word
  EXPECT_EQ(type(U" "), "করম, ");
}

TEST_F(Loose, EveryWordEndCommitsTheSelection) {
  EXPECT_EQ(type(U"kormo "), "কর্ম ");
  EXPECT_EQ(type(U"kormo,"), "কর্ম,");
  EXPECT_EQ(type(U"kormo?"), "কর্ম?");
  EXPECT_EQ(type(U"kormo."), "কর্ম");  // the danda stays composed
  EXPECT_EQ(std::string(preedit), "।");
  varnel_session_cancel(s, &commit, &preedit);
  type(U"kormo");
  varnel_session_accept(s, &commit, &preedit);
  EXPECT_EQ(std::string(commit), "কর্ম");
}

TEST_F(Loose, LearnedPairsRankTheWordThatFollowedBefore) {
  ASSERT_EQ(varnel_session_open_user_data(s, dir.file("user.sqlite").c_str()), 1);
  // The user takes ঘাট after আমি once.
  type(U"ami ghat");
  EXPECT_EQ(selected(), "ঘাত");
  const auto r = rows();
  const auto at = std::find(r.begin(), r.end(), "ঘাট");
  ASSERT_NE(at, r.end());
  ASSERT_EQ(varnel_session_pick(s, static_cast<int>(at - r.begin()), &commit, &preedit), 1);
  // Its one use alone does not outweigh ঘাত; after আমি, the pair does.
  type(U"tumi ghat");
  EXPECT_EQ(selected(), "ঘাত");
  varnel_session_cancel(s, &commit, &preedit);
  EXPECT_EQ(type(U" ami ghat "), " আমি ঘাট ");
}

TEST_F(Loose, PrivateTypingLearnsNoPairs) {
  const std::string user = dir.file("user.sqlite");
  ASSERT_EQ(varnel_session_open_user_data(s, user.c_str()), 1);
  varnel_session_set_private(s, 1);
  type(U"ami ghat ami ghat ");
  varnel_session_set_private(s, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(user.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM pairs", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(Loose, RowsAfterEveryKeyAreThoseTheKeysGiveAfresh) {
  // What a session keeps from key to key (the store's answers, the user's
  // words, the loose search's tables) never changes the rows: after every key,
  // backspace or move, a new session typing the same keys, the last with
  // nothing kept, offers the same rows. Each word is typed from its start, with slips, and
  // committed with Return (the selected row, moved or not), so it is learned and no previous word
  // carries over. The store holds learned words that start like them, more than the rows for কর.
  const std::string user = dir.file("user.sqlite");
  ASSERT_EQ(varnel_session_open_user_data(s, user.c_str()), 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(user.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(
          db,
          "INSERT INTO learned (key, uses, last) VALUES ('করমচা', 3, 0), "
          "('করমর্দন', 1, 0), ('করলা', 2, 0), ('করণ', 1, 0), ('করতাল', 4, 0), "
          "('করাত', 1, 0), ('করমজা', 1, 0), ('ঘাতক', 2, 0), ('ঘাতকের', 1, 0), ('ঘাতে', 1, 0), "
          "('আমিষ', 1, 0)",
          nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  const std::u32string_view words[] = {U"kormocha", U"ghatok",     U"ami",
                                       U"tumi",     U"bhalobashi", U"boltey"};
  std::mt19937 random(13);
  std::u32string_view word = words[0];
  std::u32string keys;
  // Loose typing, then the specified rows (which show the user's words from
  // the first key on).
  const char* settings = kLoose;
  for (int op = 0; op < 400; ++op) {
    if (op == 250) {
      settings = R"({"typing.loose": false})";
      ASSERT_EQ(varnel_session_apply_settings(s, settings), 1);
      keys.clear();
    }
    const unsigned pick = random() % 100;
    if (pick < 5 && !keys.empty()) {
      varnel_session_accept(s, &commit, &preedit);
      keys.clear();
      word = words[random() % std::size(words)];
      continue;
    }
    if (pick < 22) {
      varnel_session_backspace(s, &commit, &preedit);
      if (!keys.empty()) keys.pop_back();
    } else if (pick < 32) {
      varnel_session_move(s, 1, &commit, &preedit);
      continue;  // the selection moved; the rows are as they were
    } else {
      // The word's next letter, or past its end a vowel.
      const char32_t c = keys.size() < word.size() ? word[keys.size()] : U"aeiou"[random() % 5];
      varnel_session_key(s, c, &commit, &preedit);
      keys.push_back(c);
    }
    VarnelSession* fresh = varnel_session_new();
    varnel_session_apply_settings(fresh, settings);
    varnel_session_load_dictionary(fresh, dict.c_str());
    varnel_session_open_user_data(fresh, user.c_str());
    // The last key after the store is opened again: nothing the session
    // kept from the keys before it.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i + 1 == keys.size()) varnel_session_open_user_data(fresh, user.c_str());
      varnel_session_key(fresh, keys[i], &commit, &preedit);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < varnel_session_row_count(fresh); ++i)
      expected.emplace_back(varnel_session_row(fresh, i));
    EXPECT_EQ(rows(), expected) << op;
    EXPECT_EQ(varnel_session_selected(s), varnel_session_selected(fresh)) << op;
    varnel_session_free(fresh);
  }
}

TEST_F(Loose, WithoutAUsableIndexTypingGoesOn) {
  const std::pair<const char*, const char*> cases[] = {
      {"DROP TABLE loose_index", "the dictionary has no loose-typing index"},
      {"UPDATE loose_index SET data = x'00ff'", "the loose-typing index is damaged"},
      {"UPDATE loose_index SET data = 'text'", "the loose-typing index is damaged"},
      {"UPDATE loose_index SET data = substr(data, 1, length(data) - 1)",
       "the loose-typing index is damaged"}};
  for (const auto& [damage, reason] : cases) {
    const std::string other = dir.file("other.sqlite");
    std::filesystem::copy_file(dict, other, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, damage, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    VarnelSession* t = varnel_session_new();
    varnel_session_apply_settings(t, kLoose);
    ASSERT_EQ(varnel_session_load_dictionary(t, other.c_str()), 1) << damage;
    // Said once, with the file and the reason.
    const char* why = varnel_session_last_error(t);
    ASSERT_NE(why, nullptr) << damage;
    EXPECT_NE(std::string(why).find(other + ": " + reason), std::string::npos) << why;
    for (char32_t c : std::u32string_view(U"kormo")) varnel_session_key(t, c, &commit, &preedit);
    EXPECT_EQ(varnel_session_last_error(t), nullptr) << damage;
    ASSERT_GE(varnel_session_row_count(t), 1) << damage;
    EXPECT_EQ(std::string(varnel_session_row(t, 0)), "করম") << damage;
    varnel_session_free(t);

    // Without loose typing, a dictionary without an index is as good as
    // any; a damaged one is still told.
    VarnelSession* exact = varnel_session_new();
    ASSERT_EQ(varnel_session_load_dictionary(exact, other.c_str()), 1) << damage;
    EXPECT_EQ(varnel_session_last_error(exact) == nullptr, std::string(damage).starts_with("DROP"))
        << damage;
    // Turning loose typing on tells what it will miss, once.
    varnel_session_apply_settings(exact, kLoose);
    EXPECT_EQ(varnel_session_last_error(exact) != nullptr, std::string(damage).starts_with("DROP"))
        << damage;
    varnel_session_free(exact);
  }
  EXPECT_EQ(varnel_session_last_error(s), nullptr);  // the fixture's index is sound
}

// A dictionary whose spelling model is missing (an older file), damaged or of
// another version types as one without it: the same rows after every key.
TEST_F(Loose, WithoutAUsableSpellingModelTheRowsAreTheOlderOnes) {
  const std::u32string_view keys = U"bhalobashizqxtakormoshikkhokpraktonmontri";
  auto rows_after_each_key = [&](const std::string& path) {
    VarnelSession* t = varnel_session_new();
    varnel_session_apply_settings(t, kLoose);
    EXPECT_EQ(varnel_session_load_dictionary(t, path.c_str()), 1);
    std::vector<std::vector<std::string>> all;
    for (const char32_t c : keys) {
      varnel_session_key(t, c, &commit, &preedit);
      std::vector<std::string> r{preedit};
      for (int i = 0; i < varnel_session_row_count(t); ++i)
        r.emplace_back(varnel_session_row(t, i));
      all.push_back(std::move(r));
    }
    varnel_session_free(t);
    return all;
  };
  const auto without = rows_after_each_key(dict);
  const char* damages[] = {
      "CREATE TABLE spelling (name TEXT PRIMARY KEY, data BLOB NOT NULL);"
      "INSERT INTO spelling VALUES ('model', x'00ff')",
      "CREATE TABLE spelling (name TEXT PRIMARY KEY, data BLOB NOT NULL);"
      "INSERT INTO spelling VALUES ('model', zeroblob(4096))",
      "CREATE TABLE spelling (name TEXT PRIMARY KEY, data BLOB NOT NULL);"
      "INSERT INTO spelling VALUES ('other', x'00')",
      "CREATE TABLE spelling (word TEXT)",
  };
  for (const char* damage : damages) {
    const std::string other = dir.file("other.sqlite");
    std::filesystem::copy_file(dict, other, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, damage, nullptr, nullptr, nullptr), SQLITE_OK) << damage;
    sqlite3_close(db);
    EXPECT_EQ(rows_after_each_key(other), without) << damage;
  }
}

TEST_F(Loose, LongAndOddWordsKeepTyping) {
  const std::u32string keys = std::u32string(200, U'k') + U"a1b,2!c";
  for (char32_t c : keys) {
    varnel_session_key(s, c, &commit, &preedit);
    const int n = varnel_session_row_count(s);
    EXPECT_LE(n, 5);
    if (n > 0) {  // the exact conversion is always among the rows
      const auto r = rows();
      EXPECT_NE(std::find(r.begin(), r.end(), std::string(preedit)), r.end());
    }
  }
}

}  // namespace
