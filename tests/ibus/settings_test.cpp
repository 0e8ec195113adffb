// The IBus engine's switches as its settings file stores them.
#include "ibus/settings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.hpp"

namespace {

using varnel::frontend::kSwitches;
using varnel::frontend::Switch;
using varnel::ibus::Settings;

// Through the file, as a switch flipped in the menu comes back after a
// restart.
TEST(IBusSettingsFile, EverySwitchIsSavedAndReadBack) {
  for (const auto& s : kSwitches) {
    varnel::testing::TempDir dir;
    const std::string path = (dir.path() / "folder" / "ibus.conf").string();
    Settings settings;
    settings[s.id] = !settings[s.id];
    ASSERT_TRUE(varnel::ibus::save_settings(settings, path)) << s.name;
    EXPECT_EQ(varnel::ibus::load_settings(path).on, settings.on) << s.name;
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find(std::string(s.name) + "=" + (settings[s.id] ? "true" : "false")),
              std::string::npos)
        << text;
  }
}

TEST(IBusSettingsFile, MissingOrMalformedValuesKeepTheirDefaults) {
  varnel::testing::TempDir dir;
  EXPECT_EQ(varnel::ibus::load_settings(dir.file("missing.conf")).on, Settings().on);
  std::ofstream(dir.file("odd.conf")) << "[Settings]\nNumberPick=perhaps\nLearn=false\n";
  Settings expected;
  expected[Switch::kLearn] = false;
  EXPECT_EQ(varnel::ibus::load_settings(dir.file("odd.conf")).on, expected.on);
  std::ofstream(dir.file("junk.conf")) << "[Settings]\nLearn=false\nnot a key file\n";
  EXPECT_EQ(varnel::ibus::load_settings(dir.file("junk.conf")).on, Settings().on);
}

}  // namespace
