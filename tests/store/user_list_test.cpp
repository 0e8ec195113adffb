/*
 * Tests the user-list rules and their storage. `List::parse` must accept only the exact lower-case
 * names. `check` trims keys and values and reports the first broken rule as a short error word.
 * `donatable` accepts short all-Bengali-letter words. The `Lists` fixture opens a fresh `UserData`
 * in a temporary folder for each test. Tests then reach past it with raw SQL through `sql` and
 * `sql_integer`, to set timestamps, fill tables up to their caps or read counters. Against those
 * states they check add, get, remove, clear, import, export, pair learning and learned words.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sqlite_helpers.hpp"
#include "store/user_data.hpp"
#include "store/user_list.hpp"

namespace varnel {
namespace {

using testing::sql;
using testing::TempDir;
using Words = std::vector<std::string>;

// Builds long keys and values for the length-limit cases by concatenation. A `times` of zero or
// less gives an empty string.
std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(ListParse, ExactNamesOnly) {
  EXPECT_EQ(List::parse("choices"), List::Choices);
  EXPECT_EQ(List::parse("words"), List::Words);
  EXPECT_EQ(List::parse("autocorrect"), List::Autocorrect);
  EXPECT_EQ(List::parse("shortcuts"), List::Shortcuts);
  // The refused names show that parse neither folds case nor trims. They also show that "learned"
  // and "pairs", though tables in the user file, are not parseable lists.
  for (const char* name : {"Choices", " choices", "choices ", "learned", "pairs", ""}) {
    EXPECT_EQ(List::parse(name), std::nullopt) << name;
  }
}

// One input to `check` with its expected outcome. `error` holds the expected error word; on
// success, `key_out` and `value_out` hold the trimmed pair that `check` must return.
struct CheckCase {
  List list;
  std::string key;
  std::string value;
  std::string error;  // empty: passes
  std::string key_out = {};
  std::string value_out = {};
};

class Check : public ::testing::TestWithParam<CheckCase> {};

// On a pass, `checked` dereferences to a key/value pair. The `ASSERT` ends the case before that
// dereference when `check` fails unexpectedly, and the error text is printed instead.
TEST_P(Check, AppliesTheRulesInOrder) {
  const CheckCase& c = GetParam();
  const auto checked = check(c.list, c.key, c.value);
  if (!c.error.empty()) {
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error(), c.error);
  } else {
    ASSERT_TRUE(checked.ok()) << checked.error();
    EXPECT_EQ(checked->first, c.key_out);
    EXPECT_EQ(checked->second, c.value_out);
  }
}

// Cases cover trimming of no-break and ideographic spaces, and refusal of any inner key whitespace
// (tab, em space, NEL). Keys may be up to 60 long and values up to 500. Values refuse tabs but
// keep newlines, and blank values fail for Autocorrect while Words takes an empty value. Shortcuts
// need a Latin key, Choices a Latin key and Bengali value, and Words a Bengali key. Keys starting
// with "#", a BOM, or "//" for Choices fail as "comment", while "a#" and Shortcuts' "//a" pass.
INSTANTIATE_TEST_SUITE_P(
    UserList, Check,
    ::testing::Values(
        CheckCase{List::Words, " আমি ", "x", "", "আমি", ""},
        CheckCase{List::Words, "\u00A0আমি\u3000", "", "", "আমি", ""},
        CheckCase{List::Autocorrect, "a b", "x", "key"},
        CheckCase{List::Autocorrect, "a\tb", "x", "key"},
        CheckCase{List::Autocorrect, "a\u2003b", "x", "key"},
        CheckCase{List::Autocorrect, "a\u0085b", "x", "key"},
        CheckCase{List::Autocorrect, repeat("a", 61), "x", "key"},
        CheckCase{List::Autocorrect, repeat("a", 60), "x", "", repeat("a", 60), "x"},
        CheckCase{List::Autocorrect, "", "x", "key"},
        CheckCase{List::Autocorrect, "   ", "x", "key"},
        CheckCase{List::Autocorrect, "ab", repeat("x", 501), "value"},
        CheckCase{List::Autocorrect, "ab", repeat("x", 500), "", "ab", repeat("x", 500)},
        CheckCase{List::Autocorrect, "ab", "x\ty", "value"},
        CheckCase{List::Autocorrect, "ab", "x\ny", "", "ab", "x\ny"},
        CheckCase{List::Autocorrect, "ab", "", "value"},
        CheckCase{List::Autocorrect, "ab", " \n ", "value"},
        CheckCase{List::Autocorrect, "আমি", "আমি", "", "আমি", "আমি"},
        CheckCase{List::Shortcuts, "আমি", "x", "latin"},
        CheckCase{List::Shortcuts, "bd", "Bangladesh", "", "bd", "Bangladesh"},
        CheckCase{List::Choices, "ami", "me", "bangla"},
        CheckCase{List::Choices, "ami", " আমি ", "", "ami", "আমি"},
        CheckCase{List::Choices, "আমি", "আমি", "latin"},
        CheckCase{List::Words, "ami", "", "bangla"},
        CheckCase{List::Words, "আমি", "a\tb", "value"},  // value rule before script rule
        CheckCase{List::Words, "\xE0\xA6", "", "key"},
        CheckCase{List::Shortcuts, "ab", "\xFF", "value"},
        // Keys the list text would read back as comments, or without their mark.
        CheckCase{List::Shortcuts, "#sig", "x", "comment"},
        CheckCase{List::Autocorrect, " #x", "y", "comment"},
        CheckCase{List::Autocorrect, "\uFEFFab", "y", "comment"},
        CheckCase{List::Choices, "//a", "আ", "comment"},
        CheckCase{List::Shortcuts, "//a", "x", "", "//a", "x"},
        CheckCase{List::Autocorrect, "a#", "y", "", "a#", "y"}));

// A word is donatable at 1 to 40 Bengali letters (41 fails), with ZWJ allowed inside. A digit, a
// Latin letter, any space (even a leading one), an empty string or ill-formed UTF-8 makes it fail.
TEST(Donatable, BengaliLettersOnly) {
  const std::pair<std::string, bool> cases[] = {
      {"ক", true},   {"কর\u200Dছি", true}, {repeat("ক", 40), true}, {repeat("ক", 41), false},
      {"ক১", false}, {"কa", false},        {"আমি তুমি", false},      {"", false},
      {" ক", false}, {"\xE0\xA6", false},
  };
  for (const auto& [word, ok] : cases) EXPECT_EQ(donatable(word), ok) << word;
}

// Members are built in declaration order, so `folder_` exists before `path_` is formed from it,
// and both exist before the constructor body opens the file. `user_` is an optional so that
// `UserData` can be emplaced from `open`'s result afterwards.
class Lists : public ::testing::Test {
 protected:
  Lists() {
    auto opened = UserData::open(path_);
    EXPECT_TRUE(opened.ok()) << opened.error();
    user_.emplace(std::move(opened).value());
  }
  UserData& user() { return *user_; }
  TempDir folder_;
  std::string path_ = folder_.file("user.sqlite");
  std::optional<UserData> user_;
};

TEST_F(Lists, AddGetRemoveAll) {
  ASSERT_TRUE(user().add(List::Shortcuts, "bd", "Bangladesh").ok());
  ASSERT_TRUE(user().add(List::Shortcuts, "addr", "Dhaka\n1205").ok());
  // Setting `added` to 7 on both rows shows which row the next add rewrites: the replaced "bd"
  // must get a fresh time while "addr" keeps 7.
  sql(path_, "UPDATE shortcuts SET added = 7");
  // Taken before the replacing add, so the new time stored for "bd" can be no smaller than this.
  const std::int64_t before = now();
  // The key " bd " is trimmed to "bd" and so replaces the existing row; the count stays at 2.
  ASSERT_TRUE(user().add(List::Shortcuts, " bd ", "BD").ok());  // replaces, new time
  EXPECT_EQ(user().get(List::Shortcuts, "bd"), "BD");
  EXPECT_EQ(user().get(List::Shortcuts, " bd"), std::nullopt);  // get does not trim
  EXPECT_EQ(user().count(List::Shortcuts), 2);
  // `all` returns entries ordered by key, so "addr" comes before "bd".
  const auto entries = user().all(List::Shortcuts);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "addr");
  EXPECT_EQ(entries[0].value, "Dhaka\n1205");
  EXPECT_EQ(entries[0].added, 7);
  EXPECT_EQ(entries[1].key, "bd");
  EXPECT_GE(entries[1].added, before);
  EXPECT_EQ(user().count(List::Words), 0);  // lists are separate tables

  EXPECT_FALSE(user().remove(List::Shortcuts, "nothing"));
  EXPECT_TRUE(user().remove(List::Shortcuts, "bd"));
  EXPECT_FALSE(user().remove(List::Shortcuts, "bd"));
  // The failed remove is falsy and also carries the `NotFound` code.
  EXPECT_EQ(user().remove(List::Shortcuts, "bd").code(), ErrorCode::NotFound);
  ASSERT_TRUE(user().clear(List::Shortcuts).ok());
  EXPECT_EQ(user().count(List::Shortcuts), 0);
}

// One add plus 49,999 raw rows makes exactly 50,000, the cap at which a new Autocorrect key is
// refused as `Full`.
TEST_F(Lists, FullListTakesOnlyKeysItHolds) {
  ASSERT_TRUE(user().add(List::Autocorrect, "teh", "the").ok());
  // The recursive CTE generates i = 1..49999 and inserts keys k1..k49999, each with value 'v' and
  // an added time of 0.
  sql(path_,
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 49999) "
      "INSERT INTO autocorrect SELECT 'k' || i, 'v', 0 FROM n;");
  const auto added = user().add(List::Autocorrect, "new", "x");
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.code(), ErrorCode::Full);
  EXPECT_EQ(added.error(), "full: the list already holds 50,000 entries");
  // Replacing an entry is not growth.
  ASSERT_TRUE(user().add(List::Autocorrect, "teh", "thé").ok());
  EXPECT_EQ(user().get(List::Autocorrect, "teh"), "thé");
  // "a" and "c" are new keys and are rejected as full. "k7" already exists, so its replacement
  // counts as added. `reasons` tallies rejections by error word.
  const auto counts = user().import_list(List::Autocorrect, "a\tb\nk7\tseven\nc\td\n");
  ASSERT_TRUE(counts.ok()) << counts.error();
  EXPECT_EQ(counts->added, 1u);
  EXPECT_EQ(counts->rejected, 2u);
  EXPECT_EQ(counts->reasons, (std::map<std::string, std::size_t>{{"full", 2}}));
  EXPECT_EQ(user().get(List::Autocorrect, "k7"), "seven");
  EXPECT_EQ(user().count(List::Autocorrect), 50000);
  EXPECT_EQ(user().add(List::Words, "আমি", "").ok(), true);  // other lists have room
}

// An empty list still exports its header line. The Autocorrect header also mentions the tab
// separator. Entries come out sorted by key, and the newline inside "Dhaka\n1205" is written as a
// space, so each entry stays on one line.
TEST_F(Lists, ExportWritesHeaderAndOneLinePerEntry) {
  EXPECT_EQ(user().export_list(List::Words)->text, "# Varnel words \u00B7 one entry per line\n");
  ASSERT_TRUE(user().add(List::Autocorrect, "addr", "Dhaka\n1205").ok());
  ASSERT_TRUE(user().add(List::Autocorrect, "ab", "x").ok());
  EXPECT_EQ(user().export_list(List::Autocorrect)->text,
            "# Varnel autocorrect \u00B7 one entry per line, a tab between the two parts\n"
            "ab\tx\naddr\tDhaka 1205\n");
  ASSERT_TRUE(user().add(List::Words, "আমি", "").ok());
  EXPECT_EQ(user().export_list(List::Words)->text,
            "# Varnel words \u00B7 one entry per line\nআমি\n");
}

// `name` becomes the test-name suffix through the lambda below, so it must contain only letters,
// digits or underscores. `entries` is the whole list after import, in `all`'s key order.
struct ImportCase {
  const char* name;
  List list;
  std::string text;
  std::size_t added;
  std::size_t rejected;
  std::vector<std::pair<std::string, std::string>> entries;
};

class Import : public Lists, public ::testing::WithParamInterface<ImportCase> {};

// Reading back the whole list makes any extra row written by the import fail the comparison.
TEST_P(Import, FollowsTheLineRules) {
  const ImportCase& c = GetParam();
  const auto counts = user().import_list(c.list, c.text);
  ASSERT_TRUE(counts.ok()) << counts.error();
  EXPECT_EQ(counts->added, c.added);
  EXPECT_EQ(counts->rejected, c.rejected);
  std::vector<std::pair<std::string, std::string>> entries;
  for (const Entry& e : user().all(c.list)) entries.emplace_back(e.key, e.value);
  EXPECT_EQ(entries, c.entries);
}

// A BOM, the header line, blank lines and space-only lines are skipped and not counted. Choices
// lines split at the space, with CRLF stripped and "//" lines read as comments. Other lists split
// at the first tab, so "// note" is an entry there and is rejected. "one\ttwo" becomes a value
// with a tab and is refused. A line with no tab gets an empty value, and a last line with no
// newline is still read. A repeated key counts as added twice and the last value wins.
INSTANTIATE_TEST_SUITE_P(
    UserList, Import,
    ::testing::Values(
        ImportCase{"WordsWithBomHeaderAndBlanks",
                   List::Words,
                   "\xEF\xBB\xBF# Varnel words \u00B7 one entry per line\nআমি\n\n   \n",
                   1,
                   0,
                   {{"আমি", ""}}},
        ImportCase{
            "ChoicesSplitAtSpace", List::Choices, "ami আমি\r\n// note\n", 1, 0, {{"ami", "আমি"}}},
        ImportCase{"SlashesAreAKeyElsewhere", List::Shortcuts, "// note\n", 0, 1, {}},
        ImportCase{"SecondTabStaysInValue", List::Shortcuts, "k\tone\ttwo\n", 0, 1, {}},
        // An indented "#" is not a comment line, but a key that export would
        // write as one.
        ImportCase{"IndentedHashKeyIsRefused",
                   List::Autocorrect,
                   "  #x\ty\n#z\tw\nok\tfine\n",
                   1,
                   1,
                   {{"ok", "fine"}}},
        ImportCase{"NoTabMeansEmptyValue", List::Autocorrect, "teh\nab\tcd", 1, 1, {{"ab", "cd"}}},
        ImportCase{"RepeatedKeyReplaces", List::Autocorrect, "ab\tx\nab\ty\n", 2, 0, {{"ab", "y"}}},
        ImportCase{"IllFormedLineRejected",
                   List::Autocorrect,
                   "a\xFF\tb\nok\tfine\n",
                   1,
                   1,
                   {{"ok", "fine"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A word paired with itself is refused without writing a row. Repeating a pair raises its `uses`
// rather than adding a row.
TEST_F(Lists, PairsAndLearnedWords) {
  EXPECT_FALSE(user().learn_pair("আমি", "আমি"));
  EXPECT_EQ(testing::sql_integer(path_, "SELECT count(*) FROM pairs"), 0);
  EXPECT_TRUE(user().learn_pair("আমি", "ভাত"));
  EXPECT_TRUE(user().learn_pair("আমি", "ভাত"));
  EXPECT_TRUE(user().learn_pair("আমি", "যাব"));
  EXPECT_TRUE(user().learn_pair("আমি", "খাব"));
  EXPECT_EQ(testing::sql_integer(path_, "SELECT uses FROM pairs WHERE next = 'ভাত'"), 2);
  // যাব and খাব have equal uses: the more recent first.
  sql(path_,
      "UPDATE pairs SET last = 10 WHERE next = 'যাব'; UPDATE pairs SET last = 20 WHERE next = "
      "'খাব';");
  // `next_words` orders by `uses` descending, then by `last` descending, and returns at most the
  // requested number of words.
  EXPECT_EQ(user().next_words("আমি", 10), (Words{"ভাত", "খাব", "যাব"}));
  EXPECT_EQ(user().next_words("আমি", 1), (Words{"ভাত"}));
  EXPECT_TRUE(user().next_words("তুমি", 10).empty());

  for (const char* word : {"তুমি", "আমি", "আমি", "সে", "আমি", "তুমি"})
    ASSERT_TRUE(user().learn(word));
  // Each learned word appears once, however often it was learned.
  EXPECT_EQ(user().learned(), (Words{"আমি", "তুমি", "সে"}));
  // `forget_learned` also empties the pairs, as the empty `next_words` afterwards shows.
  ASSERT_TRUE(user().forget_learned().ok());
  EXPECT_TRUE(user().learned().empty());
  EXPECT_TRUE(user().next_words("আমি", 10).empty());
}

// The pairs table holds at most 200,000 rows. Here it is filled with 'p' followed by n1..n200000,
// each with uses 1 and last 0.
TEST_F(Lists, PairsAreCappedAt200000) {
  sql(path_,
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
      "INSERT INTO pairs SELECT 'p', 'n' || i, 1, 0 FROM n;");
  // At the cap a new pair is refused, yet an existing pair still has its uses raised. Deleting one
  // row makes room again.
  EXPECT_FALSE(user().learn_pair("p", "new"));
  // A pair already recorded still counts its uses.
  EXPECT_TRUE(user().learn_pair("p", "n1"));
  EXPECT_EQ(testing::sql_integer(path_, "SELECT uses FROM pairs WHERE next = 'n1'"), 2);
  sql(path_, "DELETE FROM pairs WHERE next = 'n2'");
  EXPECT_TRUE(user().learn_pair("p", "new"));
}

}  // namespace
}  // namespace varnel
