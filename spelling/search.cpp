#include "spelling/search.hpp"

#include <algorithm>
#include <cstdint>

#include "common/utf8.hpp"
#include "loose/index.hpp"
#include "loose/rules.hpp"
#include "loose/search.hpp"

namespace varnel::spelling {

namespace {

using loose::kConsonant;
using loose::kLabelClass;
using loose::kVowel;

constexpr std::uint8_t kHasanta = 0x4D;  // U+09CD
// A vowel typed at the very end is seldom the inherent vowel.
constexpr float kFinalInherent = 0.15f;

bool is_sign(std::uint8_t label) {
  return (label >= 0x3E && label <= 0x4C) || label == 0x57 || label == kHasanta;
}

// A reading built so far: its last labels, its cost and where its letters
// are in the arena (so the word can be spelled at the end).
struct State {
  float cost;
  History history;
  std::uint32_t letter;  // the last letter in the arena; 0: none yet
  std::uint32_t pos;
  bool skipped = false;  // a letter was dropped at loose::kLetterDrop
};

struct Letter {
  std::uint32_t parent;
  std::uint8_t label;
};

bool context_holds(std::uint8_t last, loose::Context context) {
  switch (context) {
    case loose::Context::Any:
      return true;
    case loose::Context::WordStart:
      return last == kEdge;
    case loose::Context::AfterConsonant:
      return last != kEdge && kLabelClass[last] == kConsonant;
    case loose::Context::AfterVowel:
      return last != kEdge && kLabelClass[last] == kVowel;
  }
  return false;
}

// Whether `label` may follow `last`: a vowel sign or hasanta only after a
// consonant letter, and only a consonant (or a joiner) after a hasanta.
bool may_follow(std::uint8_t last, std::uint8_t label) {
  if (last == kHasanta) return kLabelClass[label] == kConsonant || label >= loose::kZwnj;
  if (is_sign(label)) return last != kEdge && kLabelClass[last] == kConsonant;
  return true;
}

// The memory of a search, kept per thread from one search to the next.
struct Buffers {
  std::vector<std::vector<State>> at;  // the states at each key position
  std::vector<State> inserted;         // states with a left-out letter put in
  std::vector<State> ends;
  std::vector<Letter> letters;
  std::vector<const loose::Rule*> reading;
  std::vector<State> best;           // the cheapest state of each history
  std::vector<std::uint32_t> slots;  // where each history's is in `best`
};

class Search {
 public:
  Search(const Model& model, const SpellLimits& limits, Buffers& buffers)
      : model_(model),
        limits_(limits),
        recent_(Model::recent()),
        letters_(buffers.letters),
        b_(buffers) {}

  // Appends the rule's labels to `s`; false when a label may not follow.
  bool extend(State& s, const std::vector<std::uint8_t>& labels) {
    for (const std::uint8_t l : labels) {
      const std::uint8_t last = static_cast<std::uint8_t>(s.history & 0xFF);
      if (!may_follow(last, l)) return false;
      s.cost += limits_.model * model_.cost(s.history, l, recent_);
      s.history = after(s.history, l);
      letters_.push_back(Letter{s.letter, l});
      s.letter = static_cast<std::uint32_t>(letters_.size() - 1);
    }
    return true;
  }

  // Keeps one state per history, the cheapest, and the cheapest few of
  // those in order of cost. Where costs tie the order is the sorts' below;
  // where none ties that matters, the same states in the same order are
  // picked without sorting them all.
  void keep_best(std::vector<State>& here) {
    if (!pick_best(here)) {
      std::sort(here.begin(), here.end(), [](const State& a, const State& b) {
        return a.history != b.history ? a.history < b.history : a.cost < b.cost;
      });
      here.erase(std::unique(here.begin(), here.end(),
                             [](const State& a, const State& b) { return a.history == b.history; }),
                 here.end());
      std::sort(here.begin(), here.end(),
                [](const State& a, const State& b) { return a.cost < b.cost; });
    }
    if (here.size() > limits_.beam) here.resize(limits_.beam);
  }
  // The cheapest state of each history, and the beam's cheapest of those
  // sorted, into `here`; false (and `here` as it was) where two costs tie.
  bool pick_best(std::vector<State>& here) {
    if (limits_.beam == 0) return false;
    std::vector<State>& best = b_.best;
    std::vector<std::uint32_t>& slots = b_.slots;  // 1 + a place in `best`; 0: empty
    best.clear();
    std::size_t size = 16;
    while (size < 2 * here.size()) size *= 2;
    slots.assign(size, 0);
    for (const State& s : here) {
      std::size_t i = (s.history * 0x9E3779B9u) & (size - 1);
      while (slots[i] != 0 && best[slots[i] - 1].history != s.history) i = (i + 1) & (size - 1);
      if (slots[i] == 0) {
        best.push_back(s);
        slots[i] = static_cast<std::uint32_t>(best.size());
        continue;
      }
      State& b = best[slots[i] - 1];
      if (s.cost == b.cost) return false;
      if (s.cost < b.cost) b = s;
    }
    const auto by_cost = [](const State& a, const State& b) { return a.cost < b.cost; };
    const std::size_t kept = std::min(best.size(), limits_.beam);
    if (kept < best.size()) {
      std::nth_element(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(kept - 1),
                       best.end(), by_cost);
      const float last = best[kept - 1].cost;
      for (std::size_t i = kept; i < best.size(); ++i) {
        if (best[i].cost <= last) return false;
      }
      best.resize(kept);
    }
    std::sort(best.begin(), best.end(), by_cost);
    for (std::size_t i = 1; i < best.size(); ++i) {
      if (best[i].cost == best[i - 1].cost) return false;
    }
    here.assign(best.begin(), best.end());
    return true;
  }

