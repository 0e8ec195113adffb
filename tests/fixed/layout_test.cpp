/*
 * Tests Layout::from_json and Layout::lookup. Most cases start from minimal(), apply one edit
 * through a function pointer, dump the JSON to text and parse it. Refused cases must fail with an
 * exact message, and accepted cases must load. Further tests check what a loaded layout keeps and
 * that a bad Bengali name is dropped, not refused. They also cover the inclusive byte limit
 * checked before parsing, that the later of two equal names wins, how reader errors are reported,
 * and that lookup picks one level without fallback.
 */
#include "engine/fixed/layout.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace varnel {
namespace {

using Json = nlohmann::json;

// The smallest valid document: required members only, one key.
Json minimal() {
  return {{"format", "varnel-layout"},         {"version", 1},    {"id", "test"},
          {"name", {{"en", "Test"}}},          {"kind", "fixed"}, {"license", "MIT"},
          {"keys", {{"a", {{"normal", "ক"}}}}}};
}

// Joins unit n times, giving empty for n of 0 or less. ক is three bytes in UTF-8, so repeat("ক",
// 8) is 8 characters but 24 bytes.
std::string repeat(std::string_view unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

// label names the generated test, edit changes the minimal document, message is the exact error
// expected.
struct Refused {
  const char* label;
  void (*edit)(Json&);
  const char* message;
};

const Refused refused[] = {
    // Member checks run before the format check; names go in byte order.
    {"wrong_case_member",
     [](Json& d) {
       // Even with format removed, the unknown member is what gets reported.
       d["Keys"] = Json::object();
       d.erase("format");
     },
     R"(unknown field "Keys")"},
    {"first_unknown_in_byte_order",
     [](Json& d) {
       // 'A' (0x41) sorts before 'z' (0x7A), so "Alpha" is reported although "zeta" was added
       // first.
       d["zeta"] = 1;
       d["Alpha"] = 1;
     },
     R"(unknown field "Alpha")"},
    {"format_missing", [](Json& d) { d.erase("format"); }, "not a Varnel layout, version 1"},
    {"format_other", [](Json& d) { d["format"] = "varnel-layouts"; },
     "not a Varnel layout, version 1"},
    {"version_fraction", [](Json& d) { d["version"] = 1.0; }, "not a Varnel layout, version 1"},
    {"version_string", [](Json& d) { d["version"] = "1"; }, "not a Varnel layout, version 1"},
    {"version_negative", [](Json& d) { d["version"] = -1; }, "not a Varnel layout, version 1"},
    {"version_two", [](Json& d) { d["version"] = 2; }, "not a Varnel layout, version 1"},
    {"version_missing", [](Json& d) { d.erase("version"); }, "not a Varnel layout, version 1"},
    {"id_missing", [](Json& d) { d.erase("id"); }, "id missing"},
    {"id_number", [](Json& d) { d["id"] = 7; }, "id missing"},
    {"id_empty", [](Json& d) { d["id"] = ""; },
     "id must be lower-case letters, digits and hyphens"},
    {"id_41_bytes", [](Json& d) { d["id"] = std::string(41, 'a'); },
     "id must be lower-case letters, digits and hyphens"},
    {"id_upper_case", [](Json& d) { d["id"] = "Test"; },
     "id must be lower-case letters, digits and hyphens"},
    {"id_underscore", [](Json& d) { d["id"] = "my_layout"; },
     "id must be lower-case letters, digits and hyphens"},
    {"id_before_licence",
     [](Json& d) {
       // Both id and licence are bad; only the id message comes back, so the id is checked first.
       d["id"] = "X";
       d["license"] = "GPL";
     },
     "id must be lower-case letters, digits and hyphens"},
    {"kind_missing", [](Json& d) { d.erase("kind"); }, R"(kind must be "fixed")"},
    {"kind_other", [](Json& d) { d["kind"] = "Fixed"; }, R"(kind must be "fixed")"},
    {"licence_missing", [](Json& d) { d.erase("license"); },
     "licence missing or not on the allowed list"},
    {"licence_lower_case", [](Json& d) { d["license"] = "mit"; },
     "licence missing or not on the allowed list"},
    {"licence_not_string", [](Json& d) { d["license"] = Json::array({"MIT"}); },
     "licence missing or not on the allowed list"},
    {"pre_base_vowels", [](Json& d) { d["preBaseVowels"] = true; },
     "layouts that type vowel signs before the consonant are not supported yet"},
    {"name_missing", [](Json& d) { d.erase("name"); }, "name missing"},
    {"name_string", [](Json& d) { d["name"] = "Test"; }, "name missing"},
    {"name_en_missing",
     [](Json& d) {
       d["name"] = {{"bn", "পরীক্ষা"}};
     },
     "name.en missing"},
    {"name_en_empty", [](Json& d) { d["name"]["en"] = ""; }, "name.en missing"},
    {"name_en_61", [](Json& d) { d["name"]["en"] = repeat("ক", 61); }, "name.en missing"},
    {"keys_missing", [](Json& d) { d.erase("keys"); }, "keys missing"},
    {"keys_array", [](Json& d) { d["keys"] = Json::array(); }, "keys missing"},
    {"key_upper_case", [](Json& d) { d["keys"]["A"] = Json::object(); }, R"(unknown key "A")"},
    {"key_two_characters", [](Json& d) { d["keys"]["ab"] = Json::object(); },
     R"(unknown key "ab")"},
    {"key_space", [](Json& d) { d["keys"][" "] = Json::object(); }, R"(unknown key " ")"},
    {"key_not_ascii", [](Json& d) { d["keys"]["ক"] = Json::object(); }, R"(unknown key "ক")"},
    {"key_not_object", [](Json& d) { d["keys"]["b"] = "খ"; }, R"(key "b" is not an object)"},
    {"keys_in_byte_order",
     [](Json& d) {
       // Neither is an object; "b" is reported although "z" was added first.
       d["keys"]["z"] = 1;
       d["keys"]["b"] = 1;
     },
     R"(key "b" is not an object)"},
    {"level_empty", [](Json& d) { d["keys"]["a"]["normal"] = ""; },
     R"(key "a" normal: 1 to 8 characters)"},
    {"level_nine", [](Json& d) { d["keys"]["a"]["shift"] = repeat("ক", 9); },
     R"(key "a" shift: 1 to 8 characters)"},
    {"level_tab", [](Json& d) { d["keys"]["a"]["altgr"] = "ক\t"; },
     R"(key "a" altgr: 1 to 8 characters)"},
    {"level_c1_control", [](Json& d) { d["keys"]["a"]["altgr"] = "\u0085"; },
     R"(key "a" altgr: 1 to 8 characters)"},
    {"level_delete", [](Json& d) { d["keys"]["a"]["altgr"] = "\x7f"; },
     R"(key "a" altgr: 1 to 8 characters)"},
    {"level_number", [](Json& d) { d["keys"]["a"]["shiftAltgr"] = 1; },
     R"(key "a" shiftAltgr: 1 to 8 characters)"},
    {"level_unknown", [](Json& d) { d["keys"]["a"]["Normal"] = "ক"; },
     R"(key "a": unknown level "Normal")"},
    {"level_value_before_name", [](Json& d) { d["keys"]["a"]["Normal"] = ""; },
     R"(key "a" Normal: 1 to 8 characters)"},
};

// Prints only the label, so gtest output stays short.
void PrintTo(const Refused& c, std::ostream* os) { *os << c.label; }

class RefusedDocument : public testing::TestWithParam<Refused> {};

TEST_P(RefusedDocument, FailsWithItsMessage) {
  Json doc = minimal();
  GetParam().edit(doc);
  // Dumping to text makes the test go through the same parser as a file.
  const auto result = Layout::from_json(doc.dump());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), GetParam().message);
}

