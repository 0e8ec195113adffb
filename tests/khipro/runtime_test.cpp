// Running definitions: rule choice, fallback to the initial state, the step
// and entry bounds, every action's effect on the text, cursor and marks.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/khipro/input_method.hpp"
#include "engine/khipro/run.hpp"

namespace varnel::khipro {
namespace {

struct Case {
  const char* definition;
  const char* keys;
  std::string expected;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.definition << " <- " << c.keys;
}

class Convert : public ::testing::TestWithParam<Case> {};

TEST_P(Convert, Converts) {
  const InputMethod im = InputMethod::parse(GetParam().definition);
  EXPECT_EQ(im.convert(std::string_view(GetParam().keys)), GetParam().expected);
}

constexpr const char* kLongest = R"((map (m ("k" "X") ("kh" "Y"))) (state (init (m))))";
constexpr const char* kFirstFound =
    R"((map (m ("a" "1") ("a" "2") ("ab" "L")) (n ("a" "3") ("b" "4"))) (state (init (n) (m)) (s (m))))";
constexpr const char* kFallback = R"((map (m ("a" "A"))) (state (init (m (shift s))) (s)))";
constexpr const char* kEdges = R"((map (m ("a" (delete @-)) ("b" (move @-5) "X") ("c" "C")
    ("d" (delete @-3)) ("e" (move @<)) ("f" (move @>)) ("u" (undo)) ("g" (move @+2) "G")))
  (state (init (m))))";
constexpr const char* kMarks = R"((map (m ("m" (mark p)) ("x" "X") ("j" (move p) "J")
    ("d" (delete p)) ("u" (undo)) ("e" (move @<)) ("z" (delete @-))))
  (state (init (m))))";
constexpr const char* kVars = R"((map (m
    ("a" (set a 3) (set b a) (cond ((= b 3) "Y") (x "N")))
    ("c" (set c x) (cond ((= c 0) "Z")))
    ("g" (cond ((> v -1) "G")))
    ("h" (cond ((> v 0) "no") ((= v 0) "E")))
    ("n" (set v -5) (cond ((> v -6) "n")))
    ("o" (cond ((| (= v 1) (& (= w 0) (= v 0))) "O")))))
  (state (init (m))))";
constexpr const char* kFusion = R"((map (v ("o") ("a" "A")) (w ("i" "I")))
  (state (init (v (shift fusion_possible))) (fusion_possible (w)) (shor_state (w "S"))))";
constexpr const char* kFusionWithoutShor = R"((map (v ("o") ("a" "A")) (w ("i" "I")))
  (state (init (v (shift fusion_possible))) (fusion_possible (w))))";

