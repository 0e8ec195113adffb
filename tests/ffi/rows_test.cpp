// Candidate rows, selection, pick and number pick, settings documents, engine
// choice, options, private typing and the word stores, through the C
// interface with a small dictionary.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/phonetic.hpp"
#include "session/engine_choice.hpp"
#include "support/fixture_dictionary.hpp"
#include "varnel.h"

namespace {

class Rows : public ::testing::Test {
 protected:
  void SetUp() override {
    s = varnel_session_new();
    dict = dir.file("words.sqlite");
    // "kol" types কল; the dictionary knows কল and three completions.
    varnel::testing::write_dictionary(
        dict, {.words = {"কল", "কলম", "কলা", "কলকাতা", "কলকব্জা", "কলরব", "আমি"},
               .autocorrect = {{"teh", "the"}, {"ami", "amI"}, {"ami", "ami"}, {"Upper", "ami"}}});
    ASSERT_EQ(varnel_session_load_dictionary(s, dict.c_str()), 1);
  }
  void TearDown() override { varnel_session_free(s); }

  int type(std::u32string_view keys) {
    int r = 0;
    for (char32_t c : keys) r = varnel_session_key(s, c, &commit, &preedit);
    return r;
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int i = 0; i < varnel_session_row_count(s); ++i)
      out.emplace_back(varnel_session_row(s, i));
    return out;
  }

  varnel::testing::TempDir dir;
  std::string dict;
  VarnelSession* s = nullptr;
  const char* commit = nullptr;
  const char* preedit = nullptr;
};

TEST_F(Rows, EveryAcceptedKeyGivesOneToFiveDistinctRows) {
  for (char32_t c : std::u32string_view(U"kolokata")) {
    varnel_session_key(s, c, &commit, &preedit);
    const auto r = rows();
    EXPECT_GE(r.size(), 1u);
    EXPECT_LE(r.size(), 5u);
    EXPECT_EQ(r[0], std::string(preedit));  // the typed text is always offered first here
  }
  EXPECT_EQ(rows(), (std::vector<std::string>{"কলকাতা"}));
}

TEST_F(Rows, EveryWordEndEmptiesTheRows) {
  const std::vector<std::pair<const char*, int (*)(VarnelSession*, const char**, const char**)>>
      ends = {{"accept", varnel_session_accept},
              {"cancel", varnel_session_cancel},
              {"reset", varnel_session_reset}};
  for (const auto& [name, end] : ends) {
    type(U"kol");
    ASSERT_GT(varnel_session_row_count(s), 0) << name;
    end(s, &commit, &preedit);
    EXPECT_EQ(varnel_session_row_count(s), 0) << name;
  }
  type(U"kol ");
  EXPECT_EQ(varnel_session_row_count(s), 0);
  type(U"kol");
  varnel_session_pick(s, 0, &commit, &preedit);
  EXPECT_EQ(varnel_session_row_count(s), 0);
}

TEST_F(Rows, SelectionWrapsAtBothEnds) {
  type(U"kol");
  const int n = varnel_session_row_count(s);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(varnel_session_selected(s), 0);
  EXPECT_EQ(varnel_session_move(s, 0, &commit, &preedit), 1);
  EXPECT_EQ(varnel_session_selected(s), n - 1);
  EXPECT_EQ(std::string(preedit), "কল");
  EXPECT_EQ(varnel_session_move(s, 1, &commit, &preedit), 1);
  EXPECT_EQ(varnel_session_selected(s), 0);
  // Space commits the selected row.
  varnel_session_move(s, 1, &commit, &preedit);
  const std::string second = varnel_session_row(s, 1);
  varnel_session_key(s, ' ', &commit, &preedit);
  EXPECT_EQ(std::string(commit), second + " ");
}

TEST_F(Rows, MoveAndPickWithoutRows) {
  EXPECT_EQ(varnel_session_move(s, 1, &commit, &preedit), 0);
  EXPECT_EQ(std::string(commit) + preedit, "");
  type(U"kol");
  EXPECT_EQ(varnel_session_pick(s, 7, &commit, &preedit), 0);
  EXPECT_EQ(std::string(preedit), "");  // reported empty although the word is still there
  EXPECT_EQ(varnel_session_row_count(s), 5);
  EXPECT_EQ(varnel_session_row(s, 9), nullptr);
  const std::string row0 = varnel_session_row(s, 0);
  EXPECT_EQ(varnel_session_pick(s, 0, &commit, &preedit), 1);
  EXPECT_EQ(std::string(commit), row0 + " ");
}

