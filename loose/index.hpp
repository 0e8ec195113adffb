// The loose-typing word index: every dictionary word with its frequency in a
// trie over Bengali code points, laid out flat and breadth first (the
// children of a node are contiguous and come after it). Each field is one
// array over the nodes, so that the stored index (written into the
// dictionary file as one blob at build time) is read straight into the
// arrays the search walks. Only the child positions are computed on reading,
// from the stored child counts (a node's children run up to the next node's
// first child), in the memory the counts were read into.
//
// The index is immutable once built; sessions of one process share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

// One node of the trie, as the search reads it.
struct Node {
  std::uint32_t first_child = 0;
  std::uint8_t children = 0;
  std::uint8_t label = 0;
  std::uint16_t weight = 0;  // 0: no word ends here; else 1 + the word's log frequency
  std::uint16_t best = 0;    // highest weight in this node's subtree, itself included
};

class Index;

// The nodes of an index, by position: a view that assembles each Node from
// the index's arrays (only the fields read are loaded). Valid while the
// index lives.
class Nodes {
 public:
  Node operator[](std::size_t i) const {
    return Node{first_child_[i], static_cast<std::uint8_t>(first_child_[i + 1] - first_child_[i]),
                labels_[i], weights_[i], bests_[i]};
  }
  std::size_t size() const { return size_; }
  Node front() const { return (*this)[0]; }

 private:
  friend class Index;
  const std::uint32_t* first_child_ = nullptr;  // one more: the end of the last range
  const std::uint16_t* weights_ = nullptr;
  const std::uint16_t* bests_ = nullptr;
  const std::uint8_t* labels_ = nullptr;
  std::size_t size_ = 0;
};

// The weight a word of frequency `count` gets: 1 for 0, rising with ln(count).
std::uint16_t weight_of(std::int64_t count);

class Index {
 public:
  // Words that repeat keep their highest count; words outside the alphabet
  // are left out.
  static Index build(std::vector<std::pair<std::string, std::int64_t>> words);
  // Reads what `bytes()` wrote, `size` bytes in all, through `read`, which
  // copies `n` stored bytes from `offset` on into `into` (false when it
  // cannot). Refuses anything malformed (wrong marker or version, a size
  // that does not fit the node count, child ranges that do not tile the
  // nodes after the root in order, unsorted siblings, a label outside the
  // alphabet), so a damaged file can never send a search astray.
  using Reader = std::function<bool(std::size_t offset, void* into, std::size_t n)>;
  static Result<Index> read(std::size_t size, const Reader& read);
  static Result<Index> from_bytes(std::string_view bytes);
  std::string bytes() const;

  Nodes nodes() const { return nodes_; }
  Node root() const { return nodes_.front(); }
  std::size_t words() const { return words_; }
  // The parent of a node other than the root, for spelling a node's word.
  std::uint32_t parent(std::uint32_t node) const;

  // Every node's label, by position: the labels of a node's children are
  // the `children` bytes from its `first_child` on, in increasing order.
  const std::uint8_t* labels() const { return nodes_.labels_; }
  // The child of `node` with `label`, or 0 (the root is never a child).
  std::uint32_t child(std::uint32_t node, std::uint8_t label) const {
    const std::uint8_t* labels = nodes_.labels_;
    const std::uint8_t* first = labels + nodes_.first_child_[node];
    std::uint32_t count = nodes_.first_child_[node + 1] - nodes_.first_child_[node];
    // Binary search down to a short run, then a scan.
    while (count > 8) {
      const std::uint32_t half = count / 2;
      if (first[half] <= label) {
        first += half;
        count -= half;
      } else {
        count = half;
      }
    }
    for (const std::uint8_t* it = first; it != first + count; ++it) {
      if (*it == label) return static_cast<std::uint32_t>(it - labels);
      if (*it > label) break;
    }
    return 0;
  }
  // Index of the node reached by `word` from the root, or 0.
  std::uint32_t find(std::u32string_view word) const;

 private:
  // The arrays, for filling them. The child counts of a read index lie in
  // the last bytes of the first-child array, which is written over them.
  struct Arrays {
    std::uint32_t* first_child;
    std::uint8_t* children;
    std::uint16_t* weights;
    std::uint16_t* bests;
    std::uint8_t* labels;
  };
  // An index of `count` nodes with every array allocated, none filled.
  static Index with_nodes(std::uint32_t count);
  Arrays arrays();
  // Fills the child positions from the counts of a read index and checks
  // that the nodes form a trie a search can walk.
  static bool shape_holds(const Arrays& a, std::uint32_t count);
  void fill_best();      // fills `best`
  void sample_starts();  // fills `starts_`

  // One allocation holds the arrays: child positions (one more than the
  // nodes), weights, best weights, labels; the stored index is the child
  // counts, read into the end of the first, and the other three.
  struct Release {
    std::size_t bytes;  // mapped pages; 0: allocated with new[]
    void operator()(unsigned char* at) const noexcept;
  };
  std::unique_ptr<unsigned char[], Release> storage_{nullptr, Release{0}};
  Nodes nodes_;
  std::size_t words_ = 0;
  // The first child of every kStride-th node: where a search for a parent
  // starts, in a few kilobytes rather than the whole array.
  static constexpr std::size_t kStride = 256;
  std::vector<std::uint32_t> starts_;
};

}  // namespace varnel::loose
