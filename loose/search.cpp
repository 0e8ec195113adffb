#include "loose/search.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

#include "common/utf8.hpp"
#include "loose/rules.hpp"

namespace varnel::loose {

namespace {

// What a state reads after its word's node: the word itself, an ending (a
// node of the ending trie) or a second word (a node of the word trie), in one
// integer: 0, 1 + the ending node, or kSecondWord with the second word's node.
class Tail {
 public:
  static constexpr std::uint32_t kSecondWord = 1u << 31;

  constexpr Tail() = default;
  static constexpr Tail ending(std::uint32_t node) { return Tail(node + 1); }
  static constexpr Tail second_word(std::uint32_t node) { return Tail(kSecondWord | node); }

  constexpr bool in_word() const { return bits_ == 0; }
  constexpr bool in_second_word() const { return (bits_ & kSecondWord) != 0; }
  constexpr bool in_ending() const { return bits_ != 0 && !in_second_word(); }
  // The node in the ending trie, or of the second word.
  constexpr std::uint32_t node() const {
    return in_second_word() ? bits_ & ~kSecondWord : bits_ - 1;
  }
  constexpr std::uint32_t bits() const { return bits_; }

 private:
  explicit constexpr Tail(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

struct State {
  float cost;
  std::uint32_t node;  // in the word trie
  Tail tail;
  // The roman position, and whether a letter on the way was dropped at
  // kLetterDrop (the lowest bit): sixteen bytes a state.
  std::uint32_t pos_skipped;
  State(float cost, std::uint32_t node, Tail tail, std::uint32_t pos, bool skipped)
      : cost(cost), node(node), tail(tail), pos_skipped(pos << 1 | (skipped ? 1 : 0)) {}
  std::uint32_t pos() const { return pos_skipped >> 1; }
  bool skipped() const { return (pos_skipped & 1) != 0; }
  bool operator>(const State& o) const { return cost > o.cost; }
};

// Whether a rule's context holds at a node of class `node_class` (a
// LabelClass, or kRoot at the start of the word).
constexpr std::uint8_t kRoot = 0xFF;
bool context_holds(std::uint8_t node_class, Context context) {
  switch (context) {
    case Context::Any:
      return true;
    case Context::WordStart:
      return node_class == kRoot;
    case Context::AfterConsonant:
      return node_class == kConsonant;
    case Context::AfterVowel:
      return node_class == kVowel;
  }
  return false;
}

constexpr float kFinalInherent = 0.15f;
// Abbreviations are short. Read letter by letter, a spelling with a vowel
// letter could as well be a word said as written, so that reading costs
// more; without one ("tv", "msc") it is most likely an abbreviation.
constexpr std::size_t kMaxSpelledOut = 6;
constexpr float kSpelledOut = 0.3f;
constexpr float kSpelledOutNoVowel = 0.0f;
// A word the dictionary has with an ending it does not list with it.
constexpr float kEnding = 0.8f;
// No ending takes more roman letters than this ("gulokeo").
constexpr std::uint32_t kEndingLetters = 7;
// Two listed words written as one (compounds: শিক্ষামন্ত্রী): each part at
// least this many roman letters, the first a word seen often enough (about
// 150 times in 100 million words) — compounds are made of common words, and
// every first part opens a search of its own.
constexpr float kCompound = 1.5f;
constexpr std::uint16_t kCompoundWeight = 5000;
constexpr std::uint32_t kCompoundLetters = 3;

// The endings that may follow a word, as a trie of their own.
const Index& endings() {
  static const Index trie = [] {
    std::vector<std::pair<std::string, std::int64_t>> words;
    for (const std::string& ending : rules().endings) words.emplace_back(ending, 1);
    return Index::build(std::move(words));
  }();
  return trie;
}

// Follows `count` labels down from `node`; 0 when the trie has no such path.
std::uint32_t walk(const Index& index, std::uint32_t node, const std::uint8_t* labels,
                   std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    node = index.child(node, labels[i]);
    if (node == 0) return 0;
  }
  return node;
}
std::uint32_t walk(const Index& index, std::uint32_t node,
                   const std::vector<std::uint8_t>& labels) {
  return walk(index, node, labels.data(), labels.size());
}

// One way on from a state: the labels a rule walks (none: a roman letter read
// as nothing) and what it costs. A search lists, for each roman position and
// each class of node, the moves whose rule reads the letters there and whose
// context that class meets, in the order of the rule table: the order their
// states are pushed in.
struct Move {
  const std::uint8_t* labels;
  std::uint32_t count;
  std::uint32_t after;  // the roman position after the letters read
  float cost;
  float last;  // on top of the cost: a vowel read as nothing at the very end
  // What an ending starting with these labels must follow: kConsonant (a
  // vowel sign: ঘরে), kVowel (য়: মাথায়) or anything (kOther).
  std::uint8_t start;
};

// The children of a node by label, for the moves from it: most moves start
// with a label the node has no child for. Siblings are in increasing label
// order. A few children (most nodes have one or two) are compared with a
// label all at once, as the bytes of one word; more are kept as a set, in
// which a label's rank is its child's place.
class ChildLabels {
 public:
  ChildLabels(const Index& trie, const Node& node) : first_(node.first_child) {
    const std::uint8_t* labels = trie.labels() + node.first_child;
    if (std::endian::native == std::endian::little && node.children <= 8 &&
        node.first_child + 8 <= trie.nodes().size()) {
      std::memcpy(&bytes_, labels, 8);
      // The bytes past the children are of other nodes.
      few_ = node.children == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * node.children)) - 1;
      return;
    }
    std::uint64_t low = 0;
    std::uint64_t middle = 0;
    std::uint64_t high = 0;
    for (std::uint32_t i = 0; i < node.children; ++i) {
      const std::uint8_t l = labels[i];
      const std::uint64_t bit = std::uint64_t{1} << (l & 63);
      low |= l < 64 ? bit : 0;
      middle |= (l >> 6) == 1 ? bit : 0;
      high |= (l >> 6) == 2 ? bit : 0;
    }
    bits_[0] = low;
    bits_[1] = middle;
    bits_[2] = high;
  }
  // The child with `label`, or 0 (the root is never a child).
  std::uint32_t child(std::uint8_t label) const {
    if (few_ != 0) {
      // The bytes equal to `label` are the zero bytes of `x`; the lowest
      // byte a borrow marks is a zero byte, the first equal child.
      constexpr std::uint64_t kOnes = 0x0101010101010101ull;
      const std::uint64_t x = bytes_ ^ (kOnes * label);
      const std::uint64_t zeros = (x - kOnes) & ~x & (kOnes << 7) & few_;
      return zeros == 0 ? 0 : first_ + static_cast<std::uint32_t>(std::countr_zero(zeros) / 8);
    }
    const std::size_t word = label >> 6;
    if (word > 2 || (bits_[word] >> (label & 63) & 1) == 0) return 0;
    const std::uint64_t below = (std::uint64_t{1} << (label & 63)) - 1;
    int rank = std::popcount(bits_[word] & below);
    if (word > 0) rank += std::popcount(bits_[0]);
    if (word > 1) rank += std::popcount(bits_[1]);
    return first_ + static_cast<std::uint32_t>(rank);
  }

