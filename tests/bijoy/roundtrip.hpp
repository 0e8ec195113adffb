// Round trips Unicode -> Bijoy -> Unicode, compared with the nukta letters
// composed on both sides (Bijoy gives them back decomposed), and the known
// reasons a word does not come back.
#pragma once

#include <string>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_text.hpp"

namespace varnel::test {

inline std::string composed(const std::string& text) {
  std::u32string t = utf8::decode(text);
  t = bijoy::replace(t, U"য\u09BC", U"\u09DF");
  t = bijoy::replace(t, U"ড\u09BC", U"\u09DC");
  t = bijoy::replace(t, U"ঢ\u09BC", U"\u09DD");
  return utf8::encode(t);
}

inline bool round_trips(const std::string& word) {
  return composed(bijoy_to_unicode(unicode_to_bijoy(word))) == composed(word);
}

// Why a word does not survive the round trip; empty when the reason is not one
// of the known losses of the encoding rules.
inline std::string loss_cause(const std::string& word) {
  const auto has = [&](const char* part) { return word.find(part) != std::string::npos; };
  if (has("্র্য")) return "X্র্য: the র্য after a ra-phala is written as a reph";
  if (has("ল্গু")) return "ল্গু: the গু ligature takes গ out of the ল্গ conjunct";
  if (has("র্") && has("্\u200C"))
    return "reph over a cluster ending in a visible hasant: the reph comes back after the hasant";
  return {};
}

}  // namespace varnel::test
