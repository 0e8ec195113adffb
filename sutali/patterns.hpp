// The index of a pattern table: one entry per key, in byte-wise key order,
// with a longest-prefix lookup. It refers to the table and copies nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sutali/phonetic.hpp"

namespace sutali {

class Patterns {
 public:
  struct Entry {
    std::string_view key;
    const Pattern* pattern;
  };

  // The longest key that is a prefix of some text, or no pattern (length 0).
  struct Hit {
    const Pattern* pattern = nullptr;
    std::size_t length = 0;
  };

  // Sorts the patterns stably by `find`; of several patterns with the same
  // key the later one in `patterns` wins. Empty keys are left out.
  explicit Patterns(std::span<const Pattern> patterns);

  // One entry per key, ordered by byte-wise comparison of the keys.
  std::span<const Entry> entries() const { return entries_; }

  // The pattern with exactly this key, or nullptr.
  const Pattern* find(std::string_view key) const;

  // The longest key that is a prefix of `text`.
  Hit longest_match(std::string_view text) const;

  // How many bytes from a key's start decide what a conversion emits there:
  // longest_match reads no further than the longest key, and a pattern with
  // context rules also sees the character after its key.
  std::size_t lookahead() const { return lookahead_; }

 private:
  std::uint32_t child(std::uint32_t node, unsigned char byte) const {
    const std::uint8_t s = symbol_[byte];
    return s == 0 ? 0 : next_[node * width_ + s];
  }

  std::vector<Entry> entries_;
  std::size_t lookahead_ = 0;
  // A trie over the keys' bytes. Bytes are mapped to small symbols (0: used
  // by no key) so that each node is a short row of child indexes; node 0 is
  // the root, and child index 0 means "none".
  std::array<std::uint8_t, 256> symbol_{};
  std::size_t width_ = 1;
  std::vector<std::uint32_t> next_;
  std::vector<const Pattern*> terminal_;  // per node: the pattern ending there
};

}  // namespace sutali
