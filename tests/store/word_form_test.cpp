/*
 * Checks `word_form::normalize` against a table of cases. Bengali words come back in one spelling:
 * nukta sequences for ya, rra and rha become the precomposed letters, and split o/au signs are
 * joined. Ta, hasant, ZWJ becomes khanda ta, and a plus the aa sign becomes the letter aa. ZWNJ is
 * dropped unless it follows hasant. Latin, digits, punctuation, misplaced vowel signs, Assamese
 * ra, ill-formed UTF-8, empty input and words over 64 characters all give `nullopt`.
 */
#include "store/word_form.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace varnel {
namespace {

std::string repeat(const char* text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

struct FormCase {
  const char* what;
  std::string input;
  std::optional<std::string> expected;  // nothing: not a Bengali word
};

// An expected string is the whole normalized word, so parts that need no change must also come
// back byte for byte.
const FormCase kForms[] = {
    {"decomposed ya with nukta", "\u09A8\u09AF\u09BC\u09BE", "\u09A8\u09DF\u09BE"},
    {"decomposed rra", "\u09AA\u09A1\u09BC\u09BE", "\u09AA\u09DC\u09BE"},
    {"decomposed rha", "\u0986\u09B7\u09BE\u09A2\u09BC", "\u0986\u09B7\u09BE\u09DD"},
    {"precomposed letters stay", "\u09AA\u09DC\u09BE\u09DF", "\u09AA\u09DC\u09BE\u09DF"},
    {"nukta on another consonant stays", "\u0995\u09BC", "\u0995\u09BC"},
    {"o sign from e + aa", "\u09AC\u09C7\u09BE\u09A8", "\u09AC\u09CB\u09A8"},
    {"au sign from e + length mark", "\u09AE\u09C7\u09D7", "\u09AE\u09CC"},
    {"khanda ta written ta hasant ZWJ", "\u0989\u09A4\u09CD\u200D\u09AA\u09A8",
     "\u0989\u09CE\u09AA\u09A8"},
    {"a + aa sign is the letter aa", "\u0985\u09BE\u0995\u09BE\u09B6", "\u0986\u0995\u09BE\u09B6"},
    {"stray ZWNJ dropped", "\u0986\u200C\u0987\u09A8", "\u0986\u0987\u09A8"},
    {"ZWNJ after hasant stays", "\u0995\u09CD\u200C\u09B7", "\u0995\u09CD\u200C\u09B7"},
    {"ZWJ before hasant (ra + ya-phala) stays", "\u09B0\u200D\u09CD\u09AF\u09BE\u09AC",
     "\u09B0\u200D\u09CD\u09AF\u09BE\u09AC"},
    {"Latin", "hello", std::nullopt},
    {"starts with a Bengali digit", "\u09E7\u09E6\u09E6\u099F\u09BF", std::nullopt},
    {"Bengali digit inside", "\u098F\u09EB", std::nullopt},
    {"hyphen", "\u09AC\u09BE\u09AC\u09BE-\u09AE\u09BE", std::nullopt},
    {"apostrophe", "\u0985\u09AC\u09A4\u09BE\u09B0'\u098F\u09B0", std::nullopt},
    {"danda", "\u0964", std::nullopt},
    {"starts with a vowel sign", "\u09BE\u09AE\u09BF", std::nullopt},
    {"two vowel signs", "\u0995\u09A5\u09BE\u09BE", std::nullopt},
    {"vowel sign after a vowel", "\u0987\u09C7", std::nullopt},
    {"vowel sign after anusvara", "\u099F\u09BF\u0982\u09C7\u09B0", std::nullopt},
    {"vowel sign then candrabindu", "\u0995\u09BE\u0981\u09A6\u09BE",
     "\u0995\u09BE\u0981\u09A6\u09BE"},
    {"a + hasant + ya-phala stays", "\u0985\u09CD\u09AF\u09BE\u09B8\u09BF\u09A1",
     "\u0985\u09CD\u09AF\u09BE\u09B8\u09BF\u09A1"},
    {"Assamese ra", "\u09F0\u0982", std::nullopt},
    {"ill-formed UTF-8", "\xE0\xA6", std::nullopt},
    {"empty", "", std::nullopt},
    {"64 characters", repeat("\u0995", 64), repeat("\u0995", 64)},
    {"65 characters", repeat("\u0995", 65), std::nullopt},
};

TEST(WordForm, NormalizesToTheConverterSpellingAndRejectsNonWords) {
  for (const FormCase& c : kForms) {
    // Streaming `c.what` labels the failing row, since the loop runs every case inside one test.
    EXPECT_EQ(word_form::normalize(c.input), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace varnel