  std::string word_of(std::uint32_t letter) const {
    std::u32string word;
    for (std::uint32_t at = letter; at != 0; at = letters_[at].parent) {
      word.push_back(loose::char_of(letters_[at].label));
    }
    std::reverse(word.begin(), word.end());
    return utf8::encode(word);
  }

  std::vector<Reading> run(std::string_view roman) {
    const loose::Rules& rules = loose::rules();
    const auto end = static_cast<std::uint32_t>(roman.size());
    letters_.assign(1, Letter{0, 0});
    std::vector<std::vector<State>>& at = b_.at;
    if (at.size() < end + 1) at.resize(end + 1);
    for (std::uint32_t pos = 0; pos <= end; ++pos) at[pos].clear();
    at[0].push_back(State{0, kEdge, 0, 0});
    for (std::uint32_t pos = 0; pos <= end; ++pos) {
      std::vector<State>& here = at[pos];
      keep_best(here);
      if (pos == end) break;
      if (here.empty()) continue;
      const auto letter = static_cast<unsigned char>(roman[pos]);
      const bool after_vowel_letter = pos > 0 && loose::is_vowel_letter(roman[pos - 1]);
      // The rules that read the keys here, whatever the state.
      std::vector<const loose::Rule*>& reading = b_.reading;
      reading.clear();
      if (letter < 128) {
        for (const loose::Rule& r : rules.by_letter[letter]) {
          if (r.labels.empty() && after_vowel_letter) continue;
          if (loose::reads_at(r, roman, pos)) reading.push_back(&r);
        }
      }
      // The cheapest few states here with a left-out letter put in.
      std::vector<State>& inserted = b_.inserted;
      inserted.clear();
      const std::size_t inserting = std::min(here.size(), limits_.inserting);
      for (std::size_t i = 0; i < inserting; ++i) {
        const State& s = here[i];
        for (const loose::Rule& r : rules.insertions) {
          const auto last = static_cast<std::uint8_t>(s.history & 0xFF);
          if (!context_holds(last, r.context) || !loose::reads_at(r, roman, pos)) continue;
          State next = s;
          next.cost += r.cost;
          if (extend(next, r.labels)) inserted.push_back(next);
        }
      }
      // Readings far behind the best one here would not stay in a beam.
      const float bound = here.front().cost + limits_.margin;
      const float drop = loose::drop_cost(roman[pos], pos > 0 ? roman[pos - 1] : '\0');
      // Every state read on from here: those here, then those with a letter
      // put in. The states go to later positions only.
      auto read_on = [&](const State& s) {
        const auto last = static_cast<std::uint8_t>(s.history & 0xFF);
        for (const loose::Rule* r : reading) {
          if (s.cost + r->cost > bound || !context_holds(last, r->context)) continue;
          const auto next_pos = pos + static_cast<std::uint32_t>(r->roman.size());
          State next = s;
          next.cost += r->cost;
          if (r->labels.empty() && next_pos == end) next.cost += kFinalInherent;
          next.pos = next_pos;
          if (extend(next, r->labels)) at[next_pos].push_back(next);
        }
        State dropped = s;
        dropped.cost += drop;
        dropped.skipped = s.skipped || drop >= loose::kLetterDrop;
        dropped.pos = pos + 1;
        at[pos + 1].push_back(dropped);
      };
      for (const State& s : here) read_on(s);
      for (const State& s : inserted) read_on(s);
    }
    std::vector<Reading> out;
    std::vector<State>& ends = b_.ends;
    ends.clear();
    for (State s : at[end]) {
      const auto last = static_cast<std::uint8_t>(s.history & 0xFF);
      if (s.letter == 0 || last == kHasanta) continue;
      s.cost += limits_.model * model_.cost(s.history, kEdge, recent_);
      ends.push_back(s);
    }
    std::sort(ends.begin(), ends.end(),
              [](const State& a, const State& b) { return a.cost < b.cost; });
    for (const State& s : ends) {
      if (out.size() == limits_.readings) break;
      std::string word = word_of(s.letter);
      if (std::none_of(out.begin(), out.end(), [&](const Reading& r) { return r.word == word; })) {
        out.push_back(Reading{std::move(word), s.cost, s.skipped});
      }
    }
    return out;
  }

 private:
  const Model& model_;
  const SpellLimits& limits_;
  Model::Recent& recent_;
  std::vector<Letter>& letters_;
  Buffers& b_;
};

}  // namespace

std::vector<Reading> spell(const Model& model, std::string_view roman_in,
                           const SpellLimits& limits) {
  if (model.empty() || roman_in.empty() || roman_in.size() > loose::kMaxRoman) return {};
  std::string roman(roman_in);
  for (char& c : roman) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  thread_local Buffers buffers;
  Search search(model, limits, buffers);
  return search.run(roman);
}

float word_cost(const Model& model, std::string_view word, const SpellLimits& limits) {
  History history = kEdge;
  float cost = 0;
  for (const char32_t c : utf8::decode(word)) {
    const std::uint8_t l = loose::label_of(c);
    if (l == loose::kNoLabel) continue;
    cost += model.cost(history, l);
    history = after(history, l);
  }
  return limits.model * (cost + model.cost(history, kEdge));
}

}  // namespace varnel::spelling