// Test names come from the labels, which must be unique and valid gtest names.
INSTANTIATE_TEST_SUITE_P(Layout, RefusedDocument, testing::ValuesIn(refused),
                         [](const auto& info) { return std::string(info.param.label); });

struct Accepted {
  const char* label;
  void (*edit)(Json&);
};

// Together with the refused table these pin the bounds. A 40-byte id (38 'a' plus "-9") loads
// where 41 fails, and 60 characters of name.en load where 61 fail. preBaseVowels is refused only
// when it is true.
const Accepted accepted[] = {
    {"minimal", [](Json&) {}},
    {"id_40_bytes", [](Json& d) { d["id"] = std::string(38, 'a') + "-9"; }},
    {"licence_owner_approved", [](Json& d) { d["license"] = "LicenseRef-owner-approved"; }},
    {"pre_base_vowels_false", [](Json& d) { d["preBaseVowels"] = false; }},
    {"pre_base_vowels_other", [](Json& d) { d["preBaseVowels"] = "yes"; }},
    {"free_members",
     [](Json& d) {
       // Free members may hold any JSON type, including null.
       d["author"] = Json::array();
       d["description"] = nullptr;
       d["layoutVersion"] = 3;
       d["source"] = Json::object();
       d["numpad"] = {{"0", "০"}};
     }},
    {"name_en_60", [](Json& d) { d["name"]["en"] = repeat("ক", 60); }},
    {"level_8", [](Json& d) { d["keys"]["a"]["normal"] = repeat("ক", 8); }},
    {"all_key_characters",
     [](Json& d) {
       // Every allowed key character with an empty object loads; a key without levels is allowed.
       for (char c : layout_key_characters) d["keys"][std::string(1, c)] = Json::object();
     }},
};

