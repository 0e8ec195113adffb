#include "loose/index.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>

#include "common/utf8.hpp"

namespace varnel::loose {

namespace {

constexpr std::string_view kMagic = "varnel-loose-index";
constexpr std::uint32_t kVersion = 3;
constexpr std::size_t kHeaderBytes = kMagic.size() + 12;
// Each node in memory: position of its first child (computed), weight and
// best weight (little-endian), label; stored: child count, weight, best
// weight, label.
constexpr std::size_t kNodeBytes = 4 + 2 + 2 + 1;
constexpr std::size_t kStoredNodeBytes = 1 + 2 + 2 + 1;

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t get32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// The stored 16-bit arrays are little-endian, as they are in memory on
// the hosts we build for; a big-endian host swaps the bytes of its `n`
// values on the way in and out.
void swap_on_big_endian(unsigned char* values, std::size_t n) {
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < n; ++i) std::swap(values[2 * i], values[2 * i + 1]);
  } else {
    (void)values;
    (void)n;
  }
}

// A build-time trie node; the flat layout is written breadth first from it.
struct Draft {
  std::map<std::uint8_t, std::uint32_t> children;  // label -> draft index
  std::uint16_t weight = 0;
};

}  // namespace

std::uint8_t label_of(char32_t c) {
  // Letters, vowel signs and marks; not digits or the currency and other signs.
  if (c >= 0x0981 && c <= 0x09E3) return static_cast<std::uint8_t>(c - 0x0980);
  if (c == 0x200C) return kZwnj;
  if (c == 0x200D) return kZwj;
  return kNoLabel;
}

char32_t char_of(std::uint8_t label) {
  if (label < 0x80) return 0x0980 + label;
  return label == kZwnj ? 0x200C : 0x200D;
}

std::uint16_t weight_of(std::int64_t count) {
  if (count <= 0) return 1;
  const double w = 2.0 + std::log(static_cast<double>(count)) * 1000.0;
  return static_cast<std::uint16_t>(std::min(w, 65535.0));
}

Index Index::build(std::vector<std::pair<std::string, std::int64_t>> words) {
  std::vector<Draft> drafts(1);
  std::size_t count = 0;
  for (const auto& [text, frequency] : words) {
    const std::u32string word = utf8::decode(text);
    if (word.empty()) continue;
    std::vector<std::uint8_t> labels;
    labels.reserve(word.size());
    for (char32_t c : word) labels.push_back(label_of(c));
    if (std::find(labels.begin(), labels.end(), kNoLabel) != labels.end()) continue;
    std::uint32_t at = 0;
    for (std::uint8_t l : labels) {
      auto it = drafts[at].children.find(l);
      if (it == drafts[at].children.end()) {
        const auto next = static_cast<std::uint32_t>(drafts.size());
        drafts[at].children.emplace(l, next);
        drafts.emplace_back();
        at = next;
      } else {
        at = it->second;
      }
    }
    if (drafts[at].weight == 0) ++count;
    drafts[at].weight = std::max(drafts[at].weight, weight_of(frequency));
  }

  // Breadth-first: each node's children are contiguous and follow it.
  std::vector<std::uint32_t> order{0};
  order.reserve(drafts.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (const auto& [label, draft] : drafts[order[i]].children) order.push_back(draft);
  }
  Index index = with_nodes(static_cast<std::uint32_t>(order.size()));
  index.words_ = count;
  const Arrays a = index.arrays();
  std::uint32_t next = 1;
  a.labels[0] = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Draft& d = drafts[order[i]];
    a.first_child[i] = next;
    a.weights[i] = d.weight;
    for (const auto& [label, draft] : d.children) a.labels[next++] = label;
  }
  a.first_child[order.size()] = next;
  index.fill_best();
  index.sample_starts();
  return index;
}

