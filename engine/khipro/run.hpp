// One conversion of a key text by a rule-based input method: the text composed
// so far, the current state, variables, marks and the cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/khipro/input_method.hpp"

namespace varnel::khipro {

// How deep state entries may nest (an entry shifting to a state whose entry
// shifts on). Definitions that shift back and forth reach it; the run stops.
inline constexpr std::size_t kMaxEnterDepth = 64;

// How deep actions may nest in all: entries inside entries, conditions inside
// conditions. Ordinary definitions stay far below; the bound keeps a run
// within a small stack whatever the definition.
inline constexpr std::size_t kMaxNesting = 256;

// Entries a run may make, all told, per step it is allowed. Entries that shift
// twice to states that do the same would otherwise double the work per level.
inline constexpr std::size_t kEntersPerStep = 16;

struct Run {
  explicit Run(const InputMethod& definition, std::size_t enter_budget = 64 * kEntersPerStep)
      : im(definition), enters_left_(enter_budget) {}

  std::u32string buf;
  std::string state = "init";
  const InputMethod& im;
  std::unordered_map<std::string, std::int32_t> vars;
  std::unordered_map<std::string, std::size_t> marks;
  std::size_t cursor = 0;  // never beyond the end of buf

  // Runs the entry actions of the named state, if there is one; `state` stays.
  void enter(const std::string& name);
  void exec(const std::vector<Act>& acts, bool no_insert);
  bool test(const Cond& c) const;
  void shift_marks_insert(std::size_t p, std::size_t n);
  void shift_marks_delete(std::size_t f, std::size_t t);

  // True once actions nested too deep or entries were too many: the run does nothing
  // more and its output is buf as it stands.
  bool halted() const { return halted_; }

  // Changes of buf; every change goes through these two, so that a journal
  // can record it.
  void insert_at(std::size_t p, std::u32string_view chars);
  void erase_at(std::size_t f, std::size_t n);

  // For runs that are taken back and run on (the typing engine): while
  // `journal` is set, each change of buf is recorded there so that it can be
  // undone, newest first; `lowest_change` is the lowest position of buf any
  // change touched since it was last set.
  struct Change {
    std::size_t at = 0;
    std::size_t inserted = 0;  // characters inserted at `at`
    std::u32string erased;     // or the characters erased from `at`
  };
  std::vector<Change>* journal = nullptr;
  // Set when an action ran into the start of buf: a cursor move or a
  // deletion stopped there, an undo found nothing before the cursor, or a
  // move went to a mark not set. A run over the tail of a longer text (the
  // streaming conversion) then has to see the whole text.
  bool reached_start = false;
  std::size_t lowest_change = 0;
  // Undoes the journal's changes, newest first, and empties it.
  void undo(std::vector<Change>& changes);

  // The state between steps, apart from buf; a run between steps has no
  // entry or condition in progress.
  struct Between {
    std::string state;
    std::unordered_map<std::string, std::int32_t> vars;
    std::unordered_map<std::string, std::size_t> marks;
    std::size_t cursor = 0;
    std::size_t enters_left = 0;
  };
  Between between() const { return Between{state, vars, marks, cursor, enters_left_}; }
  // Back to `b`, not halted, with `enters_left` entries allowed.
  void restore(const Between& b, std::size_t enters_left);
  std::size_t enters_left() const { return enters_left_; }

 private:
  void exec_one(const Act& a, bool no_insert);
  void insert(std::u32string_view chars);

  std::size_t depth_ = 0;    // entries being run
  std::size_t nesting_ = 0;  // entries and conditions being run
  std::size_t enters_left_;
  bool halted_ = false;
};

}  // namespace varnel::khipro
