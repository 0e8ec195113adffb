// The rule-based input engine: key results, word ends, and typing through
// the example definition.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/utf8.hpp"
#include "engine/khipro/khipro.hpp"

namespace varnel {
namespace {

std::shared_ptr<const khipro::InputMethod> definition(std::string_view text) {
  return std::make_shared<const khipro::InputMethod>(khipro::InputMethod::parse(text));
}

struct Step {
  char32_t key;
  KeyResult expected;
};

TEST(Khipro, KeyResults) {
  Khipro engine(
      definition(R"((map (m ("k" "X") ("kh" "Y") (" " "S") ("!!" "B"))) (state (init (m))))"));
  const Step steps[] = {
      {U'k', KeyEdit{"X", 0}},
      {U'h', KeyEdit{"Y", 1}},  // the two-key rule replaces the first key's output
      {U'k', KeyEdit{"X", 0}},
      {U'z', std::nullopt},     // no rule uses it: the word ends
      {U'h', KeyEdit{"h", 0}},  // a new word; h alone is copied through
      {U'h', KeyEdit{"h", 0}},
      {U' ', std::nullopt},  // space always ends the word, even with a rule for it
      {U'!', KeyEdit{"!", 0}},
      {U'!', KeyEdit{"B", 1}},
      {U'\u0995', std::nullopt},  // not printable ASCII
      {U'\n', std::nullopt},
      {U'k', KeyEdit{"X", 0}},
  };
  for (const Step& s : steps) EXPECT_EQ(engine.key(s.key), s.expected) << char(s.key);
}

TEST(Khipro, ResetStartsANewWord) {
  Khipro engine(definition(R"((map (m ("k" "X") ("kh" "Y"))) (state (init (m))))"));
  EXPECT_EQ(engine.key(U'k'), (KeyEdit{"X", 0}));
  engine.reset();
  EXPECT_TRUE(engine.input().empty());
  EXPECT_TRUE(engine.output().empty());
  EXPECT_EQ(engine.key(U'h'), (KeyEdit{"h", 0}));
}

TEST(Khipro, EntryTextAndEditsInsideTheWord) {
  // The init entry text comes with the first key; later keys edit the middle.
  Khipro engine(
      definition(R"((map (m ("a" "A") ("b" (move @<) "B"))) (state (init (t "<") (m))))"));
  EXPECT_EQ(engine.key(U'a'), (KeyEdit{"<A", 0}));
  EXPECT_EQ(engine.key(U'b'), (KeyEdit{"B<A", 2}));
}

TEST(Khipro, WithoutADefinitionEveryKeyEndsTheWord) {
  Khipro engine(nullptr);
  EXPECT_EQ(engine.key(U'a'), std::nullopt);
}

std::string read_example() {
  std::ifstream in(VARNEL_SOURCE_DIR "/data/khipro/example.khipro", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Word {
  const char* keys;
  const char* bengali;
};

TEST(Khipro, TypesThroughTheExampleDefinition) {
  const auto im = definition(read_example());
  ASSERT_FALSE(im->states().empty());
  const Word words[] = {
      {"ami", "আমি"},      {"amar", "আমার"},  {"tOmar", "তোমার"}, {"sOnar", "সোনার"},
      {"bangla", "বাংলা"}, {"kxk", "ক্ক"},     {"kya", "ক্যা"},     {"koe", "কএ"},
      {"ko", "ক"},         {"bhai.", "ভাই।"}, {"kOi", "কোই"},
  };
  Khipro engine(im);
  for (const Word& w : words) {
    engine.reset();
    std::u32string composition;
    std::u32string typed;
    for (const char c : std::string_view(w.keys)) {
      const KeyResult r = engine.key(char32_t(c));
      ASSERT_TRUE(r.has_value()) << w.keys << " at " << c;
      ASSERT_LE(r->erase, composition.size());
      composition.resize(composition.size() - r->erase);
      composition += utf8::decode(r->text);
      typed += char32_t(c);
      // Whatever the keys, the composition is the conversion of the word so far.
      EXPECT_EQ(composition, im->convert(typed));
    }
    EXPECT_EQ(utf8::encode(composition), w.bengali) << w.keys;
  }
}

}  // namespace
}  // namespace varnel
