// The rule-based input engine: key results, word ends, and typing through
// the example definition.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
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

// Random keys through definitions that edit inside the word, jump with marks
// and moves, fall back to init, run into the step limit and run out of
// entries: after every key the edits rebuild the one-shot conversion of the
// word so far, in short words and in words of thousands of keys.
TEST(Khipro, KeysMatchTheOneShotConversion) {
  std::string fan_out = R"((map (m ("a" "A" (shift f0)) ("b" "B") ("ab" "C"))) (state (init (m)))";
  for (int i = 0; i < 6; ++i) {
    std::string next = "f";
    next += std::to_string(i + 1);
    fan_out.append(" (f").append(std::to_string(i)).append(" (t \"x\" (shift ");
    fan_out.append(next).append(") (shift ").append(next).append(")))");
  }
  fan_out += ")";
  const std::string definitions[] = {
      R"((map (m ("a" (delete @-)) ("b" (move @-5) "X") ("c" "C") ("d" (delete @-3))
          ("e" (move @<)) ("f" (move @>)) ("u" (undo)) ("g" (move @+2) "G") ("ccc" "3")))
        (state (init (m))))",
      R"((map (m ("m" (mark p)) ("x" "X") ("j" (move p) "J") ("d" (delete p)) ("u" (undo))
          ("e" (move @<)) ("z" (delete @-)) ("xx" (set v 1)) ("q" (cond ((= v 1) (delete @-2))))))
        (state (init (m))))",
      R"((map (m ("a" "A") ("ab" "B") ("aba" "D")) (n ("b" "N") ("c" "C")))
        (state (init (t "<") (m (shift s)) (n)) (s (n (shift init)))))",
      R"((map (m ("a" "A")) (n ("b" "B"))) (state (init (t "." (shift s))) (s (m))))",
      fan_out,
      read_example(),
  };
  std::mt19937 rng(16);
  for (const std::string& text : definitions) {
    const auto im = definition(text);
    std::u32string taken;
    for (char32_t c = 33; c < 127; ++c) {
      if (im->takes(c)) taken.push_back(c);
    }
    ASSERT_FALSE(taken.empty()) << text;
    for (const std::size_t length : {12u, 60u, 2000u}) {
      Khipro engine(im);
      std::u32string typed;
      std::u32string composition;
      while (typed.size() < length) {
        const char32_t c = taken[rng() % taken.size()];
        typed.push_back(c);
        const KeyResult r = engine.key(c);
        ASSERT_TRUE(r.has_value());
        ASSERT_LE(r->erase, composition.size());
        composition.resize(composition.size() - r->erase);
        composition += utf8::decode(r->text);
        ASSERT_EQ(engine.output(), composition);
        // The whole conversion after every key is quadratic: in long words,
        // compare at random keys and at the end.
        if (typed.size() < 200 || rng() % 50 == 0 || typed.size() == length) {
          ASSERT_EQ(utf8::encode(composition), utf8::encode(im->convert(typed)))
              << text << "\n"
              << utf8::encode(typed);
        }
      }
    }
  }
}

}  // namespace
}  // namespace varnel
