/*
 * Runs a definition over one conversion: state entries, action lists, conditions and mark
 * bookkeeping, plus InputMethod's step and one-shot convert. step looks up the run's state and
 * either runs the best rule's actions and then its branch's actions, copies the key through in
 * "init", or goes back to "init" without consuming the key. Every edit an action makes to buf goes
 * through insert_at or erase_at, so a journal can record it and undo can reverse it newest first.
 * depth_, nesting_ and enters_left_ bound entries and nested conditions, and exceeding any of them
 * halts the run for good.
 */
#include "engine/khipro/run.hpp"

#include <algorithm>
#include <type_traits>

#include "common/utf8.hpp"

namespace varnel::khipro {

// A state name that does not exist is ignored rather than halting, and `state` is left as the
// caller set it.
void Run::enter(const std::string& name) {
  if (halted_) return;
  const auto it = im.states().find(name);
  if (it == im.states().end()) return;
  if (depth_ >= kMaxEnterDepth || nesting_ >= kMaxNesting || enters_left_ == 0) {
    halted_ = true;
    return;
  }
  --enters_left_;
  ++depth_;
  ++nesting_;
  exec(it->second.entry, false);
  --nesting_;
  --depth_;
}

// Once halted, the remaining actions are skipped, including those of every enclosing entry or
// case.
void Run::exec(const std::vector<Act>& acts, bool no_insert) {
  for (const Act& a : acts) {
    if (halted_) return;
    exec_one(a, no_insert);
  }
}

void Run::insert_at(std::size_t p, std::u32string_view chars) {
  buf.insert(p, chars);
  lowest_change = std::min(lowest_change, p);
  if (journal != nullptr) journal->push_back(Change{p, chars.size(), {}});
}

// n is clamped to what buf holds: f=3, n=5 on a 5-character buf erases 2. The erased text is
// copied before the erase so that undo can put it back.
void Run::erase_at(std::size_t f, std::size_t n) {
  n = std::min(n, buf.size() - std::min(f, buf.size()));
  if (journal != nullptr) journal->push_back(Change{f, 0, buf.substr(f, n)});
  buf.erase(f, n);
  lowest_change = std::min(lowest_change, f);
}

// Each change's position refers to buf as the changes before it left it, so only newest-first
// order restores the earlier text exactly.
void Run::undo(std::vector<Change>& changes) {
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    if (it->inserted > 0) {
      buf.erase(it->at, it->inserted);
    } else {
      buf.insert(it->at, it->erased);
    }
    lowest_change = std::min(lowest_change, it->at);
  }
  changes.clear();
}

// depth_ and nesting_ go back to zero, because between steps no entry or condition is in progress.
void Run::restore(const Between& b, std::size_t enters) {
  state = b.state;
  vars = b.vars;
  marks = b.marks;
  cursor = b.cursor;
  enters_left_ = enters;
  halted_ = false;
  depth_ = 0;
  nesting_ = 0;
}

void Run::insert(std::u32string_view chars) {
  const std::size_t p = std::min(cursor, buf.size());
  insert_at(p, chars);
  // Marks exactly at p stay before the new text, since only marks beyond p shift.
  shift_marks_insert(p, chars.size());
  cursor = p + chars.size();
}

void Run::exec_one(const Act& a, bool no_insert) {
  // length is buf's size before this action, and every position below is clamped to it.
  const std::size_t length = buf.size();
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Act::Insert>) {
          insert(x.chars);
        } else if constexpr (std::is_same_v<T, Act::Delete>) {
          const std::size_t w = std::min(cursor, length);
          if (x.n > w) reached_start = true;
          // With cursor 5 and n=7, f becomes 0, reached_start is set and the 5 characters before
          // the cursor are erased.
          const std::size_t f = x.n > w ? 0 : w - x.n;
          if (f < w) {
            erase_at(f, w - f);
            shift_marks_delete(f, w);
            cursor = f;
          }
        } else if constexpr (std::is_same_v<T, Act::Move>) {
          // The 64-bit sum keeps kMoveToStart from wrapping: cursor 3 with d=-5 gives -2, sets
          // reached_start and clamps the cursor to 0.
          const std::int64_t to = static_cast<std::int64_t>(cursor) + x.d;
          if (to < 0) reached_start = true;
          cursor = static_cast<std::size_t>(
              std::clamp<std::int64_t>(to, 0, static_cast<std::int64_t>(length)));
        } else if constexpr (std::is_same_v<T, Act::MoveEnd>) {
          cursor = length;
        } else if constexpr (std::is_same_v<T, Act::Mark>) {
          marks.insert_or_assign(x.name, cursor);
        } else if constexpr (std::is_same_v<T, Act::MoveTo>) {
          const auto m = marks.find(x.name);
          if (m == marks.end()) reached_start = true;
          cursor = m == marks.end() ? 0 : std::min(m->second, length);
        } else if constexpr (std::is_same_v<T, Act::DeleteTo>) {
          const auto m = marks.find(x.name);
          // A missing mark makes (delete-to) do nothing, unlike (move-to), which goes to 0.
          if (m == marks.end()) return;
          const std::size_t from = std::min(m->second, cursor);
          const std::size_t to = std::min(std::max(m->second, cursor), length);
          if (from < to) {
            erase_at(from, to - from);
            shift_marks_delete(from, to);
            cursor = from;
          }
        } else if constexpr (std::is_same_v<T, Act::Shift>) {
          // A rule that inserted nothing leaves a bare vowel context: where the
          // definition has one, it goes to "shor_state" instead.
          if (no_insert && x.name == "fusion_possible" && im.states().contains("shor_state")) {
            state = "shor_state";
          } else {
            // state is set before enter, so an entry that shifts again overwrites it with the
            // later state.
            state = x.name;
          }
          enter(state);
        } else if constexpr (std::is_same_v<T, Act::Undo>) {
          if (cursor == 0) reached_start = true;
          if (cursor > 0 && length > 0) {
            // Removes the character before the cursor, or the last one when the cursor is past the
            // end: cursor 4 on a 3-character buf erases position 2.
            const std::size_t u = std::min(cursor - 1, length - 1);
            erase_at(u, 1);
            cursor = u;
          }
        } else if constexpr (std::is_same_v<T, Act::Cases>) {
          // Only the first case whose condition holds runs; when none holds, nothing happens.
          for (const Case& c : x.branches) {
            if (!test(c.cond)) continue;
            if (nesting_ >= kMaxNesting) {
              halted_ = true;
              return;
            }
            ++nesting_;
            exec(c.acts, no_insert);
            --nesting_;
            return;
          }
        } else if constexpr (std::is_same_v<T, Act::Set>) {
          const auto known = vars.find(x.value);
          // A value naming a known variable copies it; otherwise it is read as a number, and
          // anything else gives 0.
          const std::int32_t value = known != vars.end() ? known->second : num(x.value).value_or(0);
          vars.insert_or_assign(x.name, value);
        }
      },
      a.v);
}