void PrintTo(const Accepted& c, std::ostream* os) { *os << c.label; }

class AcceptedDocument : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedDocument, Loads) {
  Json doc = minimal();
  GetParam().edit(doc);
  const auto result = Layout::from_json(doc.dump());
  EXPECT_TRUE(result.ok()) << result.error();
}

INSTANTIATE_TEST_SUITE_P(Layout, AcceptedDocument, testing::ValuesIn(accepted),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LayoutFromJson, KeepsIdNamesAndLevels) {
  Json doc = minimal();
  doc["name"]["bn"] = "পরীক্ষা";
  doc["keys"]["b"] = {{"shift", "খ"}, {"altgr", "\u200c"}, {"shiftAltgr", "ক্ষ"}};
  doc["keys"]["c"] = Json::object();
  const auto layout = Layout::from_json(doc.dump());
  ASSERT_TRUE(layout.ok()) << layout.error();
  EXPECT_EQ(layout->id, "test");
  EXPECT_EQ(layout->name_en, "Test");
  EXPECT_EQ(layout->name_bn, "পরীক্ষা");
  ASSERT_EQ(layout->keys.size(), 3u);
  // Levels are ordered normal, shift, altgr, shiftAltgr; the JSON name shiftAltgr fills the
  // fourth.
  EXPECT_EQ(layout->keys.at(U'a'), (Levels{"ক", {}, {}, {}}));
  EXPECT_EQ(layout->keys.at(U'b'), (Levels{{}, "খ", "\u200c", "ক্ষ"}));
  // An empty key object gives a Levels with all four empty, and the key is still kept.
  EXPECT_EQ(layout->keys.at(U'c'), Levels{});
}

TEST(LayoutFromJson, DropsAnInvalidBengaliName) {
  // A Bengali name that is too long, empty or not a string makes name_bn empty. The layout still
  // loads; 60 characters are kept.
  for (const Json& bn : {Json(repeat("ক", 61)), Json(""), Json(5)}) {
    Json doc = minimal();
    doc["name"]["bn"] = bn;
    const auto layout = Layout::from_json(doc.dump());
    ASSERT_TRUE(layout.ok()) << bn.dump();
    EXPECT_EQ(layout->name_bn, std::nullopt) << bn.dump();
  }
  Json doc = minimal();
  doc["name"]["bn"] = repeat("ক", 60);
  EXPECT_EQ(Layout::from_json(doc.dump())->name_bn, repeat("ক", 60));
}

// The document text padded with spaces (still valid JSON) to `size` bytes.
std::string padded(std::size_t size) {
  // Spaces are appended to reach size. This assumes size is at least the dump's length, otherwise
  // resize would cut the JSON.
  std::string text = minimal().dump();
  text.resize(size, ' ');
  return text;
}

TEST(LayoutFromJson, SizeLimitIsInclusive) {
  // Exactly max_layout_bytes is accepted; one byte more is refused.
  EXPECT_TRUE(Layout::from_json(padded(max_layout_bytes)).ok());
  const auto too_large = Layout::from_json(padded(max_layout_bytes + 1));
  ASSERT_FALSE(too_large.ok());
  EXPECT_EQ(too_large.error(), "the layout file is too large");
  // Size is checked before parsing.
  EXPECT_EQ(Layout::from_json(std::string(max_layout_bytes + 1, '{')).error(),
            "the layout file is too large");
}

