// The settings schema every front end offers, the document it becomes, the
// layouts of our input methods and the adapter's text helpers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "varnel_frontend.hpp"

namespace varnel::frontend {
namespace {

TEST(SettingsDocument, DefaultsAreTheEngineDefaultsWithLooseTyping) {
  // The document must match this object exactly, so a key missing or added beyond the listed ones
  // fails the test.
  EXPECT_EQ(nlohmann::json::parse(settings_document(Settings(), "phonetic")),
            nlohmann::json::parse(R"({
    "layout": "phonetic", "typing.suggestions": true, "typing.autocorrect": true,
    "typing.number_pick": false, "typing.learn": true, "typing.bangla_digits": false,
    "typing.dari": true, "typing.visarga": true, "typing.loose": true})"));
}

struct SwitchCase {
  const char* name;         // the switch's name in settings files and menus
  const char* key;          // the settings document key
  nlohmann::json expected;  // its value with the switch flipped
};

class EachSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(EachSwitch, FlippedReachesItsDocumentKeyAlone) {
  const SwitchCase& t = GetParam();
  const std::optional<Switch> which = Settings::find(t.name);
  ASSERT_TRUE(which.has_value()) << t.name;
  Settings settings;
  // Inverts exactly one switch and leaves every other switch at its default.
  settings[*which] = !settings[*which];
  auto expected = nlohmann::json::parse(settings_document(Settings(), "jatiya"));
  // The expected document is the default one with only this key set, so a flip that moves any
  // other key fails.
  expected[t.key] = t.expected;
  EXPECT_EQ(nlohmann::json::parse(settings_document(settings, "jatiya")), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, EachSwitch,
    ::testing::Values(SwitchCase{"Suggestions", "typing.suggestions", false},
                      SwitchCase{"Autocorrect", "typing.autocorrect", false},
                      SwitchCase{"NumberPick", "typing.number_pick", true},
                      SwitchCase{"Learn", "typing.learn", false},
                      SwitchCase{"PlainPreselection", "typing.preselect", "plain"},
                      SwitchCase{"BengaliDigits", "typing.bangla_digits", true},
                      SwitchCase{"Danda", "typing.dari", false},
                      SwitchCase{"Visarga", "typing.visarga", false},
                      SwitchCase{"LooseTyping", "typing.loose", false}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST(SettingsDocument, TheLayoutIsAJsonString) {
  // A quote, a backslash and a newline must be escaped for the document to parse back to the same
  // layout.
  EXPECT_EQ(nlohmann::json::parse(settings_document(Settings(), "a\"b\\c\n")).at("layout"),
            "a\"b\\c\n");
}

TEST(Settings, FindKnowsEverySwitchByNameAndNothingElse) {
  // Each entry of kSwitches must be found by its own name and yield its own id.
  for (const SwitchInfo& s : kSwitches) EXPECT_EQ(Settings::find(s.name), s.id) << s.name;
  // Lookup is exact: a lowercase spelling and the empty name find nothing.
  EXPECT_EQ(Settings::find("suggestions"), std::nullopt);
  EXPECT_EQ(Settings::find(""), std::nullopt);
}

TEST(LayoutFor, OurInputMethodsAndTheRest) {
  EXPECT_EQ(layout_for("varnel-jatiya"), "jatiya");
  EXPECT_EQ(layout_for("varnel-probhat"), "probhat");
  EXPECT_EQ(layout_for("varnel-phonetic"), "phonetic");
  // Input methods other than ours, in both naming styles shown, fall back to the phonetic layout.
  EXPECT_EQ(layout_for("keyboard-us"), "phonetic");
  EXPECT_EQ(layout_for("xkb:us::eng"), "phonetic");
}

TEST(Text, FirstCharacter) {
  EXPECT_EQ(first_character("k"), U'k');
  // Only the first code point is decoded; the trailing x is ignored.
  EXPECT_EQ(first_character("\xe0\xa6\x95x"), U'\u0995');
  EXPECT_EQ(first_character("\xf0\x9f\x98\x80"), U'\U0001F600');
  for (const char* bad :
       {"", "\xff", "\xe0\xa6", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80"}) {
    // Empty, truncated or otherwise malformed input yields no character rather than a guess.
    EXPECT_EQ(first_character(bad), std::nullopt) << bad;
  }
}

TEST(Text, Utf16Length) {
  EXPECT_EQ(utf16_length(""), 0u);
  EXPECT_EQ(utf16_length("ami"), 3u);
  EXPECT_EQ(utf16_length("আমি"), 3u);                // nine bytes
  // 'a' counts one unit and a code point above U+FFFF counts two, so 1 + 2 = 3.
  EXPECT_EQ(utf16_length("a\xf0\x9f\x98\x80"), 3u);  // a surrogate pair
}

}  // namespace
}  // namespace varnel::frontend
