// The C interface hands the composition over by its change and offers the
// composition itself as a row without copying it: after every call the
// strings a caller reads must still be the whole composition and the whole
// rows, as the session has them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"
#include "session/session.hpp"
#include "support/fixture_dictionary.hpp"
#include "varnel.h"

namespace {

struct Typist {
  const char* settings;
  bool dictionary;
};

// Random calls on a C session and on a Session alongside it: keys in words of
// a few keys to a few thousand, runs of backspaces, word ends, moves, picks
// (some out of range), accept and cancel.
TEST(Handover, EveryCallShowsTheWholeCompositionAndRows) {
  varnel::testing::TempDir dir;
  const std::string dict = dir.file("words.sqlite");
  varnel::testing::write_dictionary(
      dict, {.words = {"কল", "কলম", "কলা", "কলকাতা", "আমি", "আমার", "কি", "কী"},
             .autocorrect = {{"ami", "amI"}},
             .frequencies = {{"কলম", 900}, {"কলকাতা", 2000}, {"আমি", 90000}, {"আমার", 40000}}});
  const std::string_view letters = "aeiouAEIOUkgcjTDtdnpbmrlshSNGRyYwxZ`^;'[]/-=";
  const Typist setups[] = {
      {"{}", false},
      {"{}", true},
      {R"({"typing.loose": true, "typing.number_pick": true})", true},
      {R"({"layout": "jatiya"})", false},
      {R"({"layout": "probhat"})", true},
  };
  std::mt19937 rng(1216);
  for (const Typist& setup : setups) {
    SCOPED_TRACE(setup.settings);
    VarnelSession* s = varnel_session_new();
    varnel::Session mirror;
    ASSERT_EQ(varnel_session_apply_settings(s, setup.settings), 1);
    ASSERT_TRUE(mirror.apply_settings(setup.settings));
    if (setup.dictionary) {
      ASSERT_EQ(varnel_session_load_dictionary(s, dict.c_str()), 1);
      ASSERT_TRUE(mirror.load_dictionary(dict).ok());
    }
    std::size_t word_left = 0;
    for (int step = 0; step < 6000; ++step) {
      const char* commit = nullptr;
      const char* preedit = nullptr;
      int handled = 0;
      varnel::Output out;
      bool idle = false;  // a move or pick that did nothing
      const unsigned op = rng() % 40;
      if (word_left == 0) word_left = std::vector<std::size_t>{3, 8, 60, 400, 2500}[rng() % 5];
      if (op < 30) {
        char32_t c = static_cast<unsigned char>(letters[rng() % letters.size()]);
        if (--word_left == 0) c = std::u32string_view(U" .,1\u00E9")[rng() % 5];
        handled = varnel_session_key(s, c, &commit, &preedit);
        out = mirror.key(c);
      } else if (op < 35) {
        handled = varnel_session_backspace(s, &commit, &preedit);
        out = mirror.backspace();
      } else if (op < 37) {
        const int forward = static_cast<int>(rng() % 2);
        handled = varnel_session_move(s, forward, &commit, &preedit);
        out = mirror.move_selection(forward != 0);
        idle = handled == 0;
      } else if (op < 38) {
        const int index = static_cast<int>(rng() % 8);
        handled = varnel_session_pick(s, index, &commit, &preedit);
        out = mirror.pick(static_cast<std::size_t>(index));
        idle = handled == 0;
      } else if (op < 39) {
        handled = varnel_session_accept(s, &commit, &preedit);
        out = mirror.accept();
      } else {
        handled = varnel_session_cancel(s, &commit, &preedit);
        out = mirror.cancel();
      }
      ASSERT_EQ(handled, out.handled ? 1 : 0) << "step " << step;
      ASSERT_EQ(std::string(commit), out.commit) << "step " << step;
      // A move or pick that does nothing has always shown no composition.
      const std::string whole = idle ? std::string() : mirror.composition();
      ASSERT_EQ(std::string(preedit), whole) << "step " << step;
      const std::vector<std::string> rows = mirror.candidates();
      ASSERT_EQ(varnel_session_row_count(s), static_cast<int>(rows.size())) << "step " << step;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(std::string(varnel_session_row(s, static_cast<int>(i))), rows[i])
            << "step " << step << ", row " << i;
      }
      ASSERT_EQ(varnel_session_selected(s), static_cast<int>(mirror.selected()));
    }
    varnel_session_free(s);
  }
}