bool Run::test(const Cond& c) const {
  // Walk down the left operands of a folded chain, then test the right
  // operands on the way back up; only right operands recurse.
  std::vector<const Cond*> chain;
  const Cond* leaf = &c;
  for (;;) {
    const Cond* left = nullptr;
    if (const auto* x = std::get_if<Cond::And>(&leaf->v)) left = x->a.get();
    if (const auto* x = std::get_if<Cond::Or>(&leaf->v)) left = x->a.get();
    if (left == nullptr) break;
    chain.push_back(leaf);
    leaf = left;
  }
  const auto value_of = [this](const std::string& name) {
    const auto it = vars.find(name);
    return it == vars.end() ? 0 : it->second;
  };
  // An Always leaf holds, and unset variables read as 0.
  bool holds = true;
  if (const auto* x = std::get_if<Cond::Eq>(&leaf->v)) holds = value_of(x->name) == x->n;
  if (const auto* x = std::get_if<Cond::Gt>(&leaf->v)) holds = value_of(x->name) > x->n;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (const auto* x = std::get_if<Cond::And>(&(*it)->v)) {
      // An And with no right operand fails, and an Or with none keeps the left result.
      holds = holds && x->b != nullptr && test(*x->b);
    } else if (const auto* x = std::get_if<Cond::Or>(&(*it)->v)) {
      holds = holds || (x->b != nullptr && test(*x->b));
    }
  }
  return holds;
}

void Run::shift_marks_insert(std::size_t p, std::size_t n) {
  for (auto& [name, at] : marks) {
    if (at > p) at += n;
  }
}

void Run::shift_marks_delete(std::size_t f, std::size_t t) {
  for (auto& [name, at] : marks) {
    // Marks inside the erased range collapse to f, and later ones move back: with f=2 and t=5, a
    // mark at 7 becomes 4 and one at 3 becomes 2.
    if (at >= t) {
      at -= t - f;
    } else if (at > f) {
      at = f;
    }
  }
}

bool InputMethod::step(Run& run, std::u32string_view keys, std::size_t& pos) const {
  static const std::string init = "init";
  const auto current = states_.find(run.state);
  if (current == states_.end()) return false;
  if (const auto match = best_rule(current->second, keys.substr(pos))) {
    const auto& acts = match->rule->acts;
    // no_insert looks only at the rule's actions and is handed to the branch's actions, where a
    // Shift may pick "shor_state".
    const bool no_insert = std::none_of(acts.begin(), acts.end(), [](const Act& a) {
      return std::holds_alternative<Act::Insert>(a.v);
    });
    run.exec(acts, false);
    run.exec(match->branch->acts, no_insert);
    // Keeps the cursor within buf after the rule and branch actions.
    run.cursor = std::min(run.cursor, run.buf.size());
    pos += match->rule->keys.size();
  } else if (run.state == init) {
    // Nothing matches in the initial state: the key is copied through.
    run.insert_at(run.cursor, std::u32string_view(&keys[pos], 1));
    // Marks are shifted before the cursor advances, so a mark at the cursor stays before the
    // copied key.
    run.shift_marks_insert(run.cursor, 1);
    ++run.cursor;
    ++pos;
  } else {
    // Try the key again from the initial state.
    run.state = init;
    // pos stays, so the next step tries the same key from "init".
    run.enter(init);
  }
  return true;
}

std::u32string InputMethod::convert(std::u32string_view keys) const {
  const std::size_t n = keys.size();
  const std::size_t limit = step_limit(n);
  // The entry budget scales with the keys: 3 keys give a limit of 28 steps and 448 entries.
  Run run(*this, limit * kEntersPerStep);
  run.enter("init");
  std::size_t pos = 0;
  for (std::size_t steps = 0; pos < n && steps < limit && !run.halted(); ++steps) {
    if (!step(run, keys, pos)) break;
  }
  return std::move(run.buf);
}

std::string InputMethod::convert(std::string_view keys) const {
  return utf8::encode(convert(std::u32string_view(utf8::decode(keys))));
}

}  // namespace varnel::khipro
