// The editor: re-conversion after every key, reported as edits.
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"
#include "sutali/editor.hpp"
#include "sutali/phonetic.hpp"
#include "words.hpp"

namespace sutali {
namespace {

struct Step {
  char32_t key;
  std::string_view insert;
  std::size_t remove_chars;
  std::size_t remove_bytes;
};

void expect_steps(const std::vector<Step>& steps) {
  Editor editor = Editor::new_phonetic();
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<char>(s.key));
    const Edit edit = editor.put_char(s.key);
    EXPECT_FALSE(edit.ended);
    EXPECT_EQ(edit.insert, s.insert);
    EXPECT_EQ(edit.remove_chars, s.remove_chars);
    EXPECT_EQ(edit.remove_bytes, s.remove_bytes);
  }
}

TEST(Editor, OThenO) { expect_steps({{U'o', "অ", 0, 0}, {U'o', "উ", 1, 3}}); }

TEST(Editor, Korsh) {
  expect_steps({{U'k', "ক", 0, 0},
                {U'o', "", 0, 0},
                {U'r', "র", 0, 0},
                {U's', "স", 0, 0},
                {U'h', "শ", 1, 3}});
}

// A key can change earlier output: "h" after "kk" rewrites the second letter,
// a backtick after "a" turns the vowel into its sign.
TEST(Editor, RewritesEarlierText) {
  expect_steps({{U'k', "ক", 0, 0}, {U'k', "্ক", 0, 0}, {U'h', "ষ", 1, 3}, {U'm', "্ম", 0, 0}});
  expect_steps({{U'a', "আ", 0, 0}, {U'`', "া", 1, 3}});
}

TEST(Editor, KeysOutsidePrintableAsciiEndTheWord) {
  for (const char32_t c : {U' ', U'\t', U'\n', U'\x7F', U'\0', U'\u0995', U'\u00E9'}) {
    Editor editor = Editor::new_phonetic();
    editor.put_char(U'k');
    const Edit edit = editor.put_char(c);
    EXPECT_TRUE(edit.ended) << static_cast<unsigned>(c);
    EXPECT_TRUE(edit.insert.empty());
    EXPECT_EQ(edit.remove_bytes, 0u);
    EXPECT_EQ(edit.remove_chars, 0u);
    EXPECT_TRUE(editor.input().empty());
    EXPECT_TRUE(editor.output().empty());
  }
  Editor editor = Editor::new_phonetic();
  EXPECT_TRUE(editor.put_char(U' ').ended);
}

// After a word end the next word starts afresh: a vowel is independent.
TEST(Editor, NewWordAfterWordEnd) {
  Editor editor = Editor::new_phonetic();
  editor.put_char(U'k');
  EXPECT_TRUE(editor.put_non_char().ended);
  EXPECT_EQ(editor.put_char(U'i').insert, "ই");
  EXPECT_EQ(editor.input(), "i");
}

// The input keeps the keys as typed; the output is their conversion.
TEST(Editor, KeepsKeysAsTyped) {
  Editor editor = Editor::new_phonetic();
  for (const char c : std::string_view("KA")) editor.put_char(static_cast<unsigned char>(c));
  EXPECT_EQ(editor.input(), "KA");
  EXPECT_EQ(editor.output(), "কা");
}

// Applying every edit to the text shown so far reproduces the conversion of
// the keys typed so far, for many words.
TEST(Editor, EditsReproduceTheConversion) {
  const Parser parser = Parser::new_phonetic();
  Editor editor = Editor::new_phonetic();
  for (const std::string& word : testing::roman_words(3000, 5)) {
    std::string shown;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const Edit edit = editor.put_char(static_cast<unsigned char>(word[i]));
      ASSERT_FALSE(edit.ended) << word;
      std::u32string chars = varnel::utf8::decode(shown);
      ASSERT_LE(edit.remove_chars, chars.size()) << word;
      ASSERT_LE(edit.remove_bytes, shown.size()) << word;
      chars.resize(chars.size() - edit.remove_chars);
      const std::string kept = varnel::utf8::encode(chars);
      ASSERT_EQ(kept.size(), shown.size() - edit.remove_bytes) << word;
      shown = kept + std::string(edit.insert);
      ASSERT_EQ(shown, parser.convert(word.substr(0, i + 1))) << word << " at " << i;
      ASSERT_EQ(shown, editor.output());
    }
    EXPECT_TRUE(editor.put_non_char().ended);
  }
}

// Keys and backspaces at random, in short words and in words of thousands of
// keys: the output after every step is the one-shot conversion of the keys
// still typed, and the edits rebuild it from the text shown before.
TEST(Editor, KeysAndBackspacesMatchTheOneShotConversion) {
  const Parser parser = Parser::new_phonetic();
  std::mt19937 rng(16);
  // Mostly whole keys of the table, so that the longest keys and the context
  // rules meet every neighbour.
  const std::span<const Pattern> table = phonetic_patterns();
  for (const std::size_t length : {20u, 200u, 4000u}) {
    for (int round = 0; round < 4; ++round) {
      Editor editor = Editor::new_phonetic();
      std::string keys;
      std::string shown;
      const auto apply = [&](const Edit& edit) {
        ASSERT_FALSE(edit.ended);
        ASSERT_LE(edit.remove_bytes, shown.size());
        const std::string_view tail =
            std::string_view(shown).substr(shown.size() - edit.remove_bytes);
        ASSERT_EQ(varnel::utf8::length(tail), edit.remove_chars);
        shown.resize(shown.size() - edit.remove_bytes);
        shown.append(edit.insert);
        ASSERT_EQ(editor.input(), keys);
        ASSERT_EQ(editor.output(), shown);
        // Comparing the whole word after every step is quadratic: in long
        // words, compare at random steps and at the end.
        if (keys.size() < 300 || rng() % 64 == 0) {
          ASSERT_EQ(shown, parser.convert(keys)) << keys;
        }
      };
      while (keys.size() < length && !HasFatalFailure()) {
        const unsigned roll = rng() % 10;
        if (roll == 0 && !keys.empty()) {
          // A run of backspaces, sometimes deep into the word.
          const std::size_t run = 1 + rng() % (rng() % 4 == 0 ? 40 : 3);
          for (std::size_t k = 0; k < run && !keys.empty(); ++k) {
            keys.pop_back();
            apply(editor.pop_char());
          }
          continue;
        }
        std::string typed;
        if (roll < 8) {
          typed = table[rng() % table.size()].find;
        } else {
          typed.push_back(static_cast<char>(33 + rng() % 94));
        }
        for (const char c : typed) {
          keys.push_back(c);
          apply(editor.put_char(static_cast<unsigned char>(c)));
        }
      }
      ASSERT_EQ(shown, parser.convert(keys)) << keys;
      // Taking every key back leaves nothing.
      while (!editor.input().empty()) editor.pop_char();
      EXPECT_EQ(editor.output(), "");
      EXPECT_EQ(editor.pop_char().insert, "");
    }
  }
}

}  // namespace
}  // namespace sutali
