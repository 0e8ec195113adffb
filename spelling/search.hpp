// Spelling roman keys that reach no dictionary word as Bengali spells words:
// a search over the readings the loose-typing rules allow, each scored by
// how far it is from the keys (the rules' costs) and how Bengali words are
// spelled (the model's cost of its letters), best first. A beam over the key
// positions bounds the work, like the word search.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "spelling/model.hpp"

namespace varnel::spelling {

struct Reading {
  std::string word;           // UTF-8
  float cost = 0;             // the rules' cost plus the model's, weighted (lower is likelier)
  bool skips_letter = false;  // a key is read by no letter of the word (see loose::Match)
};

struct SpellLimits {
  std::size_t readings = 3;   // the best ones, each a different word
  std::size_t beam = 6;       // states kept at one key position, cheapest first
  std::size_t inserting = 2;  // of those, the ones a left-out letter is put in after
  float margin = 1.5f;        // how much worse than the best state a reading may start
  float model = 0.1f;         // the weight of the model's cost beside the rules': the rules
                              // choose the sounds, the model mostly how to write them
};

// Keys longer than the word search reads, or with a character no rule reads
// and that no reading can pass over, give nothing.
std::vector<Reading> spell(const Model& model, std::string_view roman,
                           const SpellLimits& limits = {});

// The model's cost of `word`, its end included, weighted as spell() weighs
// it; nothing is added for the rules (the exact conversion matches its keys).
float word_cost(const Model& model, std::string_view word, const SpellLimits& limits = {});

}  // namespace varnel::spelling
