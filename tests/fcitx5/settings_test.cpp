// The addon's options as Fcitx5's configuration tool stores them, and the
// adapter's settings they become.
#include "fcitx5/settings.hpp"

#include <fcitx-config/rawconfig.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using varnel::fcitx5::Config;
using varnel::fcitx5::settings_of;
using varnel::frontend::kSwitches;
using varnel::frontend::Settings;

TEST(Fcitx5Options, DefaultsAreTheAdapterDefaults) {
  EXPECT_EQ(settings_of(Config()).on, Settings().on);
}

// Each switch under its own name with its own label; flipped in the stored
// configuration, it flips that switch alone.
TEST(Fcitx5Options, EachSwitchIsAnOptionOfItsOwn) {
  for (const auto& s : kSwitches) {
    Config config;
    fcitx::RawConfig description;
    config.dumpDescription(description);
    const auto option = description.get("Config/" + std::string(s.name));
    ASSERT_NE(option, nullptr) << s.name;
    EXPECT_EQ(option->valueByPath("Description") ? *option->valueByPath("Description") : "",
              s.label);
    fcitx::RawConfig raw;
    raw.setValueByPath(s.name, s.fallback ? "False" : "True");
    config.load(raw, true);
    Settings expected;
    expected[s.id] = !s.fallback;
    EXPECT_EQ(settings_of(config).on, expected.on) << s.name;
  }
}

}  // namespace
