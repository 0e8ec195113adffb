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

#include <array>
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
  std::size_t contexts() const { return context_count_; }

  // The cost of `label` (or kEdge: the word ends) after `history`.
  float cost(History history, std::uint8_t label) const { return cost(history, label, recent()); }

  // The costs looked up lately, in front of the tables: typing a word
  // respells its first letters on every key, with the same lookups.
  struct Recent {
    struct Entry {
      std::uint64_t model = ~std::uint64_t{0};  // the model's serial number (none at first)
      std::uint64_t key = 0;
      float cost = 0;
    };
    std::array<Entry, 4096> entries;
  };
  // The calling thread's (a search asks for it once, not on every lookup).
  static Recent& recent();
  float cost(History history, std::uint8_t label, Recent& recent) const;

 private:
  // Where the n-grams of a context are, and what backing off from it costs.
  struct Context {
    std::uint64_t key = 0;  // 0: an empty slot (labels are never 0)
    std::uint32_t first = 0;
    std::uint16_t count = 0;
    std::uint16_t backoff = 0;
  };
  // Fills the contexts (and where their n-grams are) once the n-grams are.
  void index_contexts(const std::vector<std::uint64_t>& keys,
                      const std::vector<std::uint16_t>& backoffs);
  // The slot of the context `key`, or the empty one where it would go.
  std::size_t slot(std::uint64_t key) const {
    std::size_t i = (key * 0x9E3779B97F4A7C15ull) >> shift_;
    while (contexts_[i].key != key && contexts_[i].key != 0) i = (i + 1) & mask_;
    return i;
  }
  // The context `key`, or null.
  const Context* context(std::uint64_t key) const {
    const Context& c = contexts_[slot(key)];
    return c.key == key ? &c : nullptr;
  }
  // The cost of the n-gram `key` among those of `c`, or -1.
  int ngram(const Context& c, std::uint64_t key) const;

  // The n-grams ascending, so that those of one context are together.
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint16_t> costs_;
  // The contexts by open addressing, and the empty context's n-grams.
  std::vector<Context> contexts_ = std::vector<Context>(2);
  std::size_t mask_ = 1;
  int shift_ = 63;
  std::size_t context_count_ = 0;
  Context letters_;
  // Numbers each model built or read, so that what was looked up in one is
  // never taken for another's (which may be at the same address later).
  std::uint64_t serial_ = 0;
  static std::uint64_t next_serial();
};

// The labels of a word, or nothing when a character is outside the alphabet.
std::vector<std::uint8_t> labels_of(std::string_view word);

}  // namespace varnel::spelling
