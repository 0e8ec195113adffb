/*
 * Drives the Fixed engine over built-in and hand-made layouts one key at a time. Each answer is a
 * KeyEdit: text to insert and a count of characters to erase before it. type() replays these edits
 * on a u32string the way the session would and checks the composition after each key. The cases
 * cover how a virama is replaced, when a vowel sign comes out as its full vowel, and how undefined
 * keys and reset clear what last() remembers. The helpers full_vowel and is_consonant_like are
 * checked point by point.
 */
#include "engine/fixed/fixed.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/utf8.hpp"
#include "engine/fixed/builtin.hpp"

namespace varnel {
namespace {

// Builds an engine from a built-in layout; a failed load is recorded by EXPECT_TRUE.
Fixed engine(std::string_view id) {
  auto layout = builtin_layout(id);
  EXPECT_TRUE(layout.ok());
  return Fixed(std::move(layout).value());
}

// Applies an engine's answer to a composition the way the session does.
void apply(std::u32string& composition, const KeyEdit& edit) {
  // erase is clamped to the composition length. For example, an erase of 2 on a one-character
  // composition empties it rather than wrapping the size.
  composition.resize(composition.size() - std::min(edit.erase, composition.size()));
  composition += utf8::decode(edit.text);
}

// result is nullopt where the engine must not type the key; composition is the expected text after
// that key.
struct Step {
  char32_t key;
  bool shift;
  std::optional<KeyEdit> result;
  std::u32string composition;
};

void type(Fixed& fixed, const std::vector<Step>& steps) {
  std::u32string composition;
  for (const Step& step : steps) {
    const KeyResult result = fixed.key(step.key, step.shift);
    EXPECT_EQ(result, step.result) << "key " << static_cast<char>(step.key);
    // A nullopt answer leaves the composition as it was.
    if (result) apply(composition, *result);
    EXPECT_EQ(composition, step.composition) << "key " << static_cast<char>(step.key);
  }
}

// Expected edit for a test step; erase defaults to 0, an insert only.
KeyEdit out(std::u32string_view text, std::size_t erase = 0) {
  return KeyEdit{utf8::encode(text), erase};
}

// Trace: 'd' at the start gives ই. 'j' gives ক, then 'd' after the consonant gives the sign ি, and
// 'g' types a virama. The next 'd' erases that virama and types the full vowel ই. A shifted 'g'
// likewise swaps the second virama for ॥. Space is undefined and changes nothing.
TEST(Fixed, JatiyaWord) {
  Fixed jatiya = engine("jatiya");
  type(jatiya, {
                   {U'd', false, out(U"\u0987"), U"\u0987"},
                   {U'j', false, out(U"\u0995"), U"\u0987\u0995"},
                   {U'd', false, out(U"\u09BF"), U"\u0987\u0995\u09BF"},
                   {U'g', false, out(U"\u09CD"), U"\u0987\u0995\u09BF\u09CD"},
                   {U'd', false, out(U"\u0987", 1), U"\u0987\u0995\u09BF\u0987"},
                   {U'g', false, out(U"\u09CD"), U"\u0987\u0995\u09BF\u0987\u09CD"},
                   {U'g', true, out(U"\u0965", 1), U"\u0987\u0995\u09BF\u0987\u0965"},
                   {U' ', false, std::nullopt, U"\u0987\u0995\u09BF\u0987\u0965"},
               });
  EXPECT_EQ(jatiya.last(), std::nullopt);
}

TEST(Fixed, ProbhatViramaThenDanda) {
  Fixed probhat = engine("probhat");
  type(probhat, {
                    {U'k', false, out(U"\u0995"), U"\u0995"},
                    {U'/', false, out(U"\u09CD"), U"\u0995\u09CD"},
                    {U'.', false, out(U"\u0965", 1), U"\u0995\u0965"},
                });
  // last() is the last character typed, here U+0965.
  EXPECT_EQ(probhat.last(), 0x0965);
}

TEST(Fixed, VowelSignNeedsAConsonantBefore) {
  Fixed jatiya = engine("jatiya");
  // 'h' gives the sign া only straight after a consonant (ক). At the start, after a vowel letter
  // or after a sign it gives the full vowel আ. ড় (U+09DC) counts as a consonant, so 'c' after it
  // gives a sign.
  type(jatiya,
       {
           {U'h', false, out(U"\u0986"), U"\u0986"},        // at the start
           {U'h', false, out(U"\u0986"), U"\u0986\u0986"},  // after a vowel letter
           {U'j', false, out(U"\u0995"), U"\u0986\u0986\u0995"},
           {U'h', false, out(U"\u09BE"), U"\u0986\u0986\u0995\u09BE"},
           {U'h', false, out(U"\u0986"), U"\u0986\u0986\u0995\u09BE\u0986"},  // after a sign
           {U'p', false, out(U"\u09DC"), U"\u0986\u0986\u0995\u09BE\u0986\u09DC"},
           {U'c', false, out(U"\u09C7"), U"\u0986\u0986\u0995\u09BE\u0986\u09DC\u09C7"},
       });
}

TEST(Fixed, UndefinedKeyForgetsTheConsonant) {
  Fixed jatiya = engine("jatiya");
  ASSERT_EQ(jatiya.key(U'j', false), out(U"\u0995"));
  // Space has no text in this layout. It types nothing and clears last(), so the following 'd' is
  // a full vowel, not a sign after ক.
  EXPECT_EQ(jatiya.key(U' ', false), std::nullopt);
  EXPECT_EQ(jatiya.last(), std::nullopt);
  EXPECT_EQ(jatiya.key(U'd', false), out(U"\u0987"));
  // A level the key lacks is undefined too.
  ASSERT_EQ(jatiya.key(U'j', false), out(U"\u0995"));
  // '7' has no AltGr level in jatiya; that is treated like an undefined key.
  EXPECT_EQ(jatiya.key(U'7', false, true), std::nullopt);
  EXPECT_EQ(jatiya.key(U'd', false), out(U"\u0987"));
}

TEST(Fixed, ResetForgetsTheConsonant) {
  Fixed jatiya = engine("jatiya");
  ASSERT_EQ(jatiya.key(U'j', false), out(U"\u0995"));
  jatiya.reset();
  EXPECT_EQ(jatiya.last(), std::nullopt);
  // reset keeps the layout while forgetting the last character.
  EXPECT_EQ(jatiya.layout().id, "jatiya");
  EXPECT_EQ(jatiya.key(U'd', false), out(U"\u0987"));
}

TEST(Fixed, SignWithoutIndependentFormAfterVirama) {
  Fixed jatiya = engine("jatiya");
  ASSERT_EQ(jatiya.key(U'j', false), out(U"\u0995"));
  ASSERT_EQ(jatiya.key(U'g', false), out(U"\u09CD"));
  // U+09C4 has no entry in full_vowel, so it stays a sign after a virama, erasing nothing, and at
  // the start too.
  EXPECT_EQ(jatiya.key(U'e', false, true), out(U"\u09C4"));
  EXPECT_EQ(jatiya.last(), 0x09C4);
  // At the start it is kept as well.
  jatiya.reset();
  EXPECT_EQ(jatiya.key(U'e', false, true), out(U"\u09C4"));
}

TEST(Fixed, ViramaAtTheStartIsReplacedToo) {
  Fixed probhat = engine("probhat");
  ASSERT_EQ(probhat.key(U'/', false), out(U"\u09CD"));
  // The virama is erased (erase 1) even with no consonant before it.
  EXPECT_EQ(probhat.key(U'i', false), out(U"\u0987", 1));
}

TEST(Fixed, LongerTextsAreTypedAsWritten) {
  nlohmann::json doc = {{"format", "varnel-layout"},
                        {"version", 1},
                        {"id", "multi"},
                        {"name", {{"en", "Multi"}}},
                        {"kind", "fixed"},
                        {"license", "MIT"},
                        {"keys",
                         {{"a", {{"normal", "\u09BF\u0995"}}},
                          {"b", {{"normal", "\u09BF"}}},
                          {"c", {{"normal", "\u0995\u09CD"}}},
                          {"d", {{"normal", "\u0964"}}}}}};
  // Parsed from the dumped JSON, the same path a layout file takes.
  auto layout = Layout::from_json(doc.dump());
  ASSERT_TRUE(layout.ok()) << layout.error();
  Fixed fixed(std::move(layout).value());
  // Starts with a vowel sign, yet comes out unchanged; its last character counts.
  EXPECT_EQ(fixed.key(U'a', false), out(U"\u09BF\u0995"));
  EXPECT_EQ(fixed.last(), 0x0995);
  EXPECT_EQ(fixed.key(U'b', false), out(U"\u09BF"));
  // Ends in a virama: the next danda or vowel sign replaces it.
  EXPECT_EQ(fixed.key(U'c', false), out(U"\u0995\u09CD"));
  // 'd' maps to danda U+0964, yet after a text ending in a virama it comes out as U+0965 with the
  // virama erased.
  EXPECT_EQ(fixed.key(U'd', false), out(U"\u0965", 1));
}

TEST(FullVowel, EveryCharacter) {
  const std::pair<char32_t, char32_t> pairs[] = {
      {0x09BE, 0x0986}, {0x09BF, 0x0987}, {0x09C0, 0x0988}, {0x09C1, 0x0989}, {0x09C2, 0x098A},
      {0x09C3, 0x098B}, {0x09C7, 0x098F}, {0x09C8, 0x0990}, {0x09CB, 0x0993}, {0x09CC, 0x0994}};
  // Walks every code point below 0x1000. Exactly the ten signs in pairs map to full vowels;
  // everything else must give nullopt.
  for (char32_t c = 0; c < 0x1000; ++c) {
    std::optional<char32_t> expected;
    for (const auto& [sign, vowel] : pairs) {
      if (sign == c) expected = vowel;
    }
    EXPECT_EQ(full_vowel(c), expected) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(ConsonantLike, Boundaries) {
  // Points on each side of the ranges: U+0995 to U+09B9 (U+09A9 included), the nukta U+09BC, and
  // U+09DC, U+09DD and U+09DF are consonant-like. Their neighbours, Latin 'k' and Devanagari
  // U+0915 are not.
  const std::pair<char32_t, bool> cases[] = {
      {0x0994, false}, {0x0995, true},  {0x09A8, true},  {0x09A9, true},  {0x09B9, true},
      {0x09BA, false}, {0x09BC, true},  {0x09BD, false}, {0x09BE, false}, {0x09CD, false},
      {0x09CE, false}, {0x09DB, false}, {0x09DC, true},  {0x09DD, true},  {0x09DE, false},
      {0x09DF, true},  {0x09E0, false}, {U'k', false},   {0x0915, false}};
  for (const auto& [c, expected] : cases) {
    EXPECT_EQ(is_consonant_like(c), expected) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace varnel
