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

  bool empty() const { return ngrams_.size() == 0; }
  std::size_t ngrams() const { return ngrams_.size(); }
  std::size_t contexts() const { return contexts_.size(); }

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
  // Keys (labels packed as in History) with a stored cost each, for lookup:
  // open addressing, each slot the key in its low bits and the cost in the
  // top 16 (0: empty; labels are never 0, nor is a key).
  class Table {
   public:
    void fill(const std::vector<std::uint64_t>& keys, const std::vector<std::uint16_t>& costs);
    // The cost stored with `key`, or -1.
    int find(std::uint64_t key) const {
      std::size_t i = (key * 0x9E3779B97F4A7C15ull) >> shift_;
      while (true) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) return -1;
        if ((slot & kKeyBits) == key) return static_cast<int>(slot >> 48);
        i = (i + 1) & mask_;
      }
    }
    std::size_t size() const { return size_; }
    // Every key with its cost, ascending.
    void sorted(std::vector<std::uint64_t>& keys, std::vector<std::uint16_t>& costs) const;

   private:
    static constexpr std::uint64_t kKeyBits = (std::uint64_t{1} << 48) - 1;
    std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(2, 0);
    std::size_t mask_ = 1;
    int shift_ = 63;
    std::size_t size_ = 0;
  };
  Table ngrams_;
  Table contexts_;  // each with the cost of backing off to a shorter one
  // Numbers each model built or read, so that what was looked up in one is
  // never taken for another's (which may be at the same address later).
  std::uint64_t serial_ = 0;
  static std::uint64_t next_serial();
};

// The labels of a word, or nothing when a character is outside the alphabet.
std::vector<std::uint8_t> labels_of(std::string_view word);

}  // namespace varnel::spelling