namespace {

#ifdef MAP_POPULATE
// Megabytes of fresh memory, all written at once. Fresh pages cost far more
// than the copy into them (each is faulted in, and on a virtual machine
// backed by the host too): in whole huge pages where the system has them (a
// few faults instead of a thousand), else in one call that maps the small
// pages in. `bytes` is a whole number of huge pages; null when the system
// gives nothing.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
unsigned char* map_fresh(std::size_t bytes) {
  void* at =
      mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  // The whole huge pages inside: the pages before and after are given back.
  const auto start = reinterpret_cast<std::uintptr_t>(at);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) munmap(at, aligned - start);
  const std::uintptr_t end = aligned + bytes;
  if (start + bytes + kHugePage > end) {
    munmap(reinterpret_cast<void*>(end), start + bytes + kHugePage - end);
  }
  auto* mapped = reinterpret_cast<unsigned char*>(aligned);
#ifdef MADV_HUGEPAGE
  (void)madvise(mapped, bytes, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  // Mapped in at once; an older kernel faults them in as they are written.
  (void)madvise(mapped, bytes, MADV_POPULATE_WRITE);
#endif
  return mapped;
}
#endif

}  // namespace

Index Index::with_nodes(std::uint32_t count) {
  Index index;
  const std::size_t bytes = std::size_t{count} * kNodeBytes + 4;
#ifdef MAP_POPULATE
  if (bytes >= (std::size_t{1} << 20)) {
    // Rounded up to whole huge pages: a part of one is made of small pages.
    const std::size_t mapped_bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    if (unsigned char* mapped = map_fresh(mapped_bytes)) {
      index.storage_ = std::unique_ptr<unsigned char[], Release>(mapped, Release{mapped_bytes});
    }
  }
#endif
  // Not zero-filled: every byte is written before it is read.
  if (!index.storage_) index.storage_.reset(new unsigned char[bytes]);
  index.nodes_.size_ = count;
  const Arrays a = index.arrays();
  index.nodes_.first_child_ = a.first_child;
  index.nodes_.weights_ = a.weights;
  index.nodes_.bests_ = a.bests;
  index.nodes_.labels_ = a.labels;
  return index;
}

void Index::Release::operator()(unsigned char* at) const noexcept {
#ifdef MAP_POPULATE
  if (bytes > 0) {
    munmap(at, bytes);
    return;
  }
#endif
  delete[] at;
}

Index::Arrays Index::arrays() {
  const std::size_t n = nodes_.size();
  unsigned char* at = storage_.get();
  auto* weights = reinterpret_cast<std::uint16_t*>(at + (n + 1) * 4);
  return Arrays{reinterpret_cast<std::uint32_t*>(at), reinterpret_cast<std::uint8_t*>(weights) - n,
                weights, weights + n, reinterpret_cast<std::uint8_t*>(weights + 2 * n)};
}

std::string Index::bytes() const {
  std::string out(kMagic);
  put32(out, kVersion);
  put32(out, static_cast<std::uint32_t>(nodes_.size()));
  put32(out, static_cast<std::uint32_t>(words_));
  const std::size_t n = nodes_.size();
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(nodes_[i].children));
  const std::size_t at = out.size();
  out.append(reinterpret_cast<const char*>(nodes_.weights_), n * (kStoredNodeBytes - 1));
  swap_on_big_endian(reinterpret_cast<unsigned char*>(out.data() + at), n * 2);
  return out;
}

bool Index::shape_holds(const Arrays& a, std::uint32_t count) {
  if (count == 1) {  // the root alone: an index of no words
    const bool alone = a.children[0] == 0;
    a.first_child[0] = a.first_child[1] = 1;
    return alone && a.labels[0] <= kZwj;
  }
  // Written as a few simple passes without branches on the data, so that
  // reading costs a few instructions a node.
  //
  // The child positions follow from the counts: each range starts where the
  // one before ends. Siblings are in strictly increasing label order: every
  // place where a label is not above the one before must be the start of a
  // range (where the one before is another node's child). Such places are
  // counted at the range starts here and over all nodes below; the counts
  // agree exactly when none lies inside a range.
  const std::uint8_t* labels = a.labels;
  const std::uint32_t last = count - 1;
  std::uint64_t next = 1;
  std::uint32_t drops_at_starts = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t first = next;
    // The count is read before its bytes are written over: they lie at or
    // after byte 4 * i + 4 of the first-child array.
    const std::uint8_t children = a.children[i];
    a.first_child[i] = static_cast<std::uint32_t>(first);
    next = first + children;
    // Clamped into the table (a range that starts past it fails below);
    // never the root, as no range starts there.
    const std::uint64_t at = first < last ? first : last;
    drops_at_starts += static_cast<std::uint32_t>(children != 0) &
                       static_cast<std::uint32_t>(labels[at] <= labels[at - 1]);
  }
  // Every node after the root lies in the range of an earlier node: then the
  // ranges tile the nodes after the root in node order, a node's children
  // come after it, and every walk goes forward and ends inside the table
  // once the last range ends at the last node.
  a.first_child[count] = static_cast<std::uint32_t>(next);
  std::uint32_t behind = 0;
  for (std::uint32_t i = 0; i < count; ++i) behind |= a.first_child[i] <= i;
  std::uint32_t drops = 0;
  std::uint8_t top = labels[0];
  for (std::uint32_t i = 1; i < count; ++i) {
    drops += labels[i] <= labels[i - 1];
    top = std::max(top, labels[i]);
  }
  return behind == 0 && next == count && drops == drops_at_starts && top <= kZwj;
}

