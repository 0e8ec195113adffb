#include "loose/index.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

#include "common/utf8.hpp"

namespace varnel::loose {

namespace {

constexpr std::string_view kMagic = "varnel-loose-index";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kNodeBytes = 10;

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
std::uint32_t get32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint16_t get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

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
  Index index;
  index.words_ = count;
  index.nodes_.reserve(drafts.size());
  std::vector<std::uint32_t> order{0};
  index.nodes_.push_back(Node{0, 0, 0, drafts[0].weight, 0});
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Draft& d = drafts[order[i]];
    Node& n = index.nodes_[i];
    n.first_child = static_cast<std::uint32_t>(order.size());
    n.children = static_cast<std::uint8_t>(d.children.size());
    for (const auto& [label, draft] : d.children) {
      order.push_back(draft);
      index.nodes_.push_back(Node{0, 0, label, drafts[draft].weight, 0});
    }
  }
  index.fill_best();
  return index;
}

std::string Index::bytes() const {
  std::string out(kMagic);
  put32(out, kVersion);
  put32(out, static_cast<std::uint32_t>(nodes_.size()));
  put32(out, static_cast<std::uint32_t>(words_));
  out.reserve(out.size() + nodes_.size() * kNodeBytes);
  for (const Node& n : nodes_) {
    put32(out, n.first_child);
    out.push_back(static_cast<char>(n.children));
    out.push_back(static_cast<char>(n.label));
    put16(out, n.weight);
    put16(out, n.best);
  }
  return out;
}

Result<Index> Index::from_bytes(std::string_view bytes) {
  const Error bad = fail("the loose-typing index is damaged");
  if (bytes.substr(0, kMagic.size()) != kMagic || bytes.size() < kMagic.size() + 12) return bad;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + kMagic.size();
  if (get32(p) != kVersion) return fail("the loose-typing index has an unknown version");
  const std::uint32_t count = get32(p + 4);
  const std::uint32_t words = get32(p + 8);
  p += 12;
  if (count == 0 || bytes.size() - kMagic.size() - 12 != std::size_t{count} * kNodeBytes) {
    return bad;
  }
  // One pass reads and checks: the child ranges tile the table from node 1
  // on, in node order, and each starts after its node, so every node but the
  // root is one node's child exactly once; siblings are in label order. The
  // subtree weights are taken as stored: a wrong one only reorders completions.
  Index index;
  index.words_ = words;
  index.nodes_.resize(count);
  std::uint32_t next = 1;
  for (std::uint32_t i = 0; i < count; ++i, p += kNodeBytes) {
    Node& n = index.nodes_[i];
    n.first_child = get32(p);
    n.children = p[4];
    n.label = p[5];
    n.weight = get16(p + 6);
    n.best = get16(p + 8);
    if (n.label > kZwj || n.first_child != next || (n.children > 0 && n.first_child <= i)) {
      return bad;
    }
    next += n.children;
    if (next > count) return bad;
  }
  if (next != count) return bad;
  for (const Node& n : index.nodes_) {
    for (std::uint32_t c = n.first_child + 1; c < n.first_child + n.children; ++c) {
      if (index.nodes_[c].label <= index.nodes_[c - 1].label) return bad;
    }
  }
  return index;
}

void Index::fill_best() {
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    Node& n = nodes_[i];
    n.best = n.weight;
    for (std::uint32_t c = n.first_child; c < n.first_child + n.children; ++c) {
      n.best = std::max(n.best, nodes_[c].best);
    }
  }
}

std::uint32_t Index::parent(std::uint32_t node) const {
  // Child ranges are in node order: the parent is the last node whose range
  // starts at or before `node`.
  const auto it =
      std::upper_bound(nodes_.begin(), nodes_.end(), node,
                       [](std::uint32_t n, const Node& x) { return n < x.first_child; });
  return static_cast<std::uint32_t>(it - nodes_.begin()) - 1;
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
