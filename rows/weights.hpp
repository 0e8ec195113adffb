// The weights of loose rows: how well the keys match, how common the word
// is, and what the user's own history says, in one score (lower is better).
#pragma once

#include <cstdint>

namespace varnel::rank {

struct Weights {
  double frequency = 0.07;            // score per unit of ln(frequency)
  double typed = 1.0;                 // the score of the exact conversion when it is no known word,
  double typed_per_key = 0.1;         // plus this for each key: long words gather more cost
  double learned = 0.8;               // per unit of ln(1 + times the user committed the word)
  double pair = 2.0;                  // per unit of ln(1 + times it followed the previous word)
  double autocorrection_lead = 0.01;  // the autocorrection scores this below the best whole word
  double user_word = 0.5;             // a user word scores this above the unknown exact conversion
  double spelling = 1.0;              // per unit of spelling cost a reading of the keys is from the
                                      // exact conversion's (spelling/search.hpp),
  double spelling_lead = 0.1;         // and the most a likelier reading goes ahead of it: readings
                                      // take the exact conversion's place, not a known word's
  double skipped_key = 0.01;          // a reading that leaves a key unread scores at least this
                                      // behind the exact conversion, which shows every key
};

// The score of a loose match of `cost` for a word of index weight `weight`.
double loose_score(float cost, std::uint16_t weight, const Weights& w = {});

}  // namespace varnel::rank
