// The IBus engine's switches as its settings file stores them, and what the
// log is told about a file it cannot use.
#include "ibus/settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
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
  // For each switch, a fresh folder and a default Settings with only that one switch flipped, so
  // the file read back must carry exactly that change; the path runs through a subfolder the test
  // never creates.
  for (const auto& s : kSwitches) {
    varnel::testing::TempDir dir;
    const std::string path = (dir.path() / "folder" / "ibus.conf").string();
    Settings settings;
    settings[s.id] = !settings[s.id];
    EXPECT_EQ(varnel::ibus::save_settings(settings, path), std::nullopt) << s.name;
    const auto loaded = varnel::ibus::load_settings(path);
    EXPECT_EQ(loaded.settings.on, settings.on) << s.name;
    // The streamed front() is only evaluated when the expectation fails, that is when problems is
    // non-empty, so it never reads an empty vector.
    EXPECT_TRUE(loaded.problems.empty()) << loaded.problems.front();
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    // The stored line pairs the switch's name with the words true or false: flipping Learn, which
    // is on by default, must write "Learn=false".
    EXPECT_NE(text.find(std::string(s.name) + "=" + (settings[s.id] ? "true" : "false")),
              std::string::npos)
        << text;
  }
}

// Each case gives a file's text, the Learn value expected after loading, and the start of the
// single problem line; every other switch must stay at its default, since expected starts from
// Settings().
struct FileCase {
  const char* name;
  const char* text;
  bool learn;           // the Learn switch read from it
  const char* problem;  // the start of the one line told, or "" for none
};

class SettingsFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(SettingsFiles, AreReadOrTheirProblemTold) {
  const FileCase& t = GetParam();
  varnel::testing::TempDir dir;
  const std::string path = dir.file("ibus.conf");
  std::ofstream(path) << t.text;
  const auto loaded = varnel::ibus::load_settings(path);
  Settings expected;
  expected[Switch::kLearn] = t.learn;
  EXPECT_EQ(loaded.settings.on, expected.on);
  if (*t.problem == '\0') {
    EXPECT_TRUE(loaded.problems.empty()) << loaded.problems.front();
  } else {
    ASSERT_EQ(loaded.problems.size(), 1u);
    // rfind with position 0 is a starts-with test: the line must begin with the case's prefix
    // followed at once by the file's path.
    EXPECT_EQ(loaded.problems[0].rfind(std::string(t.problem) + path, 0), 0u) << loaded.problems[0];
  }
}

// NotAKeyFile shows that a malformed file loses even the valid Learn=false before the bad line
// (Learn back to true), while NotABoolean keeps Learn=false and reports only the bad value.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFiles,
    ::testing::Values(FileCase{"Plain", "[Settings]\nLearn=false\n", false, ""},
                      FileCase{"ByteOrderMark", "\xEF\xBB\xBF[Settings]\nLearn=false\n", false, ""},
                      FileCase{"OtherKeysMissing", "[Settings]\n", true, ""},
                      FileCase{"Empty", "", true, ""},
                      FileCase{"NotAKeyFile", "[Settings]\nLearn=false\nnot a key file\n", true,
                               "cannot read the settings file "},
                      FileCase{"NotABoolean", "[Settings]\nNumberPick=perhaps\nLearn=false\n",
                               false, "the settings file "}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// A missing file gives the defaults and no problem line.
TEST(IBusSettingsFile, AMissingFileIsQuietAndAnUnreadableOneIsTold) {
  varnel::testing::TempDir dir;
  const auto missing = varnel::ibus::load_settings(dir.file("missing.conf"));
  EXPECT_EQ(missing.settings.on, Settings().on);
  EXPECT_TRUE(missing.problems.empty());
  // A folder where the file should be cannot be read, even by root.
  std::filesystem::create_directory(dir.file("folder.conf"));
  const auto unreadable = varnel::ibus::load_settings(dir.file("folder.conf"));
  EXPECT_EQ(unreadable.settings.on, Settings().on);
  ASSERT_EQ(unreadable.problems.size(), 1u);
  // The line names the path, then a reason in parentheses, then that the defaults hold.
  EXPECT_NE(unreadable.problems[0].find(dir.file("folder.conf") + " ("), std::string::npos);
  EXPECT_NE(unreadable.problems[0].find("): every switch keeps its default"), std::string::npos);
}

TEST(IBusSettingsFile, ASaveThatFailsSaysWhereAndWhy) {
  // An empty path gives the message that no configuration folder could be named.
  EXPECT_EQ(varnel::ibus::save_settings(Settings(), ""),
            "cannot save the settings: neither XDG_CONFIG_HOME nor HOME names a folder; the "
            "change lasts until the engine ends");
  varnel::testing::TempDir dir;
  // A regular file where a folder must be makes the save fail even for root, since nothing can be
  // created under it.
  std::ofstream(dir.file("file")) << "not a folder";
  const std::string path = dir.file("file") + "/ibus.conf";
  const auto problem = varnel::ibus::save_settings(Settings(), path);
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(problem->rfind("cannot save the settings to " + path + " (", 0), 0u) << *problem;
  EXPECT_NE(problem->find("): the change lasts until the engine ends"), std::string::npos);
}

}  // namespace