INSTANTIATE_TEST_SUITE_P(
    Runtime, Convert,
    ::testing::Values(
        Case{kLongest, "kh", "Y"}, Case{kLongest, "ka", "Xa"}, Case{kLongest, "khkk", "YXX"},
        Case{kLongest, "", ""}, Case{kLongest, "\u0995k", "\u0995X"},
        // Equal length: the earlier branch, then the earlier rule; longer beats earlier.
        Case{kFirstFound, "a", "3"}, Case{kFirstFound, "ab", "L"}, Case{kFirstFound, "b", "4"},
        // After the first match the state is s, which has no branches: the
        // second key falls back to init and matches there.
        Case{kFallback, "aa", "AA"}, Case{kFallback, "ab", "Ab"},
        // Without an init state nothing runs.
        Case{R"((map (m ("a" "A"))) (state (s (m))))", "abc", ""},
        Case{R"((map (m ("a" "A"))))", "abc", ""}, Case{"", "abc", ""},
        // Init entry text is output, also for no keys, and again at each fallback.
        Case{R"((state (init (t "<"))))", "", "<"}, Case{R"((state (init (t "<"))))", "ab", "<ab"},
        Case{R"((map (m ("a" "A"))) (state (init (t "<") (m (shift s))) (s)))", "aa", "<A<A"},
        // An init entry shifting to a state that never matches: 4n + 16 steps,
        // each falling back to init, and the key is never copied.
        Case{R"((state (init (t "." (shift s))) (s)))", "a", std::string(21, '.')},
        Case{R"((state (init (t "." (shift s))) (s)))", "ab", std::string(25, '.')},
        // Edits at the edges of the text.
        Case{kEdges, "a", ""}, Case{kEdges, "cca", "C"}, Case{kEdges, "ccb", "XCC"},
        Case{kEdges, "ccd", ""}, Case{kEdges, "cced", "CC"}, Case{kEdges, "ccefc", "CCC"},
        Case{kEdges, "u", ""}, Case{kEdges, "ccu", "C"}, Case{kEdges, "cceu", "CC"},
        Case{kEdges, "ccecu", "CC"}, Case{kEdges, "ceg", "CG"},
        // Keys copied through in init go in at the cursor.
        Case{kEdges, "xeyz", "yzx"},
        // Marks: set at the cursor, kept in step with inserts and deletes.
        Case{kMarks, "xmxxj", "XJXX"}, Case{kMarks, "mxj", "JX"}, Case{kMarks, "xmxxd", "X"},
        Case{kMarks, "xj", "JX"}, Case{kMarks, "xd", "X"}, Case{kMarks, "xxmxed", "X"},
        Case{kMarks, "xxxmzzj", "XJ"}, Case{kMarks, "xxmxexezj", "XXXJX"},
        Case{kMarks, "xxxmuuj", "XJ"},
        // Variables: set from another variable or a number; unset reads as 0.
        Case{kVars, "a", "Y"}, Case{kVars, "c", "Z"}, Case{kVars, "g", "G"}, Case{kVars, "h", "E"},
        Case{kVars, "n", "n"}, Case{kVars, "o", "O"},
        // A rule that inserts nothing and shifts to fusion_possible goes to
        // shor_state when there is one.
        Case{kFusion, "oi", "IS"}, Case{kFusion, "ai", "AI"}, Case{kFusionWithoutShor, "oi", "I"},
        // Entries that shift back and forth, or to themselves, stop at the
        // nesting bound with the text as it stands.
        Case{R"((state (init (t (shift s))) (s (t (shift init)))))", "abc", ""},
        Case{R"((state (init (t "i" (shift s))) (s (t "s" (shift init)))))", "a",
             [] {
               std::string s;
               for (std::size_t i = 0; i < kMaxEnterDepth / 2; ++i) s += "is";
               return s;
             }()},
        Case{R"((state (init (t (shift init)))))", "abc", ""},
        Case{R"((map (m ("a" "A" (shift s)))) (state (init (m)) (s (t "x" (shift s)))))", "ab",
             std::string("A").append(kMaxEnterDepth, 'x')}));

TEST(Convert, EntriesThatFanOutStop) {
  // Each state's entry enters the next state twice: 2^40 entries unbounded.
  std::string definition = "(state (init (t \"x\" (shift s0) (shift s0)))";
  for (int i = 0; i < 40; ++i) {
    const std::string state = std::to_string(i);
    const std::string next = std::to_string(i + 1);
    definition.append(" (s").append(state).append(" (t \"x\" (shift s").append(next);
    definition.append(") (shift s").append(next).append(")))");
  }
  definition += ")";
  const InputMethod im = InputMethod::parse(definition);
  const std::u32string out = im.convert(std::u32string_view(U"abc"));
  EXPECT_FALSE(out.empty());
  EXPECT_LE(out.size(), (4 * 3 + 16) * kEntersPerStep);
}

TEST(Convert, EntriesDeepInsideConditionsStayWithinTheStack) {
  // Each entry shifts from inside conditions nested as deep as the reader
  // keeps lists, and the states shift round in a ring: every bound at once.
  std::string definition = "(state";
  for (int i = 0; i < 8; ++i) {
    std::string body = "\"x\" (shift s" + std::to_string((i + 1) % 8) + ")";
    for (std::size_t level = 0; level + 4 < kMaxSxDepth / 2; ++level) {
      body = std::string("(cond ((= v 0) ").append(body).append("))");
    }
    definition.append(" (s").append(std::to_string(i)).append(" (t ").append(body).append(")");
    definition.append(" (m (shift s0)))");
  }
  definition.append(" (init (t (shift s0))))");
  const InputMethod im = InputMethod::parse(definition);
  const std::u32string out = im.convert(std::u32string_view(U"abc"));
  EXPECT_FALSE(out.empty());
  EXPECT_LE(out.size(), kMaxEnterDepth);
}

