// The input-method process: connection name, server, the shared window, the
// controller class named by the bundle, the dictionary resource.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "harness.hpp"
#include "mac/platform/plist.hpp"
#include "mac/varnel_input_controller.hpp"

namespace varnel::mac::testing {
namespace {

// The same source Info.plist that the default Bundle constructor writes into each bundle.
std::string source_info_plist() {
  return Bundle::read(std::string(VARNEL_SOURCE_DIR) + "/mac/Info.plist");
}

// The source Info.plist with its connection-name entry replaced by `entry`.
std::string info_plist_with_connection(const std::string& entry) {
  // Cuts from the key through the first "</string>" after it and puts `entry` there, so the key's
  // value must be a string; an empty `entry` removes the entry outright. When either search fails
  // (find from npos also gives npos) the text is returned unchanged after the expectations report
  // it.
  std::string text = source_info_plist();
  const std::size_t key = text.find("<key>InputMethodConnectionName</key>");
  const std::string end = "</string>";
  const std::size_t value_end = text.find(end, key);
  EXPECT_NE(key, std::string::npos);
  EXPECT_NE(value_end, std::string::npos);
  if (key == std::string::npos || value_end == std::string::npos) return text;
  return text.replace(key, value_end + end.size() - key, entry);
}

struct Started {
  std::string connection_name;
  std::optional<std::string> bundle_identifier;
  std::string marked;  // after typing "k"
};

// Connects one client, types "k" and reads the server's connection name and bundle identifier from
// inside the run loop; `client` outlives run(), so its marked text can be read afterwards.
Started start(const Bundle& bundle) {
  Started out;
  RecordingClient client;
  Script()
      .connect(&client)
      .type(&client, "k")
      .inspect([&out](platform::NSApplication& app) {
        out.connection_name = app.server()->connection_name();
        out.bundle_identifier = app.server()->bundle_identifier();
      })
      .run(bundle);
  out.marked = client.marked;
  return out;
}

TEST(StartUp, TakesTheConnectionNameFromTheBundle) {
  const Bundle bundle(
      info_plist_with_connection(
          "<key>InputMethodConnectionName</key><string>org.example.Other_Connection</string>"),
      Bundle::kWithoutDictionary);
  // The replaced name reaches the server, the bundle identifier still comes from the untouched
  // CFBundleIdentifier entry, and "k" marking ক shows the controller runs.
  const Started s = start(bundle);
  EXPECT_EQ(s.connection_name, "org.example.Other_Connection");
  EXPECT_EQ(s.bundle_identifier, "org.varnel.inputmethod.Varnel");
  EXPECT_EQ(s.marked, "ক");
}

struct Fallback {
  const char* name;
  const char* entry;
};

class ConnectionName : public ::testing::TestWithParam<Fallback> {};

// Removing the entry, or giving it an integer, array or boolean value, all leave the server on
// kDefaultConnectionName.
TEST_P(ConnectionName, FallsBackToTheBuiltInName) {
  const Bundle bundle(info_plist_with_connection(GetParam().entry), Bundle::kWithoutDictionary);
  const Started s = start(bundle);
  EXPECT_EQ(s.connection_name, kDefaultConnectionName);
  EXPECT_EQ(s.marked, "ক");  // the input method works all the same
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ConnectionName,
    ::testing::Values(
        Fallback{"Missing", ""},
        Fallback{"Integer", "<key>InputMethodConnectionName</key><integer>7</integer>"},
        Fallback{"Array", "<key>InputMethodConnectionName</key><array><string>a</string></array>"},
        Fallback{"Boolean", "<key>InputMethodConnectionName</key><true/>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, WithoutAnInfoPlistUsesTheBuiltInNameAndNoIdentifier) {
  const Bundle bundle(Bundle::kWithoutDictionary);
  // Without Info.plist there is no bundle identifier and no controller class, so "k" goes to the
  // application as a key and nothing is marked.
  std::filesystem::remove(bundle.path() / "Contents" / "Info.plist");
  const Started s = start(bundle);
  EXPECT_EQ(s.connection_name, kDefaultConnectionName);
  EXPECT_EQ(s.bundle_identifier, std::nullopt);
  EXPECT_EQ(s.marked, "");  // and no controller class: keys reach the application
}

TEST(BundleInfo, InfoPlistNamesTheControllerAndTheBuiltInConnection) {
  const Result<platform::InfoDictionary> info =
      platform::read_info_plist(std::string(VARNEL_SOURCE_DIR) + "/mac/Info.plist");
  ASSERT_TRUE(info.ok()) << info.error();
  // Gives an empty string when the key is absent or its value is not a string, so such an entry
  // fails the comparisons below instead of throwing from std::get.
  const auto string = [&info](const char* key) {
    const auto found = info->find(key);
    return found != info->end() && std::holds_alternative<std::string>(found->second)
               ? std::get<std::string>(found->second)
               : std::string();
  };
  EXPECT_EQ(string("InputMethodConnectionName"), kDefaultConnectionName);
  EXPECT_EQ(string("InputMethodServerControllerClass"), VarnelInputController::className);
  EXPECT_EQ(string("CFBundleIdentifier"), "org.varnel.inputmethod.Varnel");
  EXPECT_TRUE(kDefaultConnectionName.ends_with("_Connection"));
}

TEST(StartUp, CreatesOneCandidateWindowForTheWholeProcess) {
  const Bundle bundle;
  RecordingClient first;
  RecordingClient second;
  std::size_t windows = 0;
  Window window;
  // Both clients type into one process; a single panel must exist, and its one row "আমি" comes
  // from the second client's "ami", not the five rows of the first client's "kol".
  Script()
      .connect(&first)
      .connect(&second)
      .type(&first, "kol")
      .type(&second, "ami")
      .inspect([&windows](platform::NSApplication& app) { windows = app.panels().size(); })
      .look(window)
      .run(bundle);
  EXPECT_EQ(windows, 1u);
  EXPECT_EQ(window.panel_type, platform::kIMKSingleColumnScrollingCandidatePanel);
  // The window shows the rows of whichever controller called last.
  EXPECT_EQ(window.rows, (std::vector<std::string>{"আমি"}));
}

TEST(StartUp, LooksTheDictionaryUpOncePerProcess) {
  const Bundle bundle(Bundle::kWithoutDictionary);
  RecordingClient early;
  RecordingClient late;
  Window window;
  // The dictionary file is written only after the first controller exists. The late controller
  // still marks কল, but the window is never shown, so the late controller used the lookup made
  // when the first controller was created and did not look again.
  Script()
      .connect(&early)
      .inspect([&bundle](platform::NSApplication&) {
        // The resource appears after the first controller was created.
        varnel::testing::write_dictionary(
            (bundle.path() / "Contents" / "Resources" / "words.sqlite").string(),
            {.words = {"কল"}});
      })
      .connect(&late)
      .type(&late, "kol")
      .look(window)
      .run(bundle);
  EXPECT_EQ(late.marked, "কল");
  EXPECT_EQ(window.times_shown, 0);
}

TEST(StartUp, ADictionaryThatCannotBeOpenedLeavesSessionsWithoutRows) {
  const Bundle bundle(Bundle::kWithoutDictionary);
  // A words.sqlite that is not a database: "kol " still commits কল and the space, and the window
  // is never shown.
  std::ofstream(bundle.path() / "Contents" / "Resources" / "words.sqlite") << "not a database";
  RecordingClient client;
  Window window;
  Script().connect(&client).type(&client, "kol ").look(window).run(bundle);
  EXPECT_EQ(client.document, "কল ");
  EXPECT_EQ(window.times_shown, 0);
}

}  // namespace
}  // namespace varnel::mac::testing
