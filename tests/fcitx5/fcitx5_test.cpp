// The addon inside a real Fcitx5 instance: Fcitx5's test front end creates
// an input context, our input methods are switched on, keys go in through
// the input context, and the tests read what the application would get (the
// committed strings) and what the user would see (preedit and candidates).
// The key table itself is the adapter's (tests/frontend); these tests check
// that Fcitx5's keys, modifiers, capabilities, configuration and candidate
// list reach it, and how its reactions are shown.
#include <fcitx-utils/capabilityflags.h>
#include <fcitx-utils/eventdispatcher.h>
#include <fcitx-utils/key.h>
#include <fcitx-utils/log.h>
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
#include <stdlib.h>

#include <algorithm>
#include <cctype>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/fixture_dictionary.hpp"
#include "support/learned_words.hpp"
#include "testfrontend_public.h"
#include "varnel.h"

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
    commit_watcher_ =
        instance.watchEvent(fcitx::EventType::InputContextCommitString,
                            fcitx::EventWatcherPhase::PreInputMethod, [this](fcitx::Event& event) {
                              auto& commit = static_cast<fcitx::CommitStringEvent&>(event);
                              if (commit.inputContext() != ic_) return;
                              commits_.push_back(commit.text());
                              log_.push_back("commit " + commit.text());
                            });
    preedit_watcher_ =
        instance.watchEvent(fcitx::EventType::InputContextUpdatePreedit,
                            fcitx::EventWatcherPhase::PreInputMethod, [this](fcitx::Event& event) {
                              auto& update = static_cast<fcitx::InputContextEvent&>(event);
                              if (update.inputContext() == ic_)
                                log_.push_back("preedit " + preedit());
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
  // Commits and preedit updates as the application saw them, in order.
  std::vector<std::string> take_log() { return std::exchange(log_, {}); }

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
  std::unique_ptr<fcitx::HandlerTableEntry<fcitx::EventHandler>> commit_watcher_;
  std::unique_ptr<fcitx::HandlerTableEntry<fcitx::EventHandler>> preedit_watcher_;
  std::vector<std::string> log_;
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
    fcitx::Log::setLogRule("default=3");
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

// The rows and selection the C interface gives for `roman` typed into a
// fresh session with `dictionary`: what the candidate window must show.
struct Reference {
  std::vector<std::string> rows;
  int selected = 0;
};
Reference reference(const std::string& dictionary, const std::string& roman) {
  VarnelSession* session = varnel_session_new();
  varnel_session_load_dictionary(session, dictionary.c_str());
  for (char c : roman) {
    varnel_session_key(session, static_cast<unsigned char>(c), nullptr, nullptr);
  }
  Reference r;
  for (int i = 0; i < varnel_session_row_count(session); ++i) {
    r.rows.emplace_back(varnel_session_row(session, i));
  }
  r.selected = varnel_session_selected(session);
  varnel_session_free(session);
  return r;
}

// The composition a session without a dictionary shows for `roman`.
std::string reference_preedit(const std::string& roman) {
  VarnelSession* session = varnel_session_new();
  const char* preedit = nullptr;
  for (char c : roman) {
    varnel_session_key(session, static_cast<unsigned char>(c), nullptr, &preedit);
  }
  std::string text = preedit == nullptr ? "" : preedit;
  varnel_session_free(session);
  return text;
}

using varnel::testing::learned_words;

fcitx::RawConfig config_with(const std::string& option, const std::string& value) {
  fcitx::RawConfig raw;
  raw.setValueByPath(option, value);
  return raw;
}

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

TEST_F(Fcitx5Test, TheCommitComesBeforeTheNextPreedit) {
  run("varnel-phonetic", [](Client& c) {
    c.type("ami");
    c.take_log();
    // The full stop gives a danda: the word is committed and the danda shown.
    c.expect_commit("আমি");
    EXPECT_TRUE(c.press("period"));
    EXPECT_EQ(c.take_log(), (std::vector<std::string>{"commit আমি", "preedit ।"}));
  });
}

TEST_F(Fcitx5Test, RowsAreTheSessionRowsWithTheSelectedOneUnderTheCursor) {
  const Reference expected = reference(dir_.file("words.sqlite"), "am");
  ASSERT_GT(expected.rows.size(), 1u);
  run("varnel-phonetic", [&](Client& c) {
    c.type("am");
    EXPECT_EQ(c.preedit(), "আম");
    EXPECT_EQ(c.rows(), expected.rows);
    EXPECT_EQ(c.cursor(), expected.selected);
    auto list = c.ic().inputPanel().candidateList();
    ASSERT_NE(list, nullptr);
    // Without number pick the digits are typed, so the rows carry no numbers.
    EXPECT_EQ(list->label(0).toString(), "");
  });
}

TEST_F(Fcitx5Test, UpAndDownMoveTheSelectionWhileRowsExist) {
  const Reference expected = reference(dir_.file("words.sqlite"), "am");
  const int n = static_cast<int>(expected.rows.size());
  ASSERT_GT(n, 1);
  run("varnel-phonetic", [&](Client& c) {
    c.type("am");
    EXPECT_TRUE(c.press("Down"));
    EXPECT_EQ(c.cursor(), (expected.selected + 1) % n);
    // The keypad's arrows move it too.
    EXPECT_TRUE(c.press("KP_Up"));
    EXPECT_EQ(c.cursor(), expected.selected);
    EXPECT_TRUE(c.press("KP_Down"));
    EXPECT_TRUE(c.press("Up"));
    EXPECT_TRUE(c.press("Up"));
    const int up = (expected.selected + n - 1) % n;
    EXPECT_EQ(c.cursor(), up);
    EXPECT_EQ(c.preedit(), expected.rows.at(up));  // what a space commits
    c.expect_commit(expected.rows.at(up) + " ");
    EXPECT_TRUE(c.press("space"));
  });
}

// Keys that end the word (committed as typed, not the selected row) and
// reach the application.
class EndsTheWord : public Fcitx5Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndsTheWord, CommitsTheWordAsTypedAndPassesTheKeyOn) {
  run("varnel-phonetic", [](Client& c) {
    c.type("am");
    c.expect_commit("আম");
    EXPECT_FALSE(c.press(GetParam()));
    EXPECT_EQ(c.preedit(), "");
    EXPECT_TRUE(c.rows().empty());
  });
}

INSTANTIATE_TEST_SUITE_P(Keys, EndsTheWord,
                         ::testing::Values("Control+c", "Alt+a", "Super+x", "Tab", "Home", "End",
                                           "Page_Up", "Page_Down", "Delete", "Left", "Right", "F5"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST_F(Fcitx5Test, ShiftKeepsTheWordAndShiftedLettersAreTyped) {
  use_dictionary(false);
  run("varnel-phonetic", [](Client& c) {
    c.type("a");
    // Shift down, T, Shift up: the modifier alone leaves the word alone.
    fcitx::KeyEvent shift_down(&c.ic(), Key("Shift_L"), false);
    EXPECT_FALSE(c.ic().keyEvent(shift_down));
    EXPECT_EQ(c.preedit(), "আ");
    EXPECT_TRUE(c.press("Shift+T"));
    fcitx::KeyEvent shift_up(&c.ic(), Key("Shift+Shift_L"), true);
    EXPECT_FALSE(c.ic().keyEvent(shift_up));
    // AltGr and Caps Lock on their own leave it alone too.
    for (const char* alone : {"ISO_Level3_Shift", "Caps_Lock"}) {
      fcitx::KeyEvent down(&c.ic(), Key(alone), false);
      EXPECT_FALSE(c.ic().keyEvent(down)) << alone;
    }
    EXPECT_EQ(c.preedit(), reference_preedit("aT"));
    EXPECT_NE(reference_preedit("aT"), reference_preedit("at"));
  });
}

TEST_F(Fcitx5Test, FocusOutCommitsTheWordOnce) {
  run("varnel-phonetic", [](Client& c) {
    c.type("ami");
    c.expect_commit("আমি");
    c.ic().focusOut();
    EXPECT_EQ(c.preedit(), "");
    EXPECT_TRUE(c.rows().empty());
    c.ic().focusIn();
    c.type("am");
    EXPECT_EQ(c.preedit(), "আম");
  });
}

TEST_F(Fcitx5Test, ResetCommitsTheWord) {
  run("varnel-phonetic", [](Client& c) {
    c.type("ami");
    c.expect_commit("আমি");
    c.ic().reset();
    EXPECT_EQ(c.preedit(), "");
  });
}

TEST_F(Fcitx5Test, SwitchingInputMethodCommitsTheWord) {
  run("varnel-phonetic", [](Client& c) {
    c.type("ami");
    c.expect_commit("আমি");
    c.switch_to("keyboard-us");
    EXPECT_EQ(c.instance().inputMethod(&c.ic()), "keyboard-us");
    EXPECT_EQ(c.preedit(), "");
    EXPECT_TRUE(c.rows().empty());
  });
}

TEST_F(Fcitx5Test, SwitchingBetweenOurInputMethodsChangesTheLayout) {
  run("varnel-phonetic", [](Client& c) {
    c.type("ami");
    c.expect_commit("আমি");
    c.switch_to("varnel-jatiya");
    c.type("j");
    EXPECT_EQ(c.preedit(), "ক");
    c.expect_commit("ক");
    c.switch_to("varnel-probhat");
    EXPECT_EQ(c.instance().inputMethod(&c.ic()), "varnel-probhat");
    c.type("j");
    EXPECT_EQ(c.preedit(), "জ");
  });
}

TEST_F(Fcitx5Test, NumberPickCommitsTheRowAndASpace) {
  const Reference expected = reference(dir_.file("words.sqlite"), "am");
  ASSERT_GT(expected.rows.size(), 1u);
  const fcitx::RawConfig config = config_with("NumberPick", "True");
  run(
      "varnel-phonetic",
      [&](Client& c) {
        c.type("am");
        auto list = c.ic().inputPanel().candidateList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->label(1).toString(), "2. ");
        c.expect_commit(expected.rows[1] + " ");
        EXPECT_TRUE(c.press("2"));
        EXPECT_EQ(c.preedit(), "");
      },
      &config);
}

TEST_F(Fcitx5Test, ChoosingARowInTheCandidateWindowCommitsIt) {
  const Reference expected = reference(dir_.file("words.sqlite"), "am");
  ASSERT_GT(expected.rows.size(), 2u);
  run("varnel-phonetic", [&](Client& c) {
    c.type("am");
    auto list = c.ic().inputPanel().candidateList();
    ASSERT_NE(list, nullptr);
    c.expect_commit(expected.rows[2] + " ");
    list->candidate(2).select(&c.ic());
    EXPECT_EQ(c.preedit(), "");
    EXPECT_TRUE(c.rows().empty());
  });
}

TEST_F(Fcitx5Test, ARowOfAListNoLongerShownChangesNothing) {
  const Reference am = reference(dir_.file("words.sqlite"), "am");
  const Reference a = reference(dir_.file("words.sqlite"), "a");
  ASSERT_GT(am.rows.size(), 1u);
  ASSERT_GT(a.rows.size(), 1u);
  ASSERT_NE(am.rows[1], a.rows[1]);
  run("varnel-phonetic", [](Client& c) {
    c.type("am");
    auto stale = c.ic().inputPanel().candidateList();
    ASSERT_NE(stale, nullptr);
    EXPECT_TRUE(c.press("Escape"));
    c.type("a");
    stale->candidate(1).select(&c.ic());
    EXPECT_EQ(c.preedit(), "আ");
    EXPECT_FALSE(c.rows().empty());
  });
}

TEST_F(Fcitx5Test, SettingsReachTheSession) {
  const fcitx::RawConfig config = config_with("BengaliDigits", "True");
  run(
      "varnel-phonetic",
      [](Client& c) {
        c.type("a5");
        EXPECT_EQ(c.preedit(), "আ৫");
      },
      &config);
}

// A change in the configuration tool reaches fields already open at their
// next key; the word being composed is committed, not lost.
TEST_F(Fcitx5Test, ChangedSettingsReachOpenFields) {
  run("varnel-phonetic", [](Client& c) {
    c.type("am");
    EXPECT_FALSE(c.rows().empty());
    c.instance().addonManager().addon("varnel")->setConfig(config_with("Suggestions", "False"));
    c.expect_commit("আম");
    c.type("i");
    EXPECT_EQ(c.preedit(), reference_preedit("i"));
    EXPECT_TRUE(c.rows().empty());
  });
}

TEST_F(Fcitx5Test, PrivateTypingFollowsTheFieldAcrossSettingsChanges) {
  run("varnel-phonetic", [](Client& c) {
    c.ic().setCapabilityFlags(CapabilityFlags{CapabilityFlag::Preedit, CapabilityFlag::Sensitive});
    c.type("am");
    EXPECT_TRUE(c.rows().empty());
    c.instance().addonManager().addon("varnel")->setConfig(config_with("NumberPick", "True"));
    c.expect_commit("আম");
    c.ic().setCapabilityFlags(CapabilityFlags{CapabilityFlag::Preedit});
    c.type("am");
    EXPECT_FALSE(c.rows().empty());
  });
}

TEST_F(Fcitx5Test, WithoutPreeditSupportTheCompositionIsShownInThePanel) {
  run("varnel-phonetic", [](Client& c) {
    c.ic().setCapabilityFlags(CapabilityFlags{});
    c.type("ami");
    EXPECT_EQ(c.preedit(), "");
    EXPECT_EQ(c.panel_preedit(), "আমি");
    c.expect_commit("আমি ");
    EXPECT_TRUE(c.press("space"));
  });
}

// Bad input: typing goes on, and the log says why once, however many
// fields open a session.
class Fcitx5BadInput : public Fcitx5Test {
 protected:
  void SetUp() override {
    Fcitx5Test::SetUp();
    fcitx::Log::setLogStream(log_);
  }
  void TearDown() override { fcitx::Log::setLogStream(std::cerr); }

  // Types a word in two fields, one after the other.
  void type_in_two_fields(bool expect_rows) {
    const auto type_a_word = [expect_rows](Client& c) {
      c.type("ami");
      EXPECT_EQ(c.preedit(), "আমি");
      EXPECT_EQ(c.rows().empty(), !expect_rows);
      c.expect_commit("আমি ");
      EXPECT_TRUE(c.press("space"));
      EXPECT_EQ(c.commits(), c.expected());
    };
    run("varnel-phonetic", [&type_a_word](Client& c) {
      type_a_word(c);
      Client other(c.instance(), "varnel-phonetic");
      type_a_word(other);
    });
  }
  int lines_with(const std::string& needle) {
    std::istringstream in(log_.str());
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
    return n;
  }

  std::ostringstream log_;
};

TEST_F(Fcitx5BadInput, AMissingDictionaryGivesNoRowsAndOneLogLine) {
  ::setenv("VARNEL_DICTIONARY", dir_.file("missing.sqlite").c_str(), 1);
  type_in_two_fields(false);
  EXPECT_EQ(lines_with("cannot open the dictionary"), 1) << log_.str();
  EXPECT_EQ(lines_with("missing.sqlite (no such file)"), 1) << log_.str();
}

TEST_F(Fcitx5BadInput, AnUnwritableUserStoreLearnsNothingAndSaysSoOnce) {
  // A file where the folder should be: unwritable even for root.
  std::ofstream(dir_.path() / "data") << "not a folder";
  type_in_two_fields(true);
  EXPECT_EQ(lines_with("cannot open the user store"), 1) << log_.str();
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "data" / "varnel" / "user.sqlite"));
}

