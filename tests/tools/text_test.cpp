#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/phonetic.hpp"
#include "engine/tools/clean.hpp"
#include "engine/tools/type_keys.hpp"
#include "engine/tools/typing_guide.hpp"

namespace varnel {
namespace {

struct CleanCase {
  const char* input;
  const char* output;
};

TEST(Clean, Table) {
  static const CleanCase cases[] = {
      {"  আমি  ভাত   খাই ।  ", "আমি ভাত খাই।"},
      {"a ,b ;c", "a,b;c"},
      {"কি ?  হ্যাঁ !", "কি? হ্যাঁ!"},
      {"এক ॥ দুই : তিন", "এক॥ দুই: তিন"},
      {"x\u200C y", "x y"},
      {"\u200Dক", "ক"},
      {"ক\u200D", "ক"},
      {"ক\u200Dষ", "ক\u200Dষ"},
      {"র\u200C্য", "র\u200C্য"},
      {"\u200C\u200D", ""},
      {"line1   \n  line2\r\n\n\nline3\t", "line1\nline2\n\n\nline3"},
      {"so\u00ADft\u200Bhy\u2060ph\uFEFFen", "softhyphen"},
      {"a\u00A0\u00A0b", "a b"},
      {"a\t \tb", "a b"},
      {"a \u200B b", "a b"},
      {"\u200B\u200D\u200Bx", "x"},
      {"  \n\t ", ""},
      {"", ""},
      {"\xFF ok", "\uFFFD ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean(c.input), c.output) << c.input;
}

struct GuideCase {
  const char* word;
  std::optional<std::string> keys;
};

TEST(HowToType, Table) {
  static const GuideCase cases[] = {
      {"ক্ক", "kk"},
      {"কলম", "kolom"},
      {"  আমি\t", "ami"},
      {"বাংলা", "bangla"},
      {"ক্ষমা", "kkhoma"},
      {"দুঃখ", "du:kh"},  // the visarga is ":"; ":`" would type a colon
      // The nukta letters, precomposed (as the converter writes them) and
      // decomposed (as most text has them).
      {"\u09AC\u09DC", "boR"},
      {"\u09AC\u09A1\u09BC", "boR"},
      {"\u0986\u09DF\u09A8\u09BE", "ayona"},
      {"\u0986\u09AF\u09BC\u09A8\u09BE", "ayona"},
      {"\u09AA\u09A1\u09BC\u09BE", "poRa"},
      {"\u0986\u09B7\u09BE\u09A2\u09BC", "aShaRh"},
      {"abc", std::nullopt},
      {"কলমx", std::nullopt},
      {"\u09BC", std::nullopt},
      {"", std::nullopt},
      {" \t", std::nullopt},
      {"\xFF", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(how_to_type(c.word), c.keys) << c.word;
}

TEST(HowToType, SecondCandidateDropsTheInherentVowels) {
  // The keys built for কলম are kolom; when the guide's first candidate does
  // not convert back, klm is tried. Both answers must reproduce the word.
  for (const char* word : {"কলম", "ক্ক", "বাংলা", "জ্ঞান"}) {
    const auto keys = how_to_type(word);
    ASSERT_TRUE(keys.has_value()) << word;
    EXPECT_EQ(phonetic(*keys), word) << word;
  }
}

TEST(HowToType, LengthLimitCountsCharacters) {
  std::string forty;
  for (int i = 0; i < 20; ++i) forty += "কা";
  EXPECT_TRUE(how_to_type(forty).has_value());
  EXPECT_FALSE(how_to_type(forty + "ক").has_value());
  EXPECT_TRUE(how_to_type("  " + forty + "  ").has_value());
}

TEST(TypeKeys, Words) {
  EXPECT_EQ(type_keys("ami"), "আমি");
  EXPECT_EQ(type_keys("korsh"), "করশ");
  EXPECT_EQ(type_keys("ami bhat khai."), "আমি ভাত খাই।");
  EXPECT_EQ(type_keys(""), "");
}

TEST(TypeKeys, KeysTheEngineLeavesAreCopied) {
  EXPECT_EQ(type_keys("ami 5"), "আমি 5");
  EXPECT_EQ(type_keys("ami 5", PhoneticOptions{true, true, true}), "আমি ৫");
  EXPECT_EQ(type_keys("a:"), "আঃ");
  EXPECT_EQ(type_keys("a:", PhoneticOptions{false, true, false}), "আ:");
  EXPECT_EQ(type_keys("ka\t😀ক"), "কা\t😀ক");
}

TEST(TypeKeys, FullStops) {
  EXPECT_EQ(type_keys("a.."), "আ.");
  EXPECT_EQ(type_keys("a..."), "আ.।");
  EXPECT_EQ(type_keys("a..", PhoneticOptions{false, false, true}), "আ..");
}

TEST(ReplayKeys, BufferIsUtf16) {
  // An engine that erases more than there is, then one that splits a
  // surrogate pair: the buffer empties without error, and a lone surrogate
  // comes out as U+FFFD.
  std::vector<KeyResult> answers = {std::nullopt, KeyEdit{"x", 5}, std::nullopt, KeyEdit{"", 1},
                                    KeyEdit{"y", 0}};
  std::size_t next = 0;
  const auto engine = [&](char32_t) { return answers[next++]; };
  EXPECT_EQ(replay_keys("ab😀cd", engine), "x\uFFFDy");
  EXPECT_EQ(next, answers.size());
}

}  // namespace
}  // namespace varnel
