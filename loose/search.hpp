// Searching the word index for the words a roman spelling could mean: a
// best-first walk of the trie in step with the roman letters under the
// spelling rules, cheapest readings first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loose/index.hpp"

namespace varnel::loose {

struct Match {
  std::string word;          // UTF-8
  float cost = 0;            // how far the spelling is from the word's usual romanization
  std::uint16_t weight = 0;  // the word's frequency weight (see weight_of)
  bool complete = true;      // false: a longer word the spelling is the start of
  // A letter of the spelling is read by nothing in the word: dropped, not
  // doubled, aspiration or a mark between parts (kormx: কর্ম).
  bool skips_letter = false;
};

struct SearchLimits {
  std::size_t words = 8;          // whole-word matches wanted
  std::size_t completions = 3;    // longer words wanted
  std::size_t prefixes = 8;       // places inside the trie the keys may end, cheapest first,
                                  // whose longer words are wanted
  float completion = 0.5f;        // what a longer word costs on top of its start's reading
  float frequency = 0.07f;        // cost taken off per unit of ln(frequency), to choose
                                  // the longer words as the rows score them
  float margin = 2.5f;            // how much worse than the best reading a match may be
  std::size_t expansions = 6000;  // work bound for one search
  std::size_t beam = 32;          // states expanded at one roman position, cheapest first
};

// Roman spellings longer than this are not searched: no word is that long.
inline constexpr std::size_t kMaxRoman = 40;

// `roman` is matched case-insensitively; letters outside a-z match no rule
// and can only be dropped at a high cost. Whole words cheapest first, then
// the longer words the keys may be the start of (their last letters may be
// the start of a rule's letters: "porikk" reads on as "porikkh"), likeliest
// first.
std::vector<Match> search(const Index& index, std::string_view roman,
                          const SearchLimits& limits = {});

}  // namespace varnel::loose