 private:
  std::uint32_t first_;
  std::uint64_t few_ = 0;  // the bytes of `bytes_` that are children; 0: a set
  std::uint64_t bytes_ = 0;
  std::uint64_t bits_[3] = {};
};

// Node classes by slot: a LabelClass, then the word's start.
constexpr std::size_t kClasses = 4;
constexpr std::uint8_t kClassOfSlot[kClasses] = {kOther, kConsonant, kVowel, kRoot};
std::size_t slot_of(std::uint8_t node_class) { return node_class == kRoot ? 3 : node_class; }

Move move_of(const Rule& r, std::uint32_t after, float last) {
  static const std::uint8_t ya = label_of(0x09DF);
  static const std::uint8_t first_sign = label_of(0x09BE);
  static const std::uint8_t last_sign = label_of(0x09CC);
  std::uint8_t start = kOther;
  if (!r.labels.empty() && r.labels[0] == ya) {
    start = kVowel;
  } else if (!r.labels.empty() && r.labels[0] >= first_sign && r.labels[0] <= last_sign) {
    start = kConsonant;
  }
  return Move{
      r.labels.data(), static_cast<std::uint32_t>(r.labels.size()), after, r.cost, last, start};
}

// Whether `rule` reads all the roman text from `pos` on and letters past it.
bool reads_past_end(const Rule& rule, std::string_view roman, std::size_t pos) {
  const std::string_view rest = roman.substr(pos);
  return !rule.labels.empty() && rule.roman.size() > rest.size() &&
         std::string_view(rule.roman).substr(0, rest.size()) == rest &&
         roman_before_holds(rule, roman, pos);
}

// The moves at each roman position for each class of node, for one
// spelling: the letters left out that may be put in there, then the rules
// that read the roman text there; and what dropping each letter costs. Kept per thread from one
// search to the next.
class MoveTable {
 public:
  // `partial`: at the last letters, rules that read them and letters past
  // the end too, leading to the position after the end.
  void build(std::string_view roman, bool partial) {
    const Rules& table = rules();
    const auto end = static_cast<std::uint32_t>(roman.size());
    moves_.clear();
    spans_.assign(span(end + 1, 0, 0) + 1, 0);
    drops_.assign(end, 0.0f);
    for (std::uint32_t pos = 0; pos <= end; ++pos) {
      // The rules that apply here, as moves, whatever the node: the
      // insertions first, then the readings.
      here_.clear();
      for (std::size_t i = 0; i < table.insertions.size(); ++i) {
        const Rule& r = table.insertions[i];
        if (reads_at(r, roman, pos)) here_.push_back({move_of(r, pos, 0.0f), r.context});
      }
      const std::size_t inserted = here_.size();
      const auto letter = pos < end ? static_cast<unsigned char>(roman[pos]) : 0xFF;
      const bool after_vowel_letter = pos > 0 && is_vowel_letter(roman[pos - 1]);
      if (letter < 128) {
        for (const Rule& r : table.by_letter[letter]) {
          if (!reads_at(r, roman, pos)) {
            if (partial && reads_past_end(r, roman, pos)) {
              here_.push_back({move_of(r, end + 1, 0.0f), r.context});
            }
            continue;
          }
          // One inherent vowel per consonant: a vowel letter read as nothing
          // cannot follow another vowel letter.
          if (r.labels.empty() && after_vowel_letter) continue;
          const auto after = pos + static_cast<std::uint32_t>(r.roman.size());
          // A vowel typed at the very end is seldom the inherent vowel, which
          // is mostly silent there (dekhalo: দেখালো, not দেখাল).
          const float last = r.labels.empty() && after == end ? kFinalInherent : 0.0f;
          here_.push_back({move_of(r, after, last), r.context});
        }
      }
      if (pos < end) drops_[pos] = drop_cost(roman[pos], pos > 0 ? roman[pos - 1] : '\0');
      // Those a node of each class takes.
      for (std::size_t c = 0; c < kClasses; ++c) {
        spans_[span(pos, c, 0)] = static_cast<std::uint32_t>(moves_.size());
        for (std::size_t i = 0; i < here_.size(); ++i) {
          if (i == inserted) spans_[span(pos, c, 1)] = static_cast<std::uint32_t>(moves_.size());
          if (context_holds(kClassOfSlot[c], here_[i].context)) moves_.push_back(here_[i].move);
        }
        if (inserted == here_.size()) {
          spans_[span(pos, c, 1)] = static_cast<std::uint32_t>(moves_.size());
        }
      }
    }
    spans_[span(end + 1, 0, 0)] = static_cast<std::uint32_t>(moves_.size());
  }
  // The insertions (kind 0) or readings (kind 1) at `pos` for a node of
  // class slot `slot`.
  std::span<const Move> at(std::uint32_t pos, std::size_t slot, std::size_t kind) const {
    const std::size_t i = span(pos, slot, kind);
    return {moves_.data() + spans_[i], moves_.data() + spans_[i + 1]};
  }
  float drop(std::uint32_t pos) const { return drops_[pos]; }

