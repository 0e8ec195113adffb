// The addon's options as Fcitx5's configuration tool stores them, and the
// settings document each input method hands to the session.
#include "fcitx5/settings.hpp"

#include <fcitx-config/rawconfig.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

using varnel::fcitx5::Config;
using varnel::fcitx5::settings_document;

TEST(SettingsDocument, DefaultsAreTheEngineDefaultsWithLooseTyping) {
  const auto document = nlohmann::json::parse(settings_document(Config(), "phonetic"));
  EXPECT_EQ(document, nlohmann::json::parse(R"({
    "layout": "phonetic", "typing.suggestions": true, "typing.autocorrect": true,
    "typing.number_pick": false, "typing.learn": true, "typing.bangla_digits": false,
    "typing.dari": true, "typing.visarga": true, "typing.loose": true})"));
}

struct OptionCase {
  const char* option;  // the name in the addon's configuration file
  const char* value;
  const char* key;  // the settings document key
  nlohmann::json expected;
};

class EachOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(EachOption, ReachesItsDocumentKey) {
  const OptionCase& t = GetParam();
  Config config;
  fcitx::RawConfig raw;
  raw.setValueByPath(t.option, t.value);
  config.load(raw, true);
  const auto document = nlohmann::json::parse(settings_document(config, "jatiya"));
  EXPECT_EQ(document.at("layout"), "jatiya");
  ASSERT_TRUE(document.contains(t.key)) << t.key;
  EXPECT_EQ(document.at(t.key), t.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Options, EachOption,
    ::testing::Values(OptionCase{"Suggestions", "False", "typing.suggestions", false},
                      OptionCase{"Autocorrect", "False", "typing.autocorrect", false},
                      OptionCase{"NumberPick", "True", "typing.number_pick", true},
                      OptionCase{"Learn", "False", "typing.learn", false},
                      OptionCase{"PlainPreselection", "True", "typing.preselect", "plain"},
                      OptionCase{"BengaliDigits", "True", "typing.bangla_digits", true},
                      OptionCase{"Danda", "False", "typing.dari", false},
                      OptionCase{"Visarga", "False", "typing.visarga", false},
                      OptionCase{"LooseTyping", "False", "typing.loose", false}),
    [](const ::testing::TestParamInfo<OptionCase>& info) {
      return std::string(info.param.option);
    });

TEST(LayoutFor, OurInputMethodsAndTheRest) {
  EXPECT_EQ(varnel::fcitx5::layout_for("varnel-jatiya"), "jatiya");
  EXPECT_EQ(varnel::fcitx5::layout_for("varnel-probhat"), "probhat");
  EXPECT_EQ(varnel::fcitx5::layout_for("varnel-phonetic"), "phonetic");
  EXPECT_EQ(varnel::fcitx5::layout_for("keyboard-us"), "phonetic");
}

}  // namespace