TEST_F(Rows, NumberPick) {
  type(U"kol");
  EXPECT_EQ(type(U"2"), 1);  // off by default: the digit ends the word
  EXPECT_EQ(std::string(commit), "কল2");

  ASSERT_EQ(varnel_session_apply_settings(s, R"({"typing.number_pick": true})"), 1);
  type(U"kolok");  // কলক: rows কলক, কলকাতা, কলকব্জা
  ASSERT_EQ(varnel_session_row_count(s), 3);
  const std::string row1 = varnel_session_row(s, 1);
  EXPECT_EQ(type(U"2"), 1);
  EXPECT_EQ(std::string(commit), row1 + " ");
  type(U"kolok");
  type(U"5");  // no fifth row: an ordinary key
  EXPECT_EQ(std::string(commit), "কলক5");
  type(U"kolok");
  type(U"0");
  EXPECT_EQ(std::string(commit), "কলক0");
  type(U"2");  // empty composition: an ordinary key
  EXPECT_EQ(std::string(commit), "2");
}

TEST_F(Rows, AutocorrectionIsOfferedFirstAndPreselected) {
  type(U"teh");
  ASSERT_GE(varnel_session_row_count(s), 2);
  EXPECT_EQ(std::string(varnel_session_row(s, 0)), varnel::phonetic("the"));
  EXPECT_EQ(varnel_session_selected(s), 0);
  varnel_session_reset(s, &commit, &preedit);
  type(U"TEH");  // looked up lower-cased
  EXPECT_EQ(std::string(varnel_session_row(s, 0)), varnel::phonetic("the"));
  varnel_session_reset(s, &commit, &preedit);
  type(U"ami");  // the later pair wins
  EXPECT_EQ(std::string(varnel_session_row(s, 0)), "আমি");
  varnel_session_reset(s, &commit, &preedit);
  type(U"upper");  // stored with upper case: never found
  EXPECT_EQ(varnel_session_selected(s), 0);
  EXPECT_EQ(std::string(varnel_session_row(s, 0)), std::string(preedit));
}

TEST_F(Rows, PrivateModeAndOptionsEmptyTheRows) {
  type(U"kol");
  varnel_session_set_private(s, 1);
  EXPECT_EQ(varnel_session_row_count(s), 0);
  type(U"a");
  EXPECT_EQ(varnel_session_row_count(s), 0);
  EXPECT_EQ(std::string(preedit), "কলা");  // the composition is kept
  varnel_session_set_private(s, 0);
  type(U"m");
  EXPECT_GT(varnel_session_row_count(s), 0);
  varnel_session_set_options(s, 1, 1, 1);  // Bangla digits: a change
  EXPECT_EQ(varnel_session_row_count(s), 0);
  // The options ended the word as typed; the next call hands it back.
  EXPECT_EQ(varnel_session_accept(s, &commit, &preedit), 0);
  EXPECT_EQ(std::string(commit), "কলাম");
  EXPECT_EQ(std::string(preedit), "");
}

// Rows handed out before a settings call stay readable until the next call
// that hands out output (run under AddressSanitizer, a freed row is an error).
TEST_F(Rows, SettingsCallsNeverFreeHandedOutRows) {
  using Change = void (*)(VarnelSession*);
  const Change changes[] = {
      [](VarnelSession* v) { varnel_session_set_private(v, 1); },
      [](VarnelSession* v) { varnel_session_set_options(v, 1, 1, 1); },
      [](VarnelSession* v) { EXPECT_EQ(varnel_session_apply_settings(v, "{}"), 1); },
  };
  for (const Change change : changes) {
    varnel_session_set_private(s, 0);
    varnel_session_reset(s, &commit, &preedit);
    type(U"kol");
    // Every row, the long ones (কলকাতা) among them: their text is on the heap.
    std::vector<const char*> held;
    std::vector<std::string> expected;
    for (int i = 0; i < varnel_session_row_count(s); ++i) {
      held.push_back(varnel_session_row(s, i));
      expected.emplace_back(held.back());
    }
    ASSERT_GE(held.size(), 4u);
    change(s);
    change(s);  // twice: the rows of the first call are kept as well
    EXPECT_EQ(varnel_session_row_count(s), 0);
    for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ(std::string(held[i]), expected[i]);
  }
}