Result<Index> Index::from_bytes(std::string_view bytes) {
  return read(bytes.size(), [bytes](std::size_t offset, void* into, std::size_t n) {
    if (offset > bytes.size() || n > bytes.size() - offset) return false;
    std::memcpy(into, bytes.data() + offset, n);
    return true;
  });
}

Result<Index> Index::read(std::size_t size, const Reader& read) {
  const Error bad = fail("the loose-typing index is damaged");
  unsigned char header[kHeaderBytes];
  if (size < kHeaderBytes || !read(0, header, kHeaderBytes)) return bad;
  if (std::string_view(reinterpret_cast<const char*>(header), kMagic.size()) != kMagic) return bad;
  const unsigned char* p = header + kMagic.size();
  if (get32(p) != kVersion) return fail("the loose-typing index has an unknown version");
  const std::uint32_t count = get32(p + 4);
  const std::uint32_t words = get32(p + 8);
  if (count == 0 || size - kHeaderBytes != std::size_t{count} * kStoredNodeBytes) return bad;

  Index index = with_nodes(count);
  index.words_ = words;
  const Arrays arrays = index.arrays();
  // The stored arrays follow one another as they do in memory: one read.
  if (!read(kHeaderBytes, arrays.children, std::size_t{count} * kStoredNodeBytes)) return bad;
  swap_on_big_endian(reinterpret_cast<unsigned char*>(arrays.weights), std::size_t{count} * 2);
  if (!shape_holds(arrays, count)) return bad;
  index.sample_starts();
  return index;
}

void Index::fill_best() {
  std::uint16_t* bests = arrays().bests;
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const Node n = nodes_[i];
    std::uint16_t best = n.weight;
    for (std::uint32_t c = n.first_child; c < n.first_child + n.children; ++c) {
      best = std::max(best, bests[c]);
    }
    bests[i] = best;
  }
}

void Index::sample_starts() {
  starts_.clear();
  for (std::size_t i = 0; i < nodes_.size(); i += kStride)
    starts_.push_back(nodes_.first_child_[i]);
}

std::uint32_t Index::parent(std::uint32_t node) const {
  // Child ranges are in node order: the parent is the last node whose range
  // starts at or before `node`; first the stretch of kStride nodes it is in.
  const std::size_t stretch = static_cast<std::size_t>(
      std::upper_bound(starts_.begin(), starts_.end(), node) - starts_.begin());
  if (stretch == 0) return ~std::uint32_t{0};  // the root has none
  const std::uint32_t* first = nodes_.first_child_;
  const std::uint32_t* it = std::upper_bound(
      first + (stretch - 1) * kStride, first + std::min(nodes_.size(), stretch * kStride), node);
  return static_cast<std::uint32_t>(it - first) - 1;
}

std::uint32_t Index::find(std::u32string_view word) const {
  std::uint32_t at = 0;
  for (char32_t c : word) {
    const std::uint8_t l = label_of(c);
    if (l == kNoLabel) return 0;
    at = child(at, l);
    if (at == 0) return 0;
  }
  return at;
}

}  // namespace varnel::loose
