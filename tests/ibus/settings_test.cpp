// The IBus engine's switches as its settings file stores them, and the
// settings document each engine hands to the session.
#include "ibus/settings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.hpp"

namespace {

using varnel::ibus::Settings;

TEST(IBusSettingsDocument, DefaultsAreTheFcitx5AddonDefaults) {
  const auto document =
      nlohmann::json::parse(varnel::ibus::settings_document(Settings(), "phonetic"));
  EXPECT_EQ(document, nlohmann::json::parse(R"({
    "layout": "phonetic", "typing.suggestions": true, "typing.autocorrect": true,
    "typing.number_pick": false, "typing.learn": true, "typing.bangla_digits": false,
    "typing.dari": true, "typing.visarga": true, "typing.loose": true})"));
}

struct SwitchCase {
  const char* name;  // the switch and its key in the settings file
  bool on;
  const char* key;  // the settings document key
  nlohmann::json expected;
};

class EachSwitch : public ::testing::TestWithParam<SwitchCase> {};

// Through the file, as a switch flipped in the menu comes back after a
// restart, into the document.
TEST_P(EachSwitch, IsSavedAndReachesItsDocumentKey) {
  const SwitchCase& t = GetParam();
  varnel::testing::TempDir dir;
  const std::string path = (dir.path() / "folder" / "ibus.conf").string();
  Settings settings;
  settings.on.at(Settings::index_of(t.name)) = t.on;
  ASSERT_TRUE(varnel::ibus::save_settings(settings, path));
  const Settings loaded = varnel::ibus::load_settings(path);
  EXPECT_EQ(loaded.on, settings.on);
  const auto document = nlohmann::json::parse(varnel::ibus::settings_document(loaded, "jatiya"));
  EXPECT_EQ(document.at("layout"), "jatiya");
  ASSERT_TRUE(document.contains(t.key)) << t.key;
  EXPECT_EQ(document.at(t.key), t.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, EachSwitch,
    ::testing::Values(SwitchCase{"Suggestions", false, "typing.suggestions", false},
                      SwitchCase{"Autocorrect", false, "typing.autocorrect", false},
                      SwitchCase{"NumberPick", true, "typing.number_pick", true},
                      SwitchCase{"Learn", false, "typing.learn", false},
                      SwitchCase{"PlainPreselection", true, "typing.preselect", "plain"},
                      SwitchCase{"BengaliDigits", true, "typing.bangla_digits", true},
                      SwitchCase{"Danda", false, "typing.dari", false},
                      SwitchCase{"Visarga", false, "typing.visarga", false},
                      SwitchCase{"LooseTyping", false, "typing.loose", false}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST(IBusSettingsFile, MissingOrMalformedValuesKeepTheirDefaults) {
  varnel::testing::TempDir dir;
  EXPECT_EQ(varnel::ibus::load_settings(dir.file("missing.conf")).on, Settings().on);
  std::ofstream(dir.file("odd.conf")) << "[Settings]\nNumberPick=perhaps\nLearn=false\n";
  Settings expected;
  expected.on.at(Settings::index_of("Learn")) = false;
  EXPECT_EQ(varnel::ibus::load_settings(dir.file("odd.conf")).on, expected.on);
  std::ofstream(dir.file("junk.conf")) << "[Settings]\nLearn=false\nnot a key file\n";
  EXPECT_EQ(varnel::ibus::load_settings(dir.file("junk.conf")).on, Settings().on);
}

TEST(IBusLayoutFor, OurEnginesAndTheRest) {
  EXPECT_EQ(varnel::ibus::layout_for("varnel-jatiya"), "jatiya");
  EXPECT_EQ(varnel::ibus::layout_for("varnel-probhat"), "probhat");
  EXPECT_EQ(varnel::ibus::layout_for("varnel-phonetic"), "phonetic");
  EXPECT_EQ(varnel::ibus::layout_for("xkb:us::eng"), "phonetic");
}

}  // namespace
