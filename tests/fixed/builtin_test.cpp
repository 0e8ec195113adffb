/*
 * Checks the built-in layouts. Each id in builtin_layout_ids must load with 47 keys, each key
 * present with one-character levels, and must equal what Layout::from_json makes of that layout's
 * own document text. Ids are matched exactly, and the English and Bengali names are fixed. A table
 * of cells then looks up single keys at given Shift and AltGr levels through a parameterised test.
 * Where a cell holds no text, the lookup must find nothing rather than fall back to another level.
 */
#include "engine/fixed/builtin.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/utf8.hpp"

namespace varnel {
namespace {

TEST(BuiltinLayout, BothLoadWithEveryKey) {
  for (const std::string_view id : builtin_layout_ids) {
    const auto layout = builtin_layout(id);
    ASSERT_TRUE(layout.ok()) << id << ": " << layout.error();
    EXPECT_EQ(layout->id, id);
    // 47 keys, and every character of layout_key_characters must be among them.
    ASSERT_EQ(layout->keys.size(), 47u) << id;
    for (const char c : layout_key_characters) {
      const auto it = layout->keys.find(static_cast<char32_t>(c));
      ASSERT_NE(it, layout->keys.end()) << id << " " << c;
      // Every level text of the built-in layouts is one character.
      for (const auto* level :
           {&it->second.normal, &it->second.shift, &it->second.altgr, &it->second.shift_altgr}) {
        // Levels are optional; absent ones are skipped, and present ones must be one character by
        // utf8::length.
        if (*level) {
          EXPECT_EQ(utf8::length(**level), 1u) << id << " " << c << " " << **level;
        }
      }
    }
  }
}

TEST(BuiltinLayout, SameAsLoadingTheDocument) {
  for (const std::string_view id : builtin_layout_ids) {
    // builtin_layout_text gives the embedded document; dereferencing assumes every listed id has
    // one.
    const auto loaded = Layout::from_json(*builtin_layout_text(id));
    ASSERT_TRUE(loaded.ok());
    // The built-in layout must compare equal to loading its text, so the two paths cannot drift
    // apart.
    EXPECT_EQ(builtin_layout(id).value(), loaded.value()) << id;
  }
}

TEST(BuiltinLayout, Names) {
  const auto jatiya = builtin_layout("jatiya");
  const auto probhat = builtin_layout("probhat");
  ASSERT_TRUE(jatiya.ok() && probhat.ok());
  EXPECT_EQ(jatiya->name_en, "Jatiya");
  EXPECT_EQ(jatiya->name_bn, utf8::encode(U"\u099C\u09BE\u09A4\u09C0\u09AF\u09BC"));
  EXPECT_EQ(probhat->name_en, "Probhat");
  EXPECT_EQ(probhat->name_bn, utf8::encode(U"\u09AA\u09CD\u09B0\u09AD\u09BE\u09A4"));
}

TEST(BuiltinLayout, IdsAreExact) {
  // Ids are case-sensitive and not trimmed: "Jatiya" and a trailing space both find nothing.
  EXPECT_FALSE(builtin_layout_text("Jatiya"));
  EXPECT_FALSE(builtin_layout_text("jatiya "));
  EXPECT_FALSE(builtin_layout("phonetic").ok());
  EXPECT_TRUE(builtin_layout_text("probhat"));
}

// text is one code point, or empty when that key and level must have no text at all.
struct Cell {
  const char* layout;
  char32_t key;
  bool shift;
  bool altgr;
  std::optional<char32_t> text;
};

// Keys whose look is easy to get wrong: joiners, nukta forms, marks, and
// levels that must not fall back.
const Cell cells[] = {
    {"jatiya", U'`', false, false, 0x200C},   {"jatiya", U'`', true, false, 0x200D},
    {"jatiya", U'`', false, true, 0x200C},    {"jatiya", U'`', true, true, 0x200D},
    {"jatiya", U'w', true, false, 0x09DF},    {"jatiya", U'p', false, false, 0x09DC},
    {"jatiya", U'p', true, false, 0x09DD},    {"jatiya", U'g', false, true, 0x0965},
    {"jatiya", U'a', true, true, 0x09E0},     {"jatiya", U'6', true, true, 0x09CE},
    {"jatiya", U'\\', true, false, U'|'},     {"jatiya", U'\'', true, false, U'"'},
    {"jatiya", U'7', false, true, {}},        {"jatiya", U'g', true, true, {}},
    {"probhat", U'`', false, false, 0x200D},  {"probhat", U'`', true, false, U'~'},
    {"probhat", U'\\', false, false, 0x200C}, {"probhat", U'\\', true, false, 0x0965},
    {"probhat", U'.', false, true, 0x09BC},   {"probhat", U'z', false, false, 0x09DF},
    {"probhat", U'x', true, false, 0x09DD},   {"probhat", U'0', true, true, 0x09F9},
    {"probhat", U'7', true, true, 0x09FA},    {"probhat", U'7', false, true, {}},
    {"probhat", U'q', false, true, {}},
};

// Keys by code point: test names must not carry a backslash.
void PrintTo(const Cell& c, std::ostream* os) {
  *os << c.layout << " key " << static_cast<unsigned>(c.key) << (c.shift ? " shift" : "")
      << (c.altgr ? " altgr" : "");
}

class BuiltinCell : public testing::TestWithParam<Cell> {};

TEST_P(BuiltinCell, Lookup) {
  const Cell& cell = GetParam();
  const auto layout = builtin_layout(cell.layout);
  ASSERT_TRUE(layout.ok());
  // The expected code point is encoded to UTF-8 to match lookup's string result; an empty cell
  // expects nullopt.
  const std::optional<std::string> expected =
      cell.text ? std::optional(utf8::encode(*cell.text)) : std::nullopt;
  EXPECT_EQ(layout->lookup(cell.key, cell.shift, cell.altgr), expected);
}

// Names join the layout, the decimal code point and level suffixes. For example, jatiya '`' with
// Shift gives "jatiya_96_shift".
INSTANTIATE_TEST_SUITE_P(Layouts, BuiltinCell, testing::ValuesIn(cells), [](const auto& info) {
  const Cell& c = info.param;
  return std::string(c.layout) + "_" + std::to_string(static_cast<unsigned>(c.key)) +
         (c.shift ? "_shift" : "") + (c.altgr ? "_altgr" : "");
});

}  // namespace
}  // namespace varnel
