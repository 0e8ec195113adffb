// The addon inside a real Fcitx5 instance: Fcitx5's test front end creates
// an input context, our input methods are switched on, keys go in through
// the input context, and the tests read what the application would get (the
// committed strings) and what the user would see (preedit and candidates).
#include <fcitx-utils/capabilityflags.h>
#include <fcitx-utils/eventdispatcher.h>
#include <fcitx-utils/key.h>
#include <fcitx-utils/testing.h>
#include <fcitx/addonmanager.h>
#include <fcitx/candidatelist.h>
#include <fcitx/event.h>
#include <fcitx/inputcontext.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/inputmethodgroup.h>
#include <fcitx/inputmethodmanager.h>
#include <fcitx/inputpanel.h>
#include <fcitx/instance.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/fixture_dictionary.hpp"
#include "testfrontend_public.h"

namespace {

using fcitx::CapabilityFlag;
using fcitx::CapabilityFlags;
using fcitx::Key;

// What a key did: whether the input method consumed it.
enum class Passed { kNo, kYes };

// One focused input context of the test front end, inside a running instance.
class Client {
 public:
  Client(fcitx::Instance& instance, const std::string& input_method) : instance_(instance) {
    frontend_ = instance.addonManager().addon("testfrontend");
    uuid_ = frontend_->call<fcitx::ITestFrontend::createInputContext>("varnel-test");
    ic_ = instance.inputContextManager().findByUUID(uuid_);
    ic_->setCapabilityFlags(CapabilityFlags{CapabilityFlag::Preedit});
    ic_->focusIn();
    // Every string the application receives, in order.
    watcher_ =
        instance.watchEvent(fcitx::EventType::InputContextCommitString,
                            fcitx::EventWatcherPhase::PreInputMethod, [this](fcitx::Event& event) {
                              auto& commit = static_cast<fcitx::CommitStringEvent&>(event);
                              if (commit.inputContext() == ic_) commits_.push_back(commit.text());
                            });
    switch_to(input_method);
  }
  ~Client() { frontend_->call<fcitx::ITestFrontend::destroyInputContext>(uuid_); }

  fcitx::InputContext& ic() { return *ic_; }
  fcitx::Instance& instance() { return instance_; }

  void switch_to(const std::string& input_method) {
    instance_.setCurrentInputMethod(ic_, input_method, true);
  }

  // Presses and releases a key; the release must never be consumed.
  bool press(const Key& key) {
    fcitx::KeyEvent down(ic_, key, false);
    const bool consumed = ic_->keyEvent(down);
    fcitx::KeyEvent up(ic_, key, true);
    EXPECT_FALSE(ic_->keyEvent(up)) << "release of " << key.toString();
    return consumed;
  }
  bool press(const std::string& name) { return press(Key(name)); }

  // Types each character of `text` as its own key; all must be consumed.
  void type(const std::string& text) {
    for (char c : text) {
      EXPECT_TRUE(press(Key(Key::keySymFromUnicode(static_cast<unsigned char>(c))))) << "key " << c;
    }
  }

  // The next string the application must receive; the test front end checks
  // the order and aborts on anything unexpected or missing.
  void expect_commit(const std::string& text) {
    frontend_->call<fcitx::ITestFrontend::pushCommitExpectation>(text);
    expected_.push_back(text);
  }

  const std::vector<std::string>& commits() const { return commits_; }
  const std::vector<std::string>& expected() const { return expected_; }

  std::string preedit() { return ic_->inputPanel().clientPreedit().toString(); }
  std::string panel_preedit() { return ic_->inputPanel().preedit().toString(); }

  std::vector<std::string> rows() {
    std::vector<std::string> texts;
    if (auto list = ic_->inputPanel().candidateList()) {
      for (int i = 0; i < list->size(); ++i) texts.push_back(list->candidate(i).text().toString());
    }
    return texts;
  }
  int cursor() {
    auto list = ic_->inputPanel().candidateList();
    return list ? list->cursorIndex() : -1;
  }