TEST_F(Fcitx5Test, CommittedWordsAreLearned) {
  run("varnel-phonetic", [](Client& c) {
    c.type("ami");
    c.expect_commit("আমি ");
    EXPECT_TRUE(c.press("space"));
  });
  EXPECT_EQ(learned_words((dir_.path() / "data" / "varnel" / "user.sqlite").string()),
            std::vector<std::string>{"আমি"});
}

// Fcitx5 itself gives password fields the keyboard layout: a word being
// composed when the field becomes one is committed, never shown there.
TEST_F(Fcitx5Test, PasswordFieldsGetTheKeyboardLayout) {
  run("varnel-phonetic", [](Client& c) {
    c.type("ami");
    c.expect_commit("আমি");
    c.ic().setCapabilityFlags(CapabilityFlags{CapabilityFlag::Preedit, CapabilityFlag::Password});
    EXPECT_EQ(c.instance().inputMethod(&c.ic()), "keyboard-us");
    EXPECT_EQ(c.preedit(), "");
    EXPECT_FALSE(c.press("a"));
  });
  EXPECT_TRUE(learned_words((dir_.path() / "data" / "varnel" / "user.sqlite").string()).empty());
}

// Sensitive fields type privately: no rows, nothing learned.
TEST_F(Fcitx5Test, SensitiveFieldsShowNoRowsAndLearnNothing) {
  run("varnel-phonetic", [](Client& c) {
    c.ic().setCapabilityFlags(CapabilityFlags{CapabilityFlag::Preedit, CapabilityFlag::Sensitive});
    c.type("ami");
    EXPECT_EQ(c.preedit(), "আমি");
    EXPECT_TRUE(c.rows().empty());
    c.expect_commit("আমি ");
    EXPECT_TRUE(c.press("space"));
    // Back in an ordinary field, rows return.
    c.ic().setCapabilityFlags(CapabilityFlags{CapabilityFlag::Preedit});
    c.type("am");
    EXPECT_FALSE(c.rows().empty());
  });
  EXPECT_TRUE(learned_words((dir_.path() / "data" / "varnel" / "user.sqlite").string()).empty());
}

// Loose typing is on in the addon by default (the library's default is
// off): a loose spelling offers the word meant; the option turns it off.
TEST_F(Fcitx5Test, LooseTypingIsOnByDefaultAndAnOption) {
  varnel::testing::write_dictionary(
      dir_.file("loose.sqlite"), {.words = {"করম"}, .frequencies = {{"কর্ম", 8000}, {"করম", 50}}});
  ::setenv("VARNEL_DICTIONARY", dir_.file("loose.sqlite").c_str(), 1);
  run("varnel-phonetic", [](Client& c) {
    c.type("kormo");
    EXPECT_EQ(c.preedit(), "কর্ম");  // the selected row: what a space commits
    const auto rows = c.rows();
    ASSERT_GE(c.cursor(), 0);
    ASSERT_LT(c.cursor(), static_cast<int>(rows.size()));
    EXPECT_EQ(rows[c.cursor()], "কর্ম");
  });
  const fcitx::RawConfig off = config_with("LooseTyping", "False");
  run(
      "varnel-phonetic",
      [](Client& c) {
        c.type("kormo");
        const auto rows = c.rows();
        EXPECT_EQ(std::find(rows.begin(), rows.end(), "কর্ম"), rows.end());
      },
      &off);
}

}  // namespace