 private:
  // Where the moves of (position, class slot, kind) start; they end where
  // the next start.
  static std::size_t span(std::uint32_t pos, std::size_t slot, std::size_t kind) {
    return (pos * kClasses + slot) * 2 + kind;
  }
  struct Applying {
    Move move;
    Context context;
  };
  std::vector<Applying> here_;
  std::vector<Move> moves_;
  std::vector<std::uint32_t> spans_;
  std::vector<float> drops_;
};

// Reading the roman letters as the names of English letters: the trie nodes
// of the words an abbreviation spells ("atm": এটিএম).
void spelled_out(const Index& index, std::string_view roman, std::size_t at, std::uint32_t node,
                 std::vector<std::uint32_t>& found) {
  if (at == roman.size()) {
    if (node != 0 && index.nodes()[node].weight > 0) found.push_back(node);
    return;
  }
  const char c = roman[at];
  if (c < 'a' || c > 'z') return;
  for (const std::vector<std::uint8_t>& name : rules().letter_names[c - 'a']) {
    if (const std::uint32_t next = walk(index, node, name))
      spelled_out(index, roman, at + 1, next, found);
  }
}

std::string word_at(const Index& index, std::uint32_t node) {
  // The labels from the node up, last first.
  std::string path;
  const std::uint8_t* labels = index.labels();
  for (std::uint32_t at = node; at != 0; at = index.parent(at))
    path.push_back(static_cast<char>(labels[at]));
  std::string out(3 * path.size(), '\0');
  char* to = out.data();
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const char32_t c = char_of(static_cast<std::uint8_t>(*it));
    // Bengali block and joiners: all three-byte sequences.
    *to++ = static_cast<char>(0xE0 | (c >> 12));
    *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The states still to expand, cheapest first: a small heap per band of cost
// (a tenth wide), so that each push and pop sorts a few states, not all.
// The bands keep their memory from one search to the next on a thread.
class Queue {
 public:
  Queue() = default;
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;
  // Empties the queue for a new search.
  void clear() {
    for (std::size_t b = 0; b < used_; ++b) bands_[b].clear();
    used_ = 0;
    lowest_ = 0;
    size_ = 0;
  }
  bool empty() const { return size_ == 0; }
  void push(const State& s) {
    const auto b = static_cast<std::size_t>(s.cost * 10.0f);
    if (b >= bands_.size()) bands_.resize(b + 1);
    used_ = std::max(used_, b + 1);
    std::vector<State>& band = bands_[b];
    band.push_back(s);
    std::push_heap(band.begin(), band.end(), std::greater<>{});
    lowest_ = std::min(lowest_, b);
    ++size_;
  }
  State pop() {
    while (bands_[lowest_].empty()) ++lowest_;
    std::vector<State>& band = bands_[lowest_];
    std::pop_heap(band.begin(), band.end(), std::greater<>{});
    const State s = band.back();
    band.pop_back();
    --size_;
    return s;
  }

 private:
  std::vector<std::vector<State>> bands_;
  std::size_t used_ = 0;    // bands that may hold states
  std::size_t lowest_ = 0;  // no state is in a lower band
  std::size_t size_ = 0;
};

// Cheapest cost seen per (node, position): open addressing that grows. Kept
// per thread from one search to the next: a slot is in use when it has the
// stamp of the current search, so that emptying it writes nothing.
class Seen {
 public:
  Seen() : slots_(1024), mask_(1023), shift_(54) {}
  Seen(const Seen&) = delete;
  Seen& operator=(const Seen&) = delete;
  void clear() {
    filled_ = 0;
    if (++stamp_ == 0) {  // wrapped: a slot of long ago could look current
      for (Slot& slot : slots_) slot.stamp = 0;
      stamp_ = 1;
    }
  }
  // True when `cost` improves on what was seen (and records it).
  bool improve(std::uint64_t key, float cost) {
    std::size_t i = slot(key);
    if (slots_[i].stamp == stamp_) {
      if (slots_[i].cost <= cost) return false;
      slots_[i].cost = cost;
      return true;
    }
    if ((filled_ + 1) * 2 > slots_.size()) {
      grow();
      i = slot(key);
    }
    slots_[i] = Slot{key, cost, stamp_};
    ++filled_;
    return true;
  }
  // What was seen for a key that was recorded.
  float get(std::uint64_t key) const { return slots_[slot(key)].cost; }

 private:
  struct Slot {
    std::uint64_t key = 0;
    float cost = 0;
    std::uint32_t stamp = 0;  // 0: never used
  };
  // The slot of `key`, or the empty one where it would go: first where the
  // top bits of a multiplicative hash say, which every bit of the key moves.
  std::size_t slot(std::uint64_t key) const {
    std::size_t i = (key * 0x9E3779B97F4A7C15ull) >> shift_;
    while (slots_[i].stamp == stamp_ && slots_[i].key != key) i = (i + 1) & mask_;
    return i;
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    --shift_;
    const std::uint32_t stamp = stamp_;
    stamp_ = 1;
    for (const Slot& s : old) {
      if (s.stamp == stamp) slots_[slot(s.key)] = Slot{s.key, s.cost, 1};
    }
  }
  std::vector<Slot> slots_;
  std::size_t mask_;
  int shift_;  // 64 less the bits of a slot's number
  std::size_t filled_ = 0;
  std::uint32_t stamp_ = 1;
};

// A place the roman text was used up: a word (with an ending or a second
// word when `tail` says so), or a prefix of words.
struct Found {
  std::uint32_t node;
  Tail tail;
  float cost;
  bool skipped = false;
};

// The likeliest words below the places the roman ended: a best-first walk
// under each place by its cost less the frequency of the most common word
// below (a node's `best`), which no word under it beats.
void add_completions(const Index& index, const std::vector<Found>& prefixes,
                     const SearchLimits& limits, std::vector<Match>& out) {
  const Nodes nodes = index.nodes();
  struct Branch {
    float score;
    std::uint32_t node;
    float cost;
    bool word;  // the node's own word, not its subtree
    bool skipped;
    bool operator<(const Branch& o) const { return score > o.score; }
  };
  auto score = [&](float cost, std::uint16_t weight) {
    return cost - limits.frequency * static_cast<float>(weight - 2) / 1000.0f;
  };
  std::vector<Branch> frontier;
  auto push = [&](Branch b) {
    frontier.push_back(b);
    std::push_heap(frontier.begin(), frontier.end());
  };
  auto add_children = [&](std::uint32_t node, float cost, bool skipped) {
    const Node& n = nodes[node];
    for (std::uint32_t c = n.first_child; c < n.first_child + n.children; ++c) {
      push({score(cost, nodes[c].best), c, cost, false, skipped});
    }
  };
  for (const Found& f : prefixes) add_children(f.node, f.cost + limits.completion, f.skipped);
  std::vector<std::uint32_t> emitted;
  std::size_t taken = 0;
  std::size_t steps = 0;
  while (!frontier.empty() && taken < limits.completions && steps++ < 400) {
    std::pop_heap(frontier.begin(), frontier.end());
    const Branch b = frontier.back();
    frontier.pop_back();
    const Node& n = nodes[b.node];
    if (b.word) {
      // Under two places, the cheaper one gives the word.
      if (std::find(emitted.begin(), emitted.end(), b.node) == emitted.end()) {
        emitted.push_back(b.node);
        out.push_back(Match{word_at(index, b.node), b.cost, n.weight, false, b.skipped});
        ++taken;
      }
      continue;
    }
    if (n.weight > 0) push({score(b.cost, n.weight), b.node, b.cost, true, b.skipped});
    add_children(b.node, b.cost, b.skipped);
  }
}

// The memory of the walk, kept per thread from one search to the next.
struct Scratch {
  MoveTable moves;
  Seen seen;
  Queue queue;
  std::vector<std::uint32_t> expanded;  // states expanded at each position
};
// Reached through a call, once a search: in a shared library each use of a
// thread's variable may be a call of its own.
[[gnu::noinline]] Scratch& scratch() {
  thread_local Scratch memory;
  return memory;
}

// Where the roman keys were used up, in a best-first walk of the word trie
// (and of the endings and second words after a word) in step with them.
struct Places {
  std::vector<Found> whole;
  std::vector<Found> prefixes;  // roman used up inside the trie
};
Places walk_keys(const Index& index, const std::string& roman, const SearchLimits& limits) {
  const auto end = static_cast<std::uint32_t>(roman.size());
  const Nodes nodes = index.nodes();
  const Nodes end_nodes = endings().nodes();

  Scratch& w = scratch();
  MoveTable& moves = w.moves;
  moves.build(roman, limits.completions > 0);

  const Index& ends = endings();
  auto key = [](std::uint32_t node, Tail tail, std::uint32_t pos) {
    return ((std::uint64_t{node} << 32 | tail.bits()) << 6) | pos;
  };
  Seen& seen = w.seen;
  seen.clear();
  Queue& queue = w.queue;
  queue.clear();
  float limit = 1e9f;
  std::vector<std::uint32_t>& expanded = w.expanded;
  expanded.assign(end + 2, 0);
  // Whether a state would never be expanded (past the margin, or at a
  // position whose beam is full): it is not kept either.
  auto hopeless = [&](float cost, std::uint32_t pos) {
    return cost > limit || (pos < end && expanded[pos] >= limits.beam);
  };
  auto push = [&](float cost, std::uint32_t node, Tail tail, std::uint32_t pos, bool skipped) {
    if (hopeless(cost, pos)) return;
    if (!seen.improve(key(node, tail, pos), cost)) return;
    queue.push(State(cost, node, tail, pos, skipped));
  };
  push(0, 0, Tail(), 0, false);

  Places places;
  std::vector<Found>& whole = places.whole;
  std::vector<Found>& prefixes = places.prefixes;
  std::size_t expansions = 0;
  while (!queue.empty() && expansions < limits.expansions) {
    const State s = queue.pop();
    if (s.cost > limit) break;
    const std::uint32_t pos = s.pos();
    const bool skipped = s.skipped();
    if (seen.get(key(s.node, s.tail, pos)) < s.cost) continue;
    if (pos < end && ++expanded[pos] > limits.beam) continue;
    // Past the end (a rule read the last letters and more): only the start
    // of longer words.
    if (pos > end) {
      if (s.tail.in_word() && prefixes.size() < limits.prefixes) {
        prefixes.push_back({s.node, Tail(), s.cost, skipped});
      }
      continue;
    }
    ++expansions;
    // Walking the word, or the ending after it.
    const bool in_second = s.tail.in_second_word();
    const bool in_ending = s.tail.in_ending();
    const Index& trie = in_ending ? ends : index;
    const std::uint32_t at = in_second || in_ending ? s.tail.node() : s.node;
    const bool in_word = s.tail.in_word();
    const Node n = (in_ending ? end_nodes : nodes)[at];
    const std::uint8_t node_class = at != 0    ? kLabelClass[n.label]
                                    : !in_word ? kLabelClass[nodes[s.node].label]
                                               : kRoot;
    // Only an ending's first labels depend on what they follow.
    const bool ending_start = in_ending && at == 0;
    // The next state after labels were read from here, at `next_pos`.
    auto step = [&](float cost, std::uint32_t next, std::uint32_t next_pos) {
      if (in_second) {
        push(cost, s.node, Tail::second_word(next), next_pos, skipped);
      } else if (in_ending) {
        push(cost, s.node, Tail::ending(next), next_pos, skipped);
      } else {
        push(cost, next, Tail(), next_pos, skipped);
      }
    };
    if (pos == end && at != 0 && n.weight > 0 && whole.size() < limits.words) {
      if (whole.empty()) limit = s.cost + limits.margin;
      whole.push_back({s.node, s.tail, s.cost, skipped});
    }
    if (pos == end && in_word && s.node != 0 && prefixes.size() < limits.prefixes) {
      prefixes.push_back({s.node, Tail(), s.cost, skipped});
    }
    if (in_word && n.weight > 0 && s.node != 0 && pos >= 2 && pos < end &&
        end - pos <= kEndingLetters) {
      push(s.cost + kEnding, s.node, Tail::ending(0), pos, skipped);
    }
    if (in_word && n.weight > kCompoundWeight && s.node != 0 && pos >= kCompoundLetters &&
        pos + kCompoundLetters <= end && s.node < Tail::kSecondWord) {
      push(s.cost + kCompound, s.node, Tail::second_word(0), pos, skipped);
    }
    const ChildLabels child_labels(trie, n);
    // Where the move's labels lead from `at` (0: nowhere). A move whose
    // state would not be kept is not walked.
    auto follow = [&](const Move& m, float cost, std::uint32_t next_pos) -> std::uint32_t {
      if (ending_start && m.start != kOther && m.start != node_class) return 0;
      if (m.count == 0) return at;
      const std::uint32_t child = child_labels.child(m.labels[0]);
      if (child == 0 || hopeless(cost, next_pos)) return 0;
      return walk(trie, child, m.labels + 1, m.count - 1);
    };
    const std::size_t slot = slot_of(node_class);
    for (const Move& m : moves.at(pos, slot, 0)) {
      const float cost = s.cost + m.cost;
      if (const std::uint32_t next = follow(m, cost, pos)) step(cost, next, pos);
    }
    for (const Move& m : moves.at(pos, slot, 1)) {
      const float cost = s.cost + m.cost + m.last;
      if (const std::uint32_t next = follow(m, cost, m.after)) step(cost, next, m.after);
    }
    if (pos < end) {
      const float drop = moves.drop(pos);
      push(s.cost + drop, s.node, s.tail, pos + 1, skipped || drop >= kLetterDrop);
    }
  }
  return places;
}

// The words an abbreviation of `roman` spells, beside the words found: a
// word already found keeps its cost; then all by cost.
void add_spelled_out(const Index& index, const std::string& roman, std::vector<Found>& whole) {
  std::vector<std::uint32_t> spelled;
  spelled_out(index, roman, 0, 0, spelled);
  const bool has_vowel = std::any_of(roman.begin(), roman.end(), is_vowel_letter);
  for (const std::uint32_t node : spelled) {
    const bool known = std::any_of(whole.begin(), whole.end(), [&](const Found& f) {
      return f.node == node && f.tail.in_word();
    });
    if (!known) whole.push_back({node, Tail(), has_vowel ? kSpelledOut : kSpelledOutNoVowel});
  }
  std::stable_sort(whole.begin(), whole.end(),
                   [](const Found& a, const Found& b) { return a.cost < b.cost; });
}

// The words of the places found, as matches.
void add_words(const Index& index, const std::vector<Found>& whole, std::vector<Match>& out) {
  const Nodes nodes = index.nodes();
  for (const Found& f : whole) {
    std::string word = word_at(index, f.node);
    if (!f.tail.in_word()) {
      // A form the dictionary lists is found as itself, with its own
      // frequency; the same form split another way is the same word.
      word += word_at(f.tail.in_second_word() ? index : endings(), f.tail.node());
      const std::uint32_t listed = index.find(utf8::decode(word));
      if (listed != 0 && nodes[listed].weight > 0) continue;
      if (std::any_of(out.begin(), out.end(), [&](const Match& m) { return m.word == word; }))
        continue;
    }
    // A compound is as common as its rarer part, at most.
    const std::uint16_t weight = f.tail.in_second_word()
                                     ? std::min(nodes[f.node].weight, nodes[f.tail.node()].weight)
                                     : nodes[f.node].weight;
    out.push_back(Match{std::move(word), f.cost, weight, true, f.skipped});
  }
}

}  // namespace

std::vector<Match> search(const Index& index, std::string_view roman_in,
                          const SearchLimits& limits) {
  std::vector<Match> out;
  if (roman_in.empty() || roman_in.size() > kMaxRoman || index.nodes().size() < 2) return out;
  std::string roman(roman_in);
  for (char& c : roman) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  Places places = walk_keys(index, roman, limits);
  if (roman.size() <= kMaxSpelledOut) add_spelled_out(index, roman, places.whole);
  add_words(index, places.whole, out);
  if (limits.completions > 0) add_completions(index, places.prefixes, limits, out);
  return out;
}

}  // namespace varnel::loose
