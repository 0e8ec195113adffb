// The phonetic input engine: which keys belong to the word, and the options.
#include "engine/phonetic.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace varnel {
namespace {

// One key and what the engine must answer: a KeyEdit of text and a count, where the count is how
// many characters already typed the text replaces (the h after s turns স into শ with 1), or
// std::nullopt when the key is not taken.
struct Step {
  char32_t key;
  KeyResult expected;
};

// Keys go to one engine in order, so each answer depends on the keys before it; the trace tags a
// failure with the key's code point.
void expect_steps(Phonetic& engine, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<unsigned>(s.key));
    EXPECT_EQ(engine.key(s.key), s.expected);
  }
}

constexpr PhoneticOptions kDefault{};
// Designated initializers must follow the member order bangla_digits, dari, visarga.
constexpr PhoneticOptions kNoDari{.bangla_digits = false, .dari = false, .visarga = true};
constexpr PhoneticOptions kDigits{.bangla_digits = true, .dari = true, .visarga = true};
constexpr PhoneticOptions kNoVisarga{.bangla_digits = false, .dari = true, .visarga = false};

// The defaults are digits off with dari and visarga on, and with_options(kDefault) must give the
// same options as the default constructor.
TEST(Phonetic, DefaultOptions) {
  const Phonetic engine;
  EXPECT_FALSE(engine.options().bangla_digits);
  EXPECT_TRUE(engine.options().dari);
  EXPECT_TRUE(engine.options().visarga);
  EXPECT_EQ(Phonetic::with_options(kDefault).options(), engine.options());
}

// The o adds nothing after ক, and s then h replace one character, so the word reads কর্শ.
TEST(Phonetic, Korsh) {
  Phonetic engine;
  expect_steps(engine, {{U'k', KeyEdit{"ক", 0}},
                        {U'o', KeyEdit{"", 0}},
                        {U'r', KeyEdit{"র", 0}},
                        {U's', KeyEdit{"স", 0}},
                        {U'h', KeyEdit{"শ", 1}},
                        {U' ', std::nullopt},
                        // The word has ended: a vowel is independent again.
                        {U'i', KeyEdit{"ই", 0}}});
}

// The full stop types a danda; a second one turns it back into ".", a third
// types a danda again. Every full stop ends the word.
TEST(Phonetic, Dari) {
  Phonetic engine;
  expect_steps(engine, {{U'k', KeyEdit{"ক", 0}},
                        {U'.', KeyEdit{"।", 0}},
                        {U'.', KeyEdit{".", 1}},
                        {U'.', KeyEdit{"।", 0}},
                        {U'i', KeyEdit{"ই", 0}},
                        {U'.', KeyEdit{"।", 0}}});
}

// The full stop that follows a danda is only undone by the very next key: after আ or a space,
// another full stop types a fresh danda.
TEST(Phonetic, AfterDariLastsOneKey) {
  Phonetic engine;
  expect_steps(engine, {{U'.', KeyEdit{"।", 0}},
                        {U'a', KeyEdit{"আ", 0}},
                        {U'.', KeyEdit{"।", 0}},
                        {U' ', std::nullopt},
                        {U'.', KeyEdit{"।", 0}}});
  engine.reset();
  EXPECT_EQ(engine.key(U'.'), (KeyEdit{"।", 0}));
}

// With dari off the full stop is not taken yet still ends the word, so the i after it is
// independent.
TEST(Phonetic, DariOff) {
  Phonetic engine = Phonetic::with_options(kNoDari);
  expect_steps(engine, {{U'k', KeyEdit{"ক", 0}},
                        {U'.', std::nullopt},
                        {U'.', std::nullopt},
                        {U'i', KeyEdit{"ই", 0}}});
}

// With digits off, 5 passes through and ends the word just as a space would.
TEST(Phonetic, Digits) {
  Phonetic off;
  expect_steps(off, {{U'k', KeyEdit{"ক", 0}}, {U'5', std::nullopt}, {U'i', KeyEdit{"ই", 0}}});
  Phonetic on = Phonetic::with_options(kDigits);
  expect_steps(on, {{U'5', KeyEdit{"৫", 0}}, {U'k', KeyEdit{"ক", 0}}, {U'0', KeyEdit{"০", 0}}});
}

TEST(Phonetic, Visarga) {
  Phonetic on;
  expect_steps(on, {{U'a', KeyEdit{"আ", 0}}, {U':', KeyEdit{"ঃ", 0}}});
  Phonetic off = Phonetic::with_options(kNoVisarga);
  expect_steps(off, {{U'a', KeyEdit{"আ", 0}}, {U':', std::nullopt}, {U'i', KeyEdit{"ই", 0}}});
}

// Whitespace, a Bengali letter and DEL all pass through and each one ends the word.
TEST(Phonetic, KeysOutsideTheWord) {
  for (const char32_t c : {U' ', U'\t', U'\n', U'\u0995', U'\x7F'}) {
    Phonetic engine;
    engine.key(U'k');
    EXPECT_EQ(engine.key(c), std::nullopt) << static_cast<unsigned>(c);
    EXPECT_EQ(engine.key(U'a'), (KeyEdit{"আ", 0}));
  }
}

TEST(Phonetic, ResetEndsTheWord) {
  Phonetic engine;
  engine.key(U'k');
  engine.reset();
  EXPECT_EQ(engine.key(U'i'), (KeyEdit{"ই", 0}));
}

// The full stop before set_options would have made the next one a "." if the danda were kept.
TEST(Phonetic, SetOptionsEndsTheWordAndClearsTheDanda) {
  Phonetic engine;
  engine.key(U'.');
  engine.set_options(kDigits);
  EXPECT_EQ(engine.options(), kDigits);
  EXPECT_EQ(engine.key(U'.'), (KeyEdit{"।", 0}));
  engine.key(U'k');
  engine.set_options(kDefault);
  EXPECT_EQ(engine.key(U'i'), (KeyEdit{"ই", 0}));
  EXPECT_EQ(engine.key(U'5'), std::nullopt);
}

// Spaces pass through unchanged, and each word is converted on its own.
TEST(Phonetic, OneShotConversion) { EXPECT_EQ(phonetic("amar sOnar bangla"), "আমার সোনার বাংলা"); }

}  // namespace
}  // namespace varnel
