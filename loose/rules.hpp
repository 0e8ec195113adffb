// How people write Bengali in Latin letters: which Bengali letters a roman
// letter or group can stand for, and how unlikely each reading is (a cost;
// 0 for the reading the phonetic scheme itself gives). Made from general
// knowledge of chat spelling: the inherent vowel typed as "a" or "o" or not
// at all, no difference between dental and retroflex or short and long
// vowels, s/sh for all three sibilants, aspiration dropped, a reph or a
// conjunct typed as plain consonants, য় and the chandrabindu left out.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::loose {

// Where a reading may apply, judged on the Bengali letter before it.
enum class Context : std::uint8_t {
  Any,
  AfterConsonant,  // after a consonant that can carry a vowel sign
  AfterVowel,      // after a vowel or a vowel sign
  WordStart,
};

struct Rule {
  std::string roman;                 // empty: a Bengali letter the typist left out
  std::vector<std::uint8_t> labels;  // empty: a roman letter with no Bengali of its own
  float cost = 0;
  Context context = Context::Any;
  // What the roman text must go on with after `roman` (English spellings
  // depend on it: the c of "cent", the silent e of "nice"), as a list of
  // alternatives split by '|', each a run of: a letter (itself), 'V' (a vowel
  // letter), 'C' (any other letter), '$' (the end of the word), '_' (no
  // vowel letter: a consonant or the end). Empty: anything.
  std::string next;
  // What the roman text must have just before `roman`, the same way, read
  // backwards from it ('$': the start of the word).
  std::string before;
};

// Whether the roman text around `rule.roman`, read at `pos`, is as the rule
// asks (`next` and `before`).
bool roman_context_holds(const Rule& rule, std::string_view roman, std::size_t pos);
// Whether the roman text before `pos` is as `rule.before` asks.
bool roman_before_holds(const Rule& rule, std::string_view roman, std::size_t pos);

// Whether `rule` reads the roman text at `pos`: its letters are there and the
// letters around them are as it asks. Called for every rule of a key's
// letter on every search, so the plain letters are compared inline.
inline bool reads_at(const Rule& rule, std::string_view roman, std::size_t pos) {
  const std::string& letters = rule.roman;
  if (pos > roman.size() || roman.size() - pos < letters.size()) return false;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (roman[pos + i] != letters[i]) return false;
  }
  return (rule.next.empty() && rule.before.empty()) || roman_context_holds(rule, roman, pos);
}

struct Rules {
  std::vector<Rule> by_letter[128];  // rules whose roman starts with that ASCII letter
  std::vector<Rule> insertions;      // rules with an empty roman side
  // How the English letter a..z is said in Bengali, for abbreviations read
  // letter by letter ("atm": এটিএম, "tv": টিভি); some letters have several.
  std::vector<std::vector<std::uint8_t>> letter_names[26];
  // Endings that follow a word (case, plural and classifier endings,
  // emphasis): a word the dictionary has plus one of these is a word too,
  // whether or not the dictionary lists that form.
  std::vector<std::string> endings;
};

// The built-in table, built once.
const Rules& rules();

// The table as text, one rule a line in the order a search tries them (the
// rules of each letter, then the insertions): roman, Bengali, cost, context,
// what must follow and what must come before; then the letter names and the
// endings.
std::string describe(const Rules& rules);

// The roman vowel letters.
inline bool is_vowel_letter(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// What dropping a letter that no rule reads costs, unless it is a doubled
// letter, an aspiration mark or a mark between word parts (cheaper: those
// are not lost when dropped).
inline constexpr float kLetterDrop = 1.6f;
// What a roman letter costs to drop when no rule reads it.
float drop_cost(char letter, char before);

// What a trie label is, for the rules' contexts.
enum LabelClass : std::uint8_t { kOther = 0, kConsonant = 1, kVowel = 2 };
constexpr std::array<std::uint8_t, 256> label_classes() {
  std::array<std::uint8_t, 256> table{};
  for (int l = 0; l < 0x80; ++l) {
    const char32_t c = 0x0980 + static_cast<char32_t>(l);
    if ((c >= 0x0995 && c <= 0x09B9) || c == 0x09DC || c == 0x09DD || c == 0x09DF) {
      table[l] = kConsonant;
    } else if ((c >= 0x0985 && c <= 0x0994) || (c >= 0x09BE && c <= 0x09CC) || c == 0x09D7) {
      table[l] = kVowel;
    }
  }
  return table;
}
inline constexpr std::array<std::uint8_t, 256> kLabelClass = label_classes();
inline bool is_consonant(std::uint8_t label) { return kLabelClass[label] == kConsonant; }
inline bool is_vowel(std::uint8_t label) { return kLabelClass[label] == kVowel; }  // or vowel sign

}  // namespace varnel::loose