TEST(LayoutFromJson, LaterOfTwoEqualNamesCounts) {
  // "a" appears twice, and its first object repeats "normal". The later "a" replaces the whole
  // key, so only shift "z" survives (checked below).
  const std::string head =
      R"({"format": "varnel-layout", "version": 1, "name": {"en": "T"}, "kind": "fixed",
          "license": "MIT", "keys": {"a": {"normal": "x", "normal": "y"}, "a": {"shift": "z"}},)";
  const auto later_good = Layout::from_json(head + R"("id": "Bad", "id": "good"})");
  ASSERT_TRUE(later_good.ok()) << later_good.error();
  EXPECT_EQ(later_good->id, "good");
  EXPECT_EQ(later_good->keys.at(U'a'), (Levels{{}, "z", {}, {}}));
  // With the names swapped the later "Bad" wins, and the id is refused.
  EXPECT_EQ(Layout::from_json(head + R"("id": "good", "id": "Bad"})").error(),
            "id must be lower-case letters, digits and hyphens");
}

TEST(LayoutFromJson, DeepNestingWithinTheSizeLimit) {
  // Free members may hold any value, nested as deep as the size limit allows.
  std::string text = minimal().dump();
  // Drops the closing brace so another member can be appended.
  text.pop_back();
  // Each nesting level costs two bytes, '[' and ']'. The 20 bytes held back cover `, "author": `
  // (12 bytes) and the final '}', so the text stays within the limit.
  const std::size_t depth = (max_layout_bytes - text.size() - 20) / 2;
  text += ", \"author\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
  EXPECT_TRUE(Layout::from_json(text).ok());
  // Cutting the '}' and half the closing brackets leaves arrays unclosed but the size in range, so
  // the failure must come from the reader.
  text.resize(text.size() - depth / 2 - 1);  // unclosed
  EXPECT_TRUE(Layout::from_json(text).error().starts_with("not valid JSON: "));
}

TEST(LayoutFromJson, NotAnObject) {
  // Valid JSON that is not an object has its own message rather than a reader error.
  for (const char* text : {"[]", "\"varnel-layout\"", "1", "null"}) {
    EXPECT_EQ(Layout::from_json(text).error(), "the layout is not a JSON object") << text;
  }
}

TEST(LayoutFromJson, ReaderErrorsComeWithTheReadersDescription) {
  // The 1e400 document also has a wrong format. The reader's range error must be what comes back,
  // ahead of any format check.
  const char* broken[] = {
      "",                                        // nothing
      "{\"id\": }",                              // syntax
      "{} {}",                                   // trailing value
      "{\"id\": \"\xff\"}",                      // ill-formed UTF-8 in a string
      "{\"author\": 1e400, \"format\": \"x\"}",  // number out of range
  };
  for (const char* text : broken) {
    const auto result = Layout::from_json(text);
    ASSERT_FALSE(result.ok()) << text;
    EXPECT_TRUE(result.error().starts_with("not valid JSON: ")) << result.error();
    EXPECT_GT(result.error().size(), std::string_view("not valid JSON: ").size());
    // The message must carry the reader's description without nlohmann's exception tag.
    EXPECT_EQ(result.error().find("[json.exception"), std::string::npos) << result.error();
  }
}

TEST(LayoutLookup, ChoosesOneLevelWithoutFallback) {
  Json doc = minimal();
  doc["keys"]["a"] = {{"normal", "n"}, {"shift", "s"}, {"altgr", "g"}, {"shiftAltgr", "sg"}};
  doc["keys"]["b"] = {{"normal", "n"}};
  const auto layout = Layout::from_json(doc.dump());
  ASSERT_TRUE(layout.ok());
  EXPECT_EQ(layout->lookup(U'a', false, false), "n");
  EXPECT_EQ(layout->lookup(U'a', true, false), "s");
  EXPECT_EQ(layout->lookup(U'a', false, true), "g");
  EXPECT_EQ(layout->lookup(U'a', true, true), "sg");
  // "b" has only a normal level, so Shift or AltGr finds nothing instead of falling back to "n".
  EXPECT_EQ(layout->lookup(U'b', true, false), std::nullopt);
  EXPECT_EQ(layout->lookup(U'b', false, true), std::nullopt);
  EXPECT_EQ(layout->lookup(U'c', false, false), std::nullopt);
  // Keys match exactly: 'A' is not 'a', and an absent key gives nullopt.
  EXPECT_EQ(layout->lookup(U'A', false, false), std::nullopt);
}

}  // namespace
}  // namespace varnel