TEST_F(Rows, NegativeIndexesAnswerNothing) {
  type(U"kol");
  ASSERT_GT(varnel_session_row_count(s), 0);
  EXPECT_EQ(varnel_session_row(s, -1), nullptr);
  EXPECT_EQ(varnel_session_row(s, INT_MIN), nullptr);
  commit = preedit = "untouched";
  EXPECT_EQ(varnel_session_pick(s, -1, &commit, &preedit), 0);
  EXPECT_EQ(varnel_session_pick(s, INT_MIN, &commit, &preedit), 0);
  EXPECT_EQ(std::string(commit), "untouched");
  EXPECT_GT(varnel_session_row_count(s), 0);  // the word and its rows are still there
}

TEST_F(Rows, FailedDictionaryLoadKeepsTheOldOne) {
  EXPECT_EQ(varnel_session_load_dictionary(s, dir.file("missing.sqlite").c_str()), 0);
  const std::string bogus = dir.file("bogus.sqlite");
  FILE* f = std::fopen(bogus.c_str(), "w");
  std::fputs("not a database", f);
  std::fclose(f);
  EXPECT_EQ(varnel_session_load_dictionary(s, bogus.c_str()), 0);
  type(U"teh");
  EXPECT_EQ(std::string(varnel_session_row(s, 0)), varnel::phonetic("the"));

  // A second dictionary replaces the autocorrections of the first.
  const std::string other = dir.file("other.sqlite");
  varnel::testing::write_dictionary(other, {.words = {"কল"}});
  EXPECT_EQ(varnel_session_load_dictionary(s, other.c_str()), 1);
  varnel_session_reset(s, &commit, &preedit);
  type(U"teh");
  EXPECT_NE(std::string(varnel_session_row(s, 0)), varnel::phonetic("the"));
}

// Long compositions: a word as long as the dictionary's longest is still
// completed and spelled; one letter longer, the typed text is the only row.
TEST_F(Rows, LongestDictionaryWordBoundsTheRows) {
  std::string kas;
  std::u32string keys;
  for (int i = 0; i < 20; ++i) {
    kas += "কা";
    keys += U"ka";
  }
  const std::string longest = kas + "ক";                   // 123 bytes
  const std::string spelled = "কী" + kas.substr(6) + "ক";  // as long
  const std::string file = dir.file("long.sqlite");
  varnel::testing::write_dictionary(file, {.words = {longest, spelled}});
  ASSERT_EQ(varnel_session_load_dictionary(s, file.c_str()), 1);

  type(keys);
  EXPECT_EQ(rows(), (std::vector<std::string>{kas, longest}));
  varnel_session_cancel(s, &commit, &preedit);
  type(U"ki" + keys.substr(2) + U"k");
  EXPECT_EQ(rows(), (std::vector<std::string>{"কি" + kas.substr(6) + "ক", spelled}));
  EXPECT_EQ(varnel_session_selected(s), 1);  // the dictionary spelling
  varnel_session_cancel(s, &commit, &preedit);
  type(keys + U"k");
  EXPECT_EQ(rows(), (std::vector<std::string>{longest}));
  type(U"a");
  EXPECT_EQ(rows(), (std::vector<std::string>{longest + "া"}));
}

TEST_F(Rows, CommittedWordsAreLearned) {
  const std::string user = dir.file("user.sqlite");
  ASSERT_EQ(varnel_session_open_user_data(s, user.c_str()), 1);
  type(U"kolorob ");  // কলরব, learned
  type(U"kolo");
  ASSERT_GE(varnel_session_row_count(s), 2);
  EXPECT_EQ(std::string(varnel_session_row(s, 1)),
            "কলরব");  // user words rank above dictionary words
  varnel_session_reset(s, &commit, &preedit);

  varnel_session_set_private(s, 1);
  type(U"kolkatay ");
  varnel_session_set_private(s, 0);
  type(U"kolokata");
  for (const auto& r : rows()) EXPECT_NE(r, "কলকাতায়") << "private words are not learned";
  EXPECT_EQ(varnel_session_open_user_data(s, dir.file("no/such/folder/user.sqlite").c_str()), 0);
}

