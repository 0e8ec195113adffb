// Roman words for the converter tests: made-up but realistic spellings built
// from syllables, plus arbitrary printable ASCII, both from a fixed seed.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace sutali::testing {

inline std::vector<std::string> roman_words(std::size_t count, unsigned seed) {
  static const char* const kOnsets[] = {
      "",   "k",   "kh",  "g",   "gh", "Ng",  "c",   "ch",  "j",  "jh", "NG", "T",  "Th",  "D",
      "Dh", "N",   "t",   "th",  "d",  "dh",  "n",   "p",   "ph", "b",  "bh", "m",  "z",   "r",
      "l",  "sh",  "Sh",  "s",   "h",  "R",   "Rh",  "y",   "w",  "x",  "kr", "pr", "tr",  "br",
      "st", "kkh", "ndr", "ngg", "rr", "rri", "jNG", "kSh", "Z",  "q",  "f",  "v",  "bhl", "sk"};
  static const char* const kNuclei[] = {"a",  "A",  "i",  "I",  "u",  "U",  "e",  "ee",  "o", "O",
                                        "OI", "OU", "oo", "a`", "o`", "ya", "wa", "rri", ""};
  static const char* const kCodas[] = {"",  "",  "",  "n",   "ng", "r", "t", "k", "l",
                                       "m", "^", ":", "t``", "s",  "y", "Y", "`", ",,"};
  std::mt19937 rng(seed);
  auto pick = [&rng](const auto& list) {
    return std::string(list[rng() % (sizeof(list) / sizeof(list[0]))]);
  };
  std::vector<std::string> words;
  words.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string w;
    if (i % 8 == 7) {
      // Anything printable, to reach the odd corners of the table.
      const std::size_t len = 1 + rng() % 10;
      for (std::size_t k = 0; k < len; ++k) w.push_back(static_cast<char>(33 + rng() % 94));
    } else {
      const std::size_t syllables = 1 + rng() % 4;
      for (std::size_t k = 0; k < syllables; ++k) w += pick(kOnsets) + pick(kNuclei);
      w += pick(kCodas);
      if (w.empty()) w.push_back('a');
    }
    words.push_back(std::move(w));
  }
  return words;
}

}  // namespace sutali::testing
