// Short readable forms of definitions, actions and conditions for comparing
// what the reader built with what a test expects.
#pragma once

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "common/utf8.hpp"
#include "engine/khipro/input_method.hpp"
#include "engine/khipro/sx.hpp"

namespace varnel::khipro::testing {

// Anything that is neither a string nor a symbol is taken to be a list. String text is wrapped in
// quotes with nothing escaped, so a string holding a quote prints as "a"b". Inside a list, the
// size check is true once anything follows the opening "(", so a space goes before every item
// after the first.
inline std::string describe(const Sx& x) {
  if (const auto* s = x.str()) return std::string("\"") + s->text + "\"";
  if (const auto* s = x.sym()) return s->text;
  std::string out = "(";
  for (const Sx& item : x.seq()->items) {
    if (out.size() > 1) out += ' ';
    out += describe(item);
  }
  return out + ")";
}

// Top-level items are joined by single spaces with no enclosing parentheses, so the reader's
// output for "(a)(b)" prints as "(a) (b)", and an empty vector prints as "".
inline std::string describe(const std::vector<Sx>& items) {
  std::string out;
  for (const Sx& item : items) {
    if (!out.empty()) out += ' ';
    out += describe(item);
  }
  return out;
}

// Each alternative has its own if constexpr branch, and And and Or recurse through their a and b
// pointers. A three-operand "&" read as a left fold therefore prints as
// "And(And(Eq(a,1),Eq(b,2)),Gt(c,3))".
inline std::string describe(const Cond& c) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Cond::Always>) return "Always";
        if constexpr (std::is_same_v<T, Cond::Eq>) {
          return std::string("Eq(") + x.name + "," + std::to_string(x.n) + ")";
        }
        if constexpr (std::is_same_v<T, Cond::Gt>) {
          return std::string("Gt(") + x.name + "," + std::to_string(x.n) + ")";
        }
        if constexpr (std::is_same_v<T, Cond::And>) {
          return std::string("And(") + describe(*x.a) + "," + describe(*x.b) + ")";
        }
        if constexpr (std::is_same_v<T, Cond::Or>) {
          return std::string("Or(") + describe(*x.a) + "," + describe(*x.b) + ")";
        }
      },
      c.v);
}

// Declared ahead of the single-Act overload because a Cases branch describes its action list from
// inside that overload.
std::string describe(const std::vector<Act>& acts);

// Insert's code points are encoded back to UTF-8 for printing. In Cases, branches are separated by
// " | ". Each branch prints its condition and a colon, and a space and its actions only when there
// are any, as in "Cases[Eq(v,1): Insert(A) Shift(s) | Gt(v,2):]".
inline std::string describe(const Act& a) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Act::Insert>)
          return std::string("Insert(") + utf8::encode(x.chars) + ")";
        if constexpr (std::is_same_v<T, Act::Delete>)
          return std::string("Delete(") + std::to_string(x.n) + ")";
        if constexpr (std::is_same_v<T, Act::Move>)
          return std::string("Move(") + std::to_string(x.d) + ")";
        if constexpr (std::is_same_v<T, Act::MoveEnd>) return "MoveEnd";
        if constexpr (std::is_same_v<T, Act::Mark>) return std::string("Mark(") + x.name + ")";
        if constexpr (std::is_same_v<T, Act::MoveTo>) return std::string("MoveTo(") + x.name + ")";
        if constexpr (std::is_same_v<T, Act::DeleteTo>)
          return std::string("DeleteTo(") + x.name + ")";
        if constexpr (std::is_same_v<T, Act::Shift>) return std::string("Shift(") + x.name + ")";
        if constexpr (std::is_same_v<T, Act::Undo>) return "Undo";
        if constexpr (std::is_same_v<T, Act::Cases>) {
          std::string out = "Cases[";
          for (std::size_t i = 0; i < x.branches.size(); ++i) {
            if (i > 0) out += " | ";
            out += describe(x.branches[i].cond) + ":";
            if (!x.branches[i].acts.empty()) out.append(" ").append(describe(x.branches[i].acts));
          }
          return out + "]";
        }
        if constexpr (std::is_same_v<T, Act::Set>)
          return std::string("Set(") + x.name + "," + x.value + ")";
      },
      a.v);
}

// Actions are joined by single spaces, and an empty list gives "", which callers test for before
// adding a separator.
inline std::string describe(const std::vector<Act>& acts) {
  std::string out;
  for (const Act& a : acts) {
    if (!out.empty()) out += ' ';
    out += describe(a);
  }
  return out;
}

// Maps then states, each sorted by name, one line per rule, entry and branch:
//   map m / "ka" Insert(X) / state init / t: Set(v,1) / m: Shift(s2)
inline std::string describe(const InputMethod& im) {
  // Names are sorted so the text does not depend on the iteration order of maps() and states().
  std::vector<std::string> names;
  std::string out;
  for (const auto& [name, rules] : im.maps()) names.push_back(name);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    out += "map " + name + "\n";
    // Rules stay in their stored order, which the Parse cases use to check that maps add up in
    // order.
    for (const Rule& r : im.maps().at(name)) {
      out.append("  \"").append(utf8::encode(r.keys)).append("\"");
      if (!r.acts.empty()) out.append(" ").append(describe(r.acts));
      out += "\n";
    }
  }
  // The same vector is reused, so it must be emptied before the state names go in.
  names.clear();
  for (const auto& [name, state] : im.states()) names.push_back(name);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const State& s = im.states().at(name);
    out += "state " + name + "\n";
    // An entry is printed only when it has actions, so a state with no t shows none.
    if (!s.entry.empty()) out.append("  t: ").append(describe(s.entry)).append("\n");
    for (const Branch& b : s.branches) {
      // A branch with no actions still prints its map name and colon, as in "x:".
      out += "  " + b.map + ":";
      if (!b.acts.empty()) out.append(" ").append(describe(b.acts));
      out += "\n";
    }
  }
  return out;
}

}  // namespace varnel::khipro::testing
