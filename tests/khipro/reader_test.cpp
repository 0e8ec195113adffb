// Reading definitions: the character-level reader, the maps and states built
// from it, and the action and condition forms.
#include <gtest/gtest.h>

#include <string>

#include "engine/khipro/input_method.hpp"
#include "engine/khipro/sx.hpp"
#include "tests/khipro/describe.hpp"

namespace varnel::khipro {
namespace {

using testing::describe;

// One input text and the description it should produce, shared by the ReadSx, Parse, ReadAct and
// ReadCond suites.
struct Case {
  const char* input;
  const char* expected;
};

// Prints the input so a failing parameter shows which text it came from.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.input; }

class ReadSx : public ::testing::TestWithParam<Case> {};

// read_sx returns the top-level items, and describe joins them with spaces for comparison.
TEST_P(ReadSx, Reads) { EXPECT_EQ(describe(read_sx(GetParam().input)), GetParam().expected); }

// The cases pin down the reader. "?d" reads as the one-character string "d", while "?ab" gives "a"
// followed by the symbol b, and a lone "?" before a space or ")" stays a symbol. A ";" comment
// runs to the end of the line. An unclosed string runs to the end of the text. A quote or
// semicolon inside an atom starts nothing, so "a"b;c" stays one symbol.
INSTANTIATE_TEST_SUITE_P(
    Reader, ReadSx,
    ::testing::Values(Case{"", ""}, Case{"(a \"b c\" ?d)", "(a \"b c\" \"d\")"},
                      Case{"; note\n(a ; (b)\n c) ;tail", "(a c)"},
                      // Unicode White_Space separates; a zero-width space is not White_Space.
                      Case{"(a\u00A0b\u2003c\u2028d\u0085e)", "(a b c d e)"},
                      Case{"(a\u200Bb)", "(a\u200Bb)"},
                      // Backslash takes the next character literally: no escape sequences.
                      Case{"(\"a\\\"b\" \"x\\n\" \"\\\\\")", "(\"a\"b\" \"xn\" \"\\\")"},
                      Case{"\"open ( to the end", "\"open ( to the end\""},
                      Case{"(?\\) ?( ?\\ ? ?)", "(\")\" \"(\" \" \" ? ?)"},
                      Case{"(?ab)", "(\"a\" b)"}, Case{"?", "?"}, Case{"(a\"b;c d)", "(a\"b;c d)"},
                      Case{"(a)(b)", "(a) (b)"},
                      // An unmatched ")" discards the outermost list; the next "(" opens a
                      // new outermost list, which its own ")" discards again.
                      Case{"(a) ) (b) c", ""}, Case{"(a) ) ((b) c", "(b) c"},
                      // Lists still open at the end are discarded with their contents.
                      Case{"(a) (b (c", "(a)"}, Case{")))", ""}, Case{"((((", ""}));

// The middle item nests 5000 lists deep. It must still come back as one item, with its neighbours
// intact, but cut below kMaxSxDepth.
TEST(ReadSx, LeavesOutListsNestedTooDeep) {
  const std::string deep = std::string(5000, '(') + "x" + std::string(5000, ')');
  const auto items = read_sx("(keep) " + deep + " (also)");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(describe(items.front()), "(keep)");
  EXPECT_EQ(describe(items.back()), "(also)");
  // Counts levels by following the first child while it is a non-empty list.
  std::size_t depth = 0;
  for (const Sx* x = &items[1]; x->seq() != nullptr && !x->seq()->items.empty();
       x = &x->seq()->items.front()) {
    ++depth;
  }
  EXPECT_LT(depth, kMaxSxDepth);
}

class Parse : public ::testing::TestWithParam<Case> {};

// Builds the maps and states from the text and compares them with describe's sorted listing.
TEST_P(Parse, Builds) {
  EXPECT_EQ(describe(InputMethod::parse(GetParam().input)), GetParam().expected);
}

// A rule needs a non-empty string key, so the rules keyed k and "" are dropped. Actions that do
// not read, such as x, (bogus 1) and (delete @+), are skipped while the valid ones are kept.
// Unknown or malformed top-level forms add nothing, and the stray ")" leaves nothing of either
// map. State entries that are not lists, like x, or whose head is a string, like ("q"), are
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Reader, Parse,
    ::testing::Values(
        Case{"(map (m (\"ka\" \"X\") (k \"Y\") (\"\" \"Z\")))", "map m\n  \"ka\" Insert(X)\n"},
        Case{"(state (init (t (set v 1)) (m (shift s2)) (x)))",
             "state init\n  t: Set(v,1)\n  m: Shift(s2)\n  x:\n"},
        // Maps add up in order, across forms and entries of the same name.
        Case{"(map (m (\"a\" \"1\"))) (map (m (\"b\" \"2\")) (n) (m (\"c\" \"3\")))",
             "map m\n  \"a\" Insert(1)\n  \"b\" Insert(2)\n  \"c\" Insert(3)\nmap n\n"},
        // A later state replaces the earlier one; a later t replaces an earlier t.
        Case{"(state (s (t \"1\") (m))) (state (s (n) (t \"2\") (t \"3\") x (\"q\")))",
             "state s\n  t: Insert(3)\n  n:\n"},
        Case{"(map (m (\"a\" (delete @+) x \"y\" (bogus 1) ?z)))",
             "map m\n  \"a\" Insert(y) Insert(z)\n"},
        Case{"(foo (m (\"a\" \"b\"))) map (map) (state) ((map (m (\"a\"))))", ""},
        Case{"(map (m (\"a\" \"b\"))) ) (map (n (\"c\" \"d\")))", ""},
        Case{"  ; a definition\n(map\n  (m   (\"ab\"\t\"X\")  ; rule\n  )\n)\n",
             "map m\n  \"ab\" Insert(X)\n"},
        Case{"(map (\u09AE (\"\u0995\u09BE\" \"\u0996\")))",
             "map \u09AE\n  \"\u0995\u09BE\" Insert(\u0996)\n"}));

class ReadAct : public ::testing::TestWithParam<Case> {};

// act yields an empty optional for forms it refuses, and these print as "rejected".
TEST_P(ReadAct, Reads) {
  const auto items = read_sx(GetParam().input);
  ASSERT_EQ(items.size(), 1u);
  const auto a = act(items.front());
  EXPECT_EQ(a ? describe(*a) : "rejected", GetParam().expected);
}

// The cases show how each action form is read. "@<" becomes a move of -1073741824, and
// "@-2147483648" a delete of 2147483648. Delete takes only a negative relative count, so "@+" and
// "@0" are refused. An "@" form that is not a number, like "@x", is read as a mark name. Extra
// arguments are ignored. Inside cond, a malformed branch is dropped, while an unreadable condition
// becomes Always.
INSTANTIATE_TEST_SUITE_P(
    Reader, ReadAct,
    ::testing::Values(
        Case{"\"a\\\"b\"", "Insert(a\"b)"}, Case{"?a", "Insert(a)"},
        Case{"(insert ?a)", "Insert(a)"}, Case{"(insert abc extra)", "Insert(abc)"},
        Case{"(delete @-)", "Delete(1)"}, Case{"(delete @-3)", "Delete(3)"},
        Case{"(delete @-2147483648)", "Delete(2147483648)"}, Case{"(delete @+)", "rejected"},
        Case{"(delete @0)", "rejected"}, Case{"(delete here)", "DeleteTo(here)"},
        Case{"(move @<)", "Move(-1073741824)"}, Case{"(move @>)", "MoveEnd"},
        Case{"(move @+3)", "Move(3)"}, Case{"(move @-)", "Move(-1)"},
        Case{"(move here)", "MoveTo(here)"}, Case{"(move @x)", "MoveTo(@x)"},
        Case{"(mark m)", "Mark(m)"}, Case{"(shift s)", "Shift(s)"}, Case{"(undo 1 2)", "Undo"},
        Case{"(set v 1)", "Set(v,1)"}, Case{"(set v w)", "Set(v,w)"},
        Case{"(cond ((< v 1) \"A\"))", "Cases[Always: Insert(A)]"},
        Case{"(cond ((= v 1) \"A\" (shift s)) x () ((> v 2)))",
             "Cases[Eq(v,1): Insert(A) Shift(s) | Gt(v,2):]"},
        Case{"(cond)", "Cases[]"},
        Case{"(cond ((& (= a 1) (= b 2)) (cond (x \"y\"))))",
             "Cases[And(Eq(a,1),Eq(b,2)): Cases[Always: Insert(y)]]"},
        // Missing or list arguments, unknown keywords, bare atoms.
        Case{"(delete)", "rejected"}, Case{"(move (x))", "rejected"}, Case{"(set v)", "rejected"},
        Case{"(set v (1))", "rejected"}, Case{"(shift)", "rejected"}, Case{"x", "rejected"},
        Case{"()", "rejected"}, Case{"(\"insert\" a)", "rejected"}, Case{"(inserts a)", "rejected"},
        Case{"(t a)", "rejected"}));

class ReadCond : public ::testing::TestWithParam<Case> {};

TEST_P(ReadCond, Reads) {
  const auto items = read_sx(GetParam().input);
  ASSERT_EQ(items.size(), 1u);
  // cond always produces some Cond, so there is no rejected case here.
  EXPECT_EQ(describe(cond(items.front())), GetParam().expected);
}

// Anything unrecognised reads as Always, including "<", a string value and a wrong operand count.
// A non-number or overflowing value reads as 0. An "&" with one operand is Always, and one with
// three folds to the left.
INSTANTIATE_TEST_SUITE_P(
    Reader, ReadCond,
    ::testing::Values(Case{"(= v x)", "Eq(v,0)"}, Case{"(> v -1)", "Gt(v,-1)"},
                      Case{"(= v 99999999999)", "Eq(v,0)"}, Case{"(= v \"1\")", "Always"},
                      Case{"(= v 1 2)", "Always"}, Case{"(= v)", "Always"},
                      Case{"(< v 1)", "Always"}, Case{"(== v 1)", "Always"}, Case{"x", "Always"},
                      Case{"(& (= a 1))", "Always"},
                      Case{"(& (= a 1) (= b 2) (> c 3))", "And(And(Eq(a,1),Eq(b,2)),Gt(c,3))"},
                      Case{"(| (= a 1) (& (= b 2) (= c 3)))", "Or(Eq(a,1),And(Eq(b,2),Eq(c,3)))"},
                      Case{"(| x (< y 2))", "Or(Always,Always)"}));

// Expected results of num on the text and of rel on "@" followed by the text.
struct NumCase {
  const char* text;
  std::optional<std::int32_t> num;
  std::optional<std::int32_t> rel;  // of "@" + text
};

// num accepts an optional sign and ASCII digits within int32, with leading zeros allowed. rel
// additionally reads a bare sign as +1 or -1.
TEST(Numbers, NumAndRel) {
  const NumCase cases[] = {
      {"0", 0, 0},
      {"+3", 3, 3},
      {"-3", -3, -3},
      {"00012", 12, 12},
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", INT32_MIN, INT32_MIN},
      {"2147483648", std::nullopt, std::nullopt},
      {"-2147483649", std::nullopt, std::nullopt},
      {"99999999999999999999", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"-", std::nullopt, -1},
      {"+", std::nullopt, 1},
      {"1a", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"\u09E7", std::nullopt, std::nullopt},  // Bengali digit one
      {">", std::nullopt, std::nullopt},
  };
  for (const NumCase& c : cases) {
    EXPECT_EQ(num(c.text), c.num) << c.text;
    EXPECT_EQ(rel(std::string("@") + c.text), c.rel) << c.text;
  }
  // Without exactly one leading "@", rel refuses the text.
  EXPECT_EQ(rel("-1"), std::nullopt);
  EXPECT_EQ(rel("@@1"), std::nullopt);
}

// Folding 100000 operands to the left makes an And chain 100000 deep. Parsing and converting it
// must still finish. Every operand holds because v is unset, so the first branch inserts "T".
TEST(Parse, LongConditionChainsAreSafe) {
  std::string chain = "(&";
  for (int i = 0; i < 100000; ++i) chain += " (= v 0)";
  chain += ")";
  const InputMethod im = InputMethod::parse("(map (m (\"a\" (cond (" + chain +
                                            " \"T\") (x \"F\"))))) (state (init (m)))");
  EXPECT_EQ(im.convert(std::string_view("a")), "T");
}

}  // namespace
}  // namespace varnel::khipro