TEST_F(Rows, UserFolderTakesOverAnOlderUserDb) {
  // A store written under the older name keeps its learned words.
  varnel::testing::TempDir folder;
  VarnelSession* old = varnel_session_new();
  ASSERT_EQ(varnel_session_load_dictionary(old, dict.c_str()), 1);
  ASSERT_EQ(varnel_session_open_user_data(old, folder.file("user.db").c_str()), 1);
  for (char32_t c : std::u32string_view(U"kolorob ")) varnel_session_key(old, c, &commit, &preedit);
  varnel_session_free(old);

  ASSERT_EQ(varnel_session_open_user_folder(s, folder.path().c_str()), 1);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "user.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "user.db"));
  type(U"kolo");
  ASSERT_GE(varnel_session_row_count(s), 2);
  EXPECT_EQ(std::string(varnel_session_row(s, 1)), "কলরব");
  EXPECT_EQ(varnel_session_open_user_folder(s, nullptr), 0);
}

// A dictionary loaded in the middle of a word changes its rows: the row calls
// answer the new rows at once, and pick and space take what they show.
TEST_F(Rows, ADictionaryLoadedMidWordShowsTheRowsPickTakes) {
  VarnelSession* t = varnel_session_new();
  for (char32_t c : std::u32string_view(U"kol")) varnel_session_key(t, c, &commit, &preedit);
  ASSERT_EQ(varnel_session_row_count(t), 0);  // no dictionary yet
  ASSERT_EQ(varnel_session_load_dictionary(t, dict.c_str()), 1);
  type(U"kol");  // the same keys with the dictionary from the start
  ASSERT_GE(varnel_session_row_count(t), 2);
  ASSERT_EQ(varnel_session_row_count(t), varnel_session_row_count(s));
  for (int i = 0; i < varnel_session_row_count(s); ++i) {
    EXPECT_EQ(std::string(varnel_session_row(t, i)), varnel_session_row(s, i));
  }
  const std::string second = varnel_session_row(t, 1);
  ASSERT_EQ(varnel_session_pick(t, 1, &commit, &preedit), 1);
  EXPECT_EQ(std::string(commit), second + " ");

  // Another dictionary in the middle of a word: its rows, not the old ones.
  const std::string other = dir.file("other.sqlite");
  varnel::testing::write_dictionary(other, {.words = {"কলকব্জা", "কলরব", "কলসি"}});
  for (char32_t c : std::u32string_view(U"kol")) varnel_session_key(t, c, &commit, &preedit);
  const std::string before = varnel_session_row(t, 1);
  ASSERT_EQ(varnel_session_load_dictionary(t, other.c_str()), 1);
  ASSERT_GE(varnel_session_row_count(t), 2);
  const std::string shown = varnel_session_row(t, 1);
  EXPECT_NE(shown, before);
  EXPECT_EQ(std::string(before), "কলম");  // the old row the caller held is still readable
  ASSERT_EQ(varnel_session_pick(t, 1, &commit, &preedit), 1);
  EXPECT_EQ(std::string(commit), shown + " ");
  varnel_session_free(t);
}

// A settings call that changes no setting keeps the word, its rows and the
// selection: space commits the row that was selected.
TEST_F(Rows, SettingsCallsThatChangeNothingKeepTheRows) {
  using Change = void (*)(VarnelSession*);
  const Change changes[] = {
      [](VarnelSession* v) { varnel_session_set_private(v, 0); },
      [](VarnelSession* v) { varnel_session_set_options(v, 0, 1, 1); },
      [](VarnelSession* v) { EXPECT_EQ(varnel_session_apply_settings(v, "{}"), 1); },
  };
  for (const Change change : changes) {
    type(U"kol");
    varnel_session_move(s, 1, &commit, &preedit);
    varnel_session_move(s, 1, &commit, &preedit);
    const std::vector<std::string> before = rows();
    ASSERT_EQ(varnel_session_selected(s), 2);
    change(s);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(varnel_session_selected(s), 2);
    EXPECT_EQ(varnel_session_key(s, U' ', &commit, &preedit), 1);
    EXPECT_EQ(std::string(commit), before[2] + " ");
  }
}