 private:
  fcitx::Instance& instance_;
  fcitx::AddonInstance* frontend_ = nullptr;
  fcitx::ICUUID uuid_{};
  fcitx::InputContext* ic_ = nullptr;
  std::unique_ptr<fcitx::HandlerTableEntry<fcitx::EventHandler>> watcher_;
  std::vector<std::string> commits_;
  std::vector<std::string> expected_;
};

// Words of the small dictionary the tests type against.
const std::vector<std::string> kWords = {"আমি", "আমার", "আমরা", "আমাদের", "আম", "তুমি"};

class Fcitx5Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Our module and confs from the build folder; Fcitx5 adds its own addon
    // folder and its testing data (testfrontend, testim, testui).
    fcitx::setupTestingEnvironment(VARNEL_FCITX5_DIR, {"."}, {"."});
  }

  void SetUp() override {
    varnel::testing::write_dictionary(dir_.file("words.sqlite"), {.words = kWords});
    // Fcitx5 needs a home; user data goes to the test's own folder.
    ::setenv("HOME", dir_.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir_.path() / "data").c_str(), 1);
    use_dictionary(true);
  }

  void use_dictionary(bool on) {
    ::setenv("VARNEL_DICTIONARY", on ? dir_.file("words.sqlite").c_str() : "/nonexistent", 1);
  }

  // Starts an instance, runs `scenario` in its event loop with a client on
  // `input_method`, and stops. A scenario that does not run to its end
  // fails the test.
  void run(const std::string& input_method, const std::function<void(Client&)>& scenario,
           const fcitx::RawConfig* config = nullptr) {
    char arg0[] = "varnel_fcitx5_tests";
    char arg1[] = "--disable=all";
    char arg2[] = "--enable=testim,testfrontend,testui,varnel";
    char* argv[] = {arg0, arg1, arg2};
    fcitx::Instance instance(3, argv);
    instance.addonManager().registerDefaultLoader(nullptr);
    fcitx::EventDispatcher dispatcher;
    dispatcher.attach(&instance.eventLoop());
    bool finished = false;
    dispatcher.schedule([&] {
      run_in(instance, input_method, scenario, config, finished);
      instance.exit();
    });
    instance.exec();
    EXPECT_TRUE(finished) << "the scenario did not run to its end";
  }

 private:
  static void run_in(fcitx::Instance& instance, const std::string& input_method,
                     const std::function<void(Client&)>& scenario, const fcitx::RawConfig* config,
                     bool& finished) {
    auto* varnel = instance.addonManager().addon("varnel", true);
    ASSERT_NE(varnel, nullptr) << "the addon did not load";
    if (config != nullptr) varnel->setConfig(*config);
    fcitx::InputMethodGroup group = instance.inputMethodManager().currentGroup();
    group.inputMethodList().clear();
    for (const char* im : {"keyboard-us", "varnel-phonetic", "varnel-jatiya", "varnel-probhat"}) {
      group.inputMethodList().emplace_back(im);
    }
    group.setDefaultInputMethod("");
    instance.inputMethodManager().setGroup(group);

    Client client(instance, input_method);
    ASSERT_EQ(instance.inputMethod(&client.ic()), input_method);
    scenario(client);
    EXPECT_EQ(client.commits(), client.expected());
    finished = !::testing::Test::HasFatalFailure();
  }

 protected:
  varnel::testing::TempDir dir_;
};

TEST_F(Fcitx5Test, PhoneticWordThenSpaceCommitsTheSelectedRowAndSpace) {
  run("varnel-phonetic", [](Client& c) {
    c.type("ami");
    EXPECT_EQ(c.preedit(), "আমি");
    EXPECT_FALSE(c.rows().empty());
    c.expect_commit("আমি ");
    EXPECT_TRUE(c.press("space"));
    EXPECT_EQ(c.preedit(), "");
    EXPECT_TRUE(c.rows().empty());
  });
}

}  // namespace