TEST(Convert, InsertLoopsAreBoundedBySteps) {
  // Every fallback re-enters init, whose entry inserts and shifts away.
  const InputMethod im = InputMethod::parse(R"((state (init (t "xyz" (shift s))) (s)))");
  const std::string keys(1000, 'a');
  EXPECT_EQ(im.convert(std::string_view(keys)).size(), 3 * (4 * keys.size() + 16 + 1));
}

TEST(Takes, AnyKeyCharacterOfAnyMap) {
  const InputMethod im = InputMethod::parse(
      R"((map (m ("kh" "X")) (unused ("a" "Y")) (empty)) (state (init (m) (absent))))");
  for (const char32_t c : std::u32string(U"kha")) EXPECT_TRUE(im.takes(c)) << char(c);
  for (const char32_t c : std::u32string(U"xYX \u0995")) EXPECT_FALSE(im.takes(c));
}

struct MarkCase {
  const char* edit;  // "insert" or "delete"
  std::size_t a, b;  // p, n or f, t
  std::size_t before, after;
};

TEST(RunState, ShiftMarks) {
  const MarkCase cases[] = {
      {"insert", 2, 3, 1, 1}, {"insert", 2, 3, 2, 2}, {"insert", 2, 3, 3, 6},
      {"delete", 2, 4, 1, 1}, {"delete", 2, 4, 2, 2}, {"delete", 2, 4, 3, 2},
      {"delete", 2, 4, 4, 2}, {"delete", 2, 4, 9, 7},
  };
  const InputMethod im;
  for (const MarkCase& c : cases) {
    khipro::Run run(im);
    run.marks["m"] = c.before;
    if (std::string_view(c.edit) == "insert") {
      run.shift_marks_insert(c.a, c.b);
    } else {
      run.shift_marks_delete(c.a, c.b);
    }
    EXPECT_EQ(run.marks["m"], c.after) << c.edit << " " << c.a << "," << c.b << " at " << c.before;
  }
}

TEST(RunState, EnterLeavesStateAndIgnoresUnknownStates) {
  const InputMethod im = InputMethod::parse(R"((state (s (t "e" (set v 2)))))");
  khipro::Run run(im);
  run.enter("s");
  run.enter("missing");
  EXPECT_EQ(run.buf, U"e");
  EXPECT_EQ(run.vars["v"], 2);
  EXPECT_EQ(run.state, "init");
  EXPECT_FALSE(run.halted());
}

// The index by first key must choose exactly the rule a plain walk over every
// branch and rule chooses.
TEST(BestRule, MatchesAPlainSearch) {
  std::mt19937 random(7);
  const auto pick = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const std::string alphabet = "abc";
  for (int round = 0; round < 40; ++round) {
    std::string definition = "(map";
    for (int m = 0; m < 4; ++m) {
      definition += " (m" + std::to_string(m);
      for (std::size_t r = 0, n = pick(12); r < n; ++r) {
        std::string keys;
        for (std::size_t k = 0, len = 1 + pick(3); k < len; ++k) keys += alphabet[pick(3)];
        definition += " (\"" + keys + "\" \"" + std::to_string(r) + "\")";
      }
      definition += ")";
    }
    definition += ") (state (init";
    for (int b = 0; b < 5; ++b) definition += " (m" + std::to_string(pick(5)) + ")";
    definition += "))";
    const InputMethod im = InputMethod::parse(definition);
    const State& init = im.states().at("init");
    for (int trial = 0; trial < 30; ++trial) {
      std::u32string rest;
      for (std::size_t k = 0, len = pick(5); k < len; ++k) rest += char32_t(alphabet[pick(3)]);
      const Rule* expected_rule = nullptr;
      const Branch* expected_branch = nullptr;
      for (const Branch& branch : init.branches) {
        const auto map = im.maps().find(branch.map);
        if (map == im.maps().end()) continue;
        for (const Rule& rule : map->second) {
          if (rule.keys.size() > rest.size() || rest.compare(0, rule.keys.size(), rule.keys) != 0)
            continue;
          if (expected_rule == nullptr || rule.keys.size() > expected_rule->keys.size()) {
            expected_rule = &rule;
            expected_branch = &branch;
          }
        }
      }
      const auto found = im.best_rule(init, rest);
      ASSERT_EQ(found.has_value(), expected_rule != nullptr) << definition;
      if (found) {
        EXPECT_EQ(found->rule, expected_rule) << definition;
        EXPECT_EQ(found->branch, expected_branch) << definition;
      }
    }
  }
}

}  // namespace
}  // namespace varnel::khipro
