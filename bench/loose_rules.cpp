// Prints the loose-typing rule table as the search uses it, after every
// rewrite pass (silent e, doubled consonants, vowel signs and letters after
// a written consonant): one rule a line, then the letter names and endings.
//
//   varnel_loose_rules
#include <cstdio>

#include "loose/rules.hpp"

int main() {
  const std::string text = varnel::loose::describe(varnel::loose::rules());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