// A user store that refuses a write: typing goes on, and the last error says
// why, once.
TEST_F(Rows, AWordTheStoreCannotLearnIsToldOnce) {
  const std::string user = dir.file("user.sqlite");
  ASSERT_EQ(varnel_session_open_user_data(s, user.c_str()), 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(user.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE INSERT ON learned "
                         "BEGIN SELECT RAISE(ABORT, 'no room on the device'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  type(U"k ");  // one letter is no word to learn: nothing to tell
  EXPECT_EQ(varnel_session_last_error(s), nullptr);
  type(U"kolom");
  EXPECT_EQ(varnel_session_last_error(s), nullptr);
  EXPECT_EQ(varnel_session_key(s, U' ', &commit, &preedit), 1);
  EXPECT_EQ(std::string(commit), "কলম ");
  const char* why = varnel_session_last_error(s);
  ASSERT_NE(why, nullptr);
  EXPECT_NE(std::string(why).find("no room on the device"), std::string::npos) << why;
  EXPECT_NE(std::string(why).find(user), std::string::npos) << why;
  type(U"kola ");
  EXPECT_EQ(std::string(commit), "কলা ");
  EXPECT_EQ(varnel_session_last_error(s), nullptr);  // told once
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override { s = varnel_session_new(); }
  void TearDown() override { varnel_session_free(s); }
  std::string typed(std::u32string_view keys) {
    std::string out;
    for (char32_t c : keys) {
      varnel_session_key(s, c, &commit, &preedit);
      out += commit;
    }
    varnel_session_reset(s, &commit, &preedit);
    return out + commit;
  }
  VarnelSession* s = nullptr;
  const char* commit = nullptr;
  const char* preedit = nullptr;
};

TEST_F(Settings, Documents) {
  struct Case {
    const char* document;
    int result;
    const char32_t* keys;
    const char* expected;
    const char* error;  // a part of the last error, or none
  };
  const Case cases[] = {
      {"{}", 1, U"ami.", "আমি।", nullptr},
      {"\xEF\xBB\xBF\xEF\xBB\xBF{\"typing.dari\": false}", 1, U"ami.", "আমি.", nullptr},
      // Only booleans are read; another value keeps the default and says so.
      {R"({"typing.dari": "false"})", 1, U"ami.", "আমি।",
       R"("typing.dari" must be true or false, not "false"; it keeps its default (true))"},
      {R"({"typing.dari": null})", 1, U"ami.", "আমি।", "not null"},
      {R"({"typing": {"dari": false}})", 1, U"ami.", "আমি।", nullptr},
      {R"({"typing.dari": false})", 1, U"ami.", "আমি.", nullptr},
      // Not an object: refused like invalid JSON, and the settings stay.
      {"[1, 2]", 0, U"ami.", "আমি.", "not a JSON object (it is array)"},
      {"null", 0, U"ami.", "আমি.", "not a JSON object (it is null)"},
      {"42", 0, U"ami.", "আমি.", "not a JSON object"},
      {"{}", 1, U"ami.", "আমি।", nullptr},
      {R"({"typing.bangla_digits": true})", 1, U"a5", "আ৫", nullptr},
      {R"({"typing.bangla_digits": 1})", 1, U"a5", "আ5", R"("typing.bangla_digits")"},
      {R"({"layout": "Jatiya"})", 1, U"ami", "আমি", R"(unknown layout "Jatiya")"},
      {R"({"layout": "/etc/passwd"})", 1, U"ami", "আমি", R"(unknown layout "/etc/passwd")"},
      {R"({"layout": 5})", 1, U"ami", "আমি", "unknown layout 5"},
      {R"({"layout": "phonetic", "typing.preselect": "plain"})", 1, U"ami", "আমি", nullptr},
      {R"({"typing.preselect": false})", 1, U"ami", "আমি", "preselection stays on"},
      {R"({"layout": "jatiya"})", 1, U"jh", "কা", nullptr},
      {"{not json", 0, U"jh", "কা", "not valid JSON"},  // nothing changes: still Jatiya
      {R"({"layout": "probhat", "typing.dari": false})", 1, U"k", "ক", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(varnel_session_apply_settings(s, c.document), c.result);
    const char* error = varnel_session_last_error(s);
    if (c.error == nullptr) {
      EXPECT_EQ(error, nullptr) << error;
    } else {
      ASSERT_NE(error, nullptr);
      EXPECT_NE(std::string(error).find(c.error), std::string::npos) << error;
    }
    EXPECT_EQ(typed(c.keys), c.expected);
  }
}

// A document nested deeper than any settings document is refused before
// anything walks it.
TEST_F(Settings, DeepDocumentsAreRefused) {
  for (const std::size_t depth : {65u, 100000u}) {
    const std::string deep = "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    EXPECT_EQ(varnel_session_apply_settings(s, deep.c_str()), 0);
    ASSERT_NE(varnel_session_last_error(s), nullptr);
    EXPECT_NE(std::string(varnel_session_last_error(s)).find("nested more than 64 levels"),
              std::string::npos);
  }
  const std::string fits = "{\"a\":" + std::string(60, '[') + std::string(60, ']') + "}";
  EXPECT_EQ(varnel_session_apply_settings(s, fits.c_str()), 1);
}

TEST(BaseKey, ShiftedCharactersGoBackToTheirKeys) {
  struct Case {
    char32_t typed;
    char32_t key;
    bool shift;
  };
  const Case cases[] = {{U'!', U'1', true},  {U')', U'0', true},  {U'~', U'`', true},
                        {U'|', U'\\', true}, {U'"', U'\'', true}, {U'?', U'/', true},
                        {U'A', U'a', true},  {U'Z', U'z', true},  {U'a', U'a', false},
                        {U'1', U'1', false}, {U'/', U'/', false}};
  for (const Case& c : cases) {
    EXPECT_EQ(varnel::base_key(c.typed), std::make_pair(c.key, c.shift))
        << static_cast<int>(c.typed);
  }
}

TEST_F(Settings, FixedLayoutTypesTheShiftLevel) {
  ASSERT_EQ(varnel_session_apply_settings(s, R"({"layout": "jatiya"})"), 1);
  EXPECT_EQ(typed(U"ja"), "কৃ");   // the key "a" at the normal level
  EXPECT_EQ(typed(U"jA"), "কৗ");  // the same key at the shift level
}

TEST_F(Settings, OptionsTakeEffectAndEndTheWord) {
  varnel_session_key(s, 'k', &commit, &preedit);
  varnel_session_set_options(s, 1, 0, 1);
  EXPECT_EQ(typed(U"5"), "ক৫");  // the word typed before the change comes first
  EXPECT_EQ(typed(U"a."), "আ.");
}

TEST_F(Settings, ADocumentInTheMiddleOfAWordCommitsItOnTheNextCall) {
  for (char32_t c : std::u32string_view(U"kor")) varnel_session_key(s, c, &commit, &preedit);
  // A refused document leaves the word alone.
  EXPECT_EQ(varnel_session_apply_settings(s, "[]"), 0);
  EXPECT_EQ(varnel_session_key(s, U'a', &commit, &preedit), 1);
  EXPECT_EQ(std::string(preedit), "করা");
  ASSERT_EQ(varnel_session_apply_settings(s, R"({"layout": "jatiya"})"), 1);
  EXPECT_EQ(varnel_session_key(s, U'j', &commit, &preedit), 1);
  EXPECT_EQ(std::string(commit), "করা");
  EXPECT_EQ(std::string(preedit), "ক");
}

TEST_F(Settings, NoRowsWithAFixedLayout) {
  varnel::testing::TempDir dir;
  const std::string dict = dir.file("words.sqlite");
  varnel::testing::write_dictionary(dict, {.words = {"কল", "কলম"}});
  ASSERT_EQ(varnel_session_load_dictionary(s, dict.c_str()), 1);
  ASSERT_EQ(varnel_session_apply_settings(s, R"({"layout": "probhat"})"), 1);
  varnel_session_key(s, 'k', &commit, &preedit);
  EXPECT_EQ(varnel_session_row_count(s), 0);
}

}  // namespace
