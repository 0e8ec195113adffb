/*
 * Builds the index in steps: it drops empty keys, sorts the rest stably and keeps the last pattern
 * of each duplicate key, then derives lookahead_ and a trie stored in flat arrays. find
 * binary-searches entries_, and longest_match walks the trie byte by byte.
 */
#include "sutali/patterns.hpp"

#include <algorithm>

namespace sutali {

Patterns::Patterns(std::span<const Pattern> patterns) {
  entries_.reserve(patterns.size());
  for (const Pattern& p : patterns) {
    if (!p.find.empty()) entries_.push_back(Entry{p.find, &p});
  }
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  // Of equal keys keep the last, which the stable sort left last in its run.
  std::vector<Entry> unique;
  unique.reserve(entries_.size());
  for (const Entry& e : entries_) {
    if (!unique.empty() && unique.back().key == e.key) {
      unique.back() = e;
    } else {
      unique.push_back(e);
    }
  }
  entries_ = std::move(unique);
  for (const Entry& e : entries_) {
    // A pattern with rules also reads the character after its key, counted here as one more byte.
    lookahead_ = std::max(lookahead_, e.key.size() + (e.pattern->rules.empty() ? 0 : 1));
  }

  std::size_t symbols = 0;
  for (const Entry& e : entries_) {
    for (const char ch : e.key) {
      auto& s = symbol_[static_cast<unsigned char>(ch)];
      // Symbols are numbered from 1 in first-seen order; 0 stays for bytes that no key uses.
      if (s == 0) s = static_cast<std::uint8_t>(++symbols);
    }
  }
  width_ = symbols + 1;
  next_.assign(width_, 0);
  terminal_.assign(1, nullptr);
  for (const Entry& e : entries_) {
    std::uint32_t node = 0;
    for (const char ch : e.key) {
      const std::size_t slot = node * width_ + symbol_[static_cast<unsigned char>(ch)];
      if (next_[slot] == 0) {
        const auto fresh = static_cast<std::uint32_t>(terminal_.size());
        next_[slot] = fresh;
        // Each new node gets a row of width_ zeroed child slots, found by its number times width_.
        next_.resize(next_.size() + width_, 0);
        terminal_.push_back(nullptr);
      }
      node = next_[slot];
    }
    terminal_[node] = e.pattern;
  }
}

const Pattern* Patterns::find(std::string_view key) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const Entry& e, std::string_view k) { return e.key < k; });
  return it != entries_.end() && it->key == key ? it->pattern : nullptr;
}

Patterns::Hit Patterns::longest_match(std::string_view text) const {
  Hit hit;
  std::uint32_t node = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    node = child(node, static_cast<unsigned char>(text[i]));
    if (node == 0) break;
    // Each terminal passed overwrites the hit, so the deepest one wins. For "kkhx" the walk
    // records k, kk and kkh, stops at x, and returns kkh with length 3.
    if (terminal_[node] != nullptr) hit = Hit{terminal_[node], i + 1};
  }
  return hit;
}

}  // namespace sutali
