// The loose-typing word index: every dictionary word with its frequency in a
// trie over Bengali code points, laid out flat (children of a node are
// contiguous and come after it) so that it can be written into the dictionary
// file as one blob at build time and read back with a single copy.
//
// The index is immutable once built; sessions of one process share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace varnel::loose {

// Trie labels: a Bengali letter, sign or mark (U+0981..U+09E3) is its offset
// in the block; ZWNJ and ZWJ follow. Words with any other character are not
// indexed.
inline constexpr std::uint8_t kZwnj = 0x80;
inline constexpr std::uint8_t kZwj = 0x81;
inline constexpr std::uint8_t kNoLabel = 0xFF;
std::uint8_t label_of(char32_t c);
char32_t char_of(std::uint8_t label);

struct Node {
  std::uint32_t first_child = 0;
  std::uint8_t children = 0;
  std::uint8_t label = 0;
  std::uint16_t weight = 0;  // 0: no word ends here; else 1 + the word's log frequency
  std::uint16_t best = 0;    // highest weight in this node's subtree, itself included
};

// The weight a word of frequency `count` gets: 1 for 0, rising with ln(count).
std::uint16_t weight_of(std::int64_t count);

class Index {
 public:
  // Words that repeat keep their highest count; words outside the alphabet
  // are left out.
  static Index build(std::vector<std::pair<std::string, std::int64_t>> words);
  // Reads what `bytes()` wrote. Refuses anything malformed (wrong marker or
  // version, a child range outside the table, children before their parent,
  // unsorted siblings), so a damaged file can never send a search astray.
  static Result<Index> from_bytes(std::string_view bytes);
  std::string bytes() const;

  const std::vector<Node>& nodes() const { return nodes_; }
  const Node& root() const { return nodes_.front(); }
  std::size_t words() const { return words_; }
  // The parent of a node other than the root, for spelling a node's word.
  std::uint32_t parent(std::uint32_t node) const;

  // The child of `node` with `label`, or 0 (the root is never a child).
  std::uint32_t child(std::uint32_t node, std::uint8_t label) const {
    const Node& n = nodes_[node];
    const Node* first = nodes_.data() + n.first_child;
    std::uint32_t count = n.children;
    // Binary search down to a short run, then a scan.
    while (count > 8) {
      const std::uint32_t half = count / 2;
      if (first[half].label <= label) {
        first += half;
        count -= half;
      } else {
        count = half;
      }
    }
    for (const Node* it = first; it != first + count; ++it) {
      if (it->label == label) return static_cast<std::uint32_t>(it - nodes_.data());
      if (it->label > label) break;
    }
    return 0;
  }
  // Index of the node reached by `word` from the root, or 0.
  std::uint32_t find(std::u32string_view word) const;

 private:
  void fill_best();  // fills `best`

  std::vector<Node> nodes_;
  std::size_t words_ = 0;
};

}  // namespace varnel::loose
