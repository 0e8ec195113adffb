// Rule-based input methods of the Khipro kind: a definition is a set of named
// maps (key sequences with actions) and named states (which maps are consulted
// and what happens after a match). `InputMethod::parse` reads the definition
// text and never fails; `InputMethod::convert` runs it over a key text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "engine/khipro/sx.hpp"

namespace varnel::khipro {

struct Run;

// A condition of (cond ...). And and Or chains built by folding many operands
// are tested and destroyed without recursion, so a long chain is safe.
struct Cond {
  struct Always {};
  struct Eq {
    std::string name;
    std::int32_t n = 0;
  };
  struct Gt {
    std::string name;
    std::int32_t n = 0;
  };
  struct And {
    std::unique_ptr<Cond> a, b;
  };
  struct Or {
    std::unique_ptr<Cond> a, b;
  };
  std::variant<Always, Eq, Gt, And, Or> v;

  Cond();
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Cond>) Cond(T alternative)
      : v(std::move(alternative)) {}  // NOLINT: implicit by design
  Cond(Cond&&) noexcept;
  Cond& operator=(Cond&&) noexcept;
  ~Cond();
};

struct Act;

struct Case {
  Cond cond;
  std::vector<Act> acts;
};

struct Act {
  struct Insert {
    std::u32string chars;
  };
  struct Delete {
    std::uint32_t n = 1;  // characters before the cursor, at least 1
  };
  struct Move {
    std::int32_t d = 0;
  };
  struct MoveEnd {};
  struct Mark {
    std::string name;
  };
  struct MoveTo {
    std::string name;
  };
  struct DeleteTo {
    std::string name;
  };
  struct Shift {
    std::string name;
  };
  struct Undo {};
  struct Cases {
    std::vector<Case> branches;
  };
  struct Set {
    std::string name;
    std::string value;  // a variable name or a number, looked at when run
  };
  std::variant<Insert, Delete, Move, MoveEnd, Mark, MoveTo, DeleteTo, Shift, Undo, Cases, Set> v;
};

// (move @<) moves by this much; the cursor stops at the start.
inline constexpr std::int32_t kMoveToStart = -(1 << 30);

struct Rule {
  std::u32string keys;  // one character per key, never empty
  std::vector<Act> acts;
};

struct Branch {
  std::string map;  // may name a map that does not exist: it never matches
  std::vector<Act> acts;
};

struct State {
  std::vector<Act> entry;  // run when the state is entered
  std::vector<Branch> branches;
};

class InputMethod {
 public:
  using Maps = std::unordered_map<std::string, std::vector<Rule>>;
  using States = std::unordered_map<std::string, State>;

  struct Match {
    const Rule* rule;
    const Branch* branch;  // the branch the rule was found through
  };

  InputMethod() = default;
  InputMethod(InputMethod&&) = default;
  InputMethod& operator=(InputMethod&&) = default;
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  static InputMethod parse(std::string_view text);

  const Maps& maps() const { return maps_; }
  const States& states() const { return states_; }

  // Runs the definition over a whole key text from the "init" state.
  std::u32string convert(std::u32string_view keys) const;
  std::string convert(std::string_view keys) const;

  // One step of a run over `keys` at `pos`: the best rule of the run's state
  // runs and `pos` moves past its keys, or the key is copied through, or the
  // run goes back to "init". False when the run's state does not exist: the
  // run is over. convert() is the initial entry and then steps, at most
  // step_limit(keys.size()) of them, while keys remain and the run has not
  // halted; a run may make step_limit(n) * kEntersPerStep entries in all.
  bool step(Run& run, std::u32string_view keys, std::size_t& pos) const;
  static std::size_t step_limit(std::size_t keys) { return 4 * keys + 16; }

  // The most keys a rule has: a step at `pos` of a key text with at least
  // this many keys from `pos` on does the same whatever keys follow.
  std::size_t longest_rule() const { return longest_rule_; }

  // True when `c` occurs in the keys of any rule of any map.
  bool takes(char32_t c) const { return key_chars_.contains(c); }

  // The longest rule of `state`'s maps whose keys start `rest`; among rules of
  // equal length the first found (earlier branch, then earlier rule).
  std::optional<Match> best_rule(const State& state, std::u32string_view rest) const;

 private:
  // Each map's rules by first key, so that finding a rule costs the same
  // whatever the size of the definition. `rules` points into maps_, whose
  // entries stay in place when the definition is moved.
  struct MapIndex {
    const std::vector<Rule>* rules = nullptr;
    std::unordered_map<char32_t, std::vector<std::uint32_t>> by_first_key;  // rule positions
  };

  void build_index();

  Maps maps_;
  States states_;
  std::unordered_set<char32_t> key_chars_;
  std::unordered_map<std::string, MapIndex> index_;  // by map name
  std::size_t longest_rule_ = 0;
};

// One action; nothing when the form is not an action.
std::optional<Act> act(const Sx& x);

// One condition; forms that are not conditions hold always.
Cond cond(const Sx& x);

// A decimal integer with an optional sign, within the signed 32-bit range.
std::optional<std::int32_t> num(std::string_view text);

// An @-position: "@-" is -1, "@+" is +1, "@" followed by a number is that number.
std::optional<std::int32_t> rel(std::string_view text);

}  // namespace varnel::khipro
