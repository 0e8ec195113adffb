// How Bengali words are spelled: a character n-gram model over the
// dictionary's words, each word counted by how common it is, learned when the
// dictionary is built and stored in it as one blob. It gives the cost (the
// negative natural log of the probability) of the next letter after the
// letters before it, so that a reading of roman keys no listed word matches
// can still be spelled the way Bengali words are.
//
// The model is an interpolated (Witten-Bell) model of order kOrder, stored
// as two sorted tables: each n-gram seen often enough with its cost, and each
// context with the cost of backing off to a shorter one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace varnel::spelling {

// The letters of a word: the labels of the loose-typing index (a Bengali
// letter, sign or mark, ZWNJ, ZWJ), and the word's edge.
inline constexpr std::uint8_t kEdge = 0xFE;

// The last few labels before a position, the latest in the lowest byte; a
// word starts with the history kEdge.
using History = std::uint32_t;
inline History after(History history, std::uint8_t label) { return (history << 8) | label; }

struct ModelOptions {
  double min_count = 10.0;  // n-grams of three letters or more seen less often are left out
};

class Model {
 public:
  static constexpr int kOrder = 5;

  // `words` are (word, count per 100 million tokens); words with a
  // character outside the alphabet are left out.
  static Model build(const std::vector<std::pair<std::string, std::int64_t>>& words,
                     const ModelOptions& options = {});
  // Reads what bytes() wrote; refuses a wrong marker or version, sizes that
  // do not fit, and tables out of order.
  static Result<Model> from_bytes(std::string_view bytes);
  std::string bytes() const;

  bool empty() const { return keys_.empty(); }
  std::size_t ngrams() const { return keys_.size(); }
  std::size_t contexts() const { return contexts_.size(); }

  // The cost of `label` (or kEdge: the word ends) after `history`.
  float cost(History history, std::uint8_t label) const;

 private:
  std::vector<std::uint64_t> keys_;  // n-grams, labels packed as in History, ascending
  std::vector<std::uint16_t> costs_;
  std::vector<std::uint64_t> contexts_;  // ascending
  std::vector<std::uint16_t> backoffs_;
};

// The labels of a word, or nothing when a character is outside the alphabet.
std::vector<std::uint8_t> labels_of(std::string_view word);

}  // namespace varnel::spelling