// Past the dictionary's longest word and the keys a loose search reads, the
// rows are the composition alone — unless the user learned a longer word.
TEST(Handover, LearnedWordsAreOfferedPastTheDictionary) {
  varnel::testing::TempDir dir;
  const std::string dict = dir.file("words.sqlite");
  varnel::testing::write_dictionary(dict, {.words = {"খাখা"}, .frequencies = {{"খাখা", 10}}});
  std::u32string keys;
  for (int i = 0; i < 20; ++i) keys += U"kha";  // 40 letters, 120 bytes
  int stores = 0;
  for (const char* settings : {R"({})", R"({"typing.loose": true})"}) {
    SCOPED_TRACE(settings);
    for (const bool learned : {false, true}) {
      VarnelSession* s = varnel_session_new();
      ASSERT_EQ(varnel_session_apply_settings(s, settings), 1);
      ASSERT_EQ(varnel_session_load_dictionary(s, dict.c_str()), 1);
      const std::string user = dir.file("user" + std::to_string(++stores) + ".sqlite");
      ASSERT_EQ(varnel_session_open_user_data(s, user.c_str()), 1);
      const char* commit = nullptr;
      const char* preedit = nullptr;
      for (char32_t c : keys) varnel_session_key(s, c, &commit, &preedit);
      const std::string word = preedit;
      if (learned) {
        varnel_session_key(s, U' ', &commit, &preedit);
      } else {
        varnel_session_cancel(s, &commit, &preedit);
      }
      // 50 keys, 99 bytes.
      for (char32_t c : keys.substr(0, 50)) varnel_session_key(s, c, &commit, &preedit);
      std::vector<std::string> rows;
      for (int i = 0; i < varnel_session_row_count(s); ++i)
        rows.emplace_back(varnel_session_row(s, i));
      const std::string typed = preedit;
      ASSERT_EQ(typed.size(), 99u);
      const std::vector<std::string> expected =
          learned ? std::vector<std::string>{typed, word} : std::vector<std::string>{typed};
      EXPECT_EQ(rows, expected);
      varnel_session_free(s);
    }
  }
}

// A run of characters typed in one call answers as the same characters
// typed one by one: the same text committed, the same composition, rows and
// selection after it, and a stop after the first character not consumed.
TEST(Handover, ARunOfKeysTypesAsItsKeysOneByOne) {
  varnel::testing::TempDir dir;
  const std::string dict = dir.file("words.sqlite");
  varnel::testing::write_dictionary(
      dict, {.words = {"কল", "কলম", "কলা", "আমি", "আমার", "তুমি"},
             .frequencies = {{"কলম", 900}, {"আমি", 90000}, {"আমার", 40000}, {"কর্ম", 800}}});
  const std::u32string_view letters = U"aeiouAEIOUkgcjTDtdnpbmrlshSy  ..,12?\u00E9\u0001";
  std::mt19937 rng(1217);
  for (const char* settings : {R"({})", R"({"typing.loose": true, "typing.number_pick": true})",
                               R"({"layout": "probhat"})"}) {
    SCOPED_TRACE(settings);
    VarnelSession* one = varnel_session_new();
    VarnelSession* run = varnel_session_new();
    for (VarnelSession* s : {one, run}) {
      ASSERT_EQ(varnel_session_apply_settings(s, settings), 1);
      ASSERT_EQ(varnel_session_load_dictionary(s, dict.c_str()), 1);
    }
    std::string by_key;
    std::string by_run;
    std::string run_preedit;
    for (int chunk = 0; chunk < 300; ++chunk) {
      std::u32string keys;
      for (std::size_t n = rng() % 40; n > 0; --n) keys += letters[rng() % letters.size()];
      const std::string text = varnel::utf8::encode(keys);
      const char* commit = nullptr;
      const char* preedit = nullptr;
      std::size_t at = 0;
      do {
        std::size_t typed = 0;
        const int used = varnel_session_type(run, text.c_str() + at, &typed, &commit, &preedit);
        by_run += commit;
        run_preedit = preedit;
        at += typed;
        // Only a control character is left unconsumed.
        if (used == 0) {
          ASSERT_EQ(text[at - 1], '\x01');
        }
        if (typed == 0) break;
      } while (at < text.size());
      ASSERT_EQ(at, text.size());
      std::string one_preedit;
      for (const char32_t c : keys) {
        varnel_session_key(one, c, &commit, &preedit);
        by_key += commit;
        one_preedit = preedit;
      }
      if (keys.empty()) continue;
      ASSERT_EQ(by_run, by_key) << "chunk " << chunk;
      ASSERT_EQ(run_preedit, one_preedit) << "chunk " << chunk;
      ASSERT_EQ(varnel_session_row_count(run), varnel_session_row_count(one));
      for (int i = 0; i < varnel_session_row_count(one); ++i)
        ASSERT_STREQ(varnel_session_row(run, i), varnel_session_row(one, i));
      ASSERT_EQ(varnel_session_selected(run), varnel_session_selected(one));
    }
    varnel_session_free(one);
    varnel_session_free(run);
  }
}

}  // namespace
