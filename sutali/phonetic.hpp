// The built-in phonetic pattern table: each pattern maps a short roman key to
// Bengali text, and some carry context rules that choose another text from the
// roman characters just before and just after the key.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sutali {

// The set of characters a rule tests: one of four classes, or one exact
// character (case-sensitive).
struct Scope {
  enum class Kind : std::uint8_t { Vowel, Consonant, NonLetter, Digit, Exact };

  Kind kind{};
  char32_t exact{};  // only for Kind::Exact

  static constexpr Scope vowel() { return {Kind::Vowel}; }
  static constexpr Scope consonant() { return {Kind::Consonant}; }
  static constexpr Scope non_letter() { return {Kind::NonLetter}; }
  static constexpr Scope digit() { return {Kind::Digit}; }
  static constexpr Scope exact_char(char32_t c) { return {Kind::Exact, c}; }

  // Vowel: a e i o u A E I O U. Consonant: any other ASCII letter. NonLetter:
  // anything that is not an ASCII letter (the space standing for the start or
  // end of the input included). Digit: 0-9.
  bool contains(char32_t c) const;
  bool operator==(const Scope&) const = default;
};

enum class MatchKind : std::uint8_t { PrevIs, NextIs, PrevIsNot, NextIsNot };

// One condition on the previous or the next roman character.
struct Match {
  MatchKind kind{};
  Scope scope;

  bool holds(char32_t prev, char32_t next) const;
};

// A rule holds when all of its matches hold; it then replaces the pattern's
// own text.
struct Rule {
  std::span<const Match> matches;
  std::string_view replace;

  bool holds(char32_t prev, char32_t next) const;
};

struct Pattern {
  std::string_view find;
  std::span<const Rule> rules;  // tried in order; the first that holds wins
  std::string_view replace;     // when no rule holds; may be empty

  // The text emitted for this pattern between the roman characters `prev`
  // and `next` (a space at the start or end of the input).
  std::string_view select(char32_t prev, char32_t next) const;
};

// The 289 built-in patterns in table order ("Sc" appears twice, identically).
std::span<const Pattern> phonetic_patterns();

}  // namespace sutali
