// The engine in a real ibus-daemon: the daemon starts our engine program
// from the build folder's component file, a client input context sends keys,
// and the tests read what the application would get (commits) and see
// (preedit, lookup table). The key table itself is the adapter's
// (tests/frontend); these tests check that IBus's keys, modifiers, field
// purposes, menu and panel reach it, and how its reactions are shown.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ibus/ibus_daemon.hpp"
#include "support/fixture_dictionary.hpp"
#include "support/learned_words.hpp"
#include "varnel.h"

namespace {

namespace fs = std::filesystem;
using varnel::testing::Client;
using varnel::testing::Daemon;
using varnel::testing::DaemonOptions;
using varnel::testing::TempDir;

constexpr guint kCapabilities = IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_LOOKUP_TABLE | IBUS_CAP_FOCUS;

// Words of the small dictionary the tests type against.
const std::vector<std::string> kWords = {"আমি", "আমার", "আমরা", "আমাদের", "আম", "তুমি"};

// The rows and selection the C interface gives for `roman` typed into a
// fresh session with `dictionary`: what the lookup table must show.
struct Reference {
  std::vector<std::string> rows;
  int selected = 0;
};
Reference reference(const std::string& dictionary, const std::string& roman) {
  VarnelSession* session = varnel_session_new();
  varnel_session_load_dictionary(session, dictionary.c_str());
  for (char c : roman) varnel_session_key(session, static_cast<unsigned char>(c), nullptr, nullptr);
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
  for (char c : roman)
    varnel_session_key(session, static_cast<unsigned char>(c), nullptr, &preedit);
  std::string text = preedit == nullptr ? "" : preedit;
  varnel_session_free(session);
  return text;
}

int count_lines_with(const std::string& text, const std::string& needle) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
  return n;
}

// A daemon of its own for each test (its own settings and user store). A
// daemon that cannot start fails the test: a test that cannot check
// anything must not pass.
class IBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<TempDir>();
    varnel::testing::write_dictionary(root_->file("words.sqlite"), {.words = kWords});
    daemon_ = std::make_unique<Daemon>(root_->path(),
                                       DaemonOptions{dictionary(), root_->path() / "data"});
    ASSERT_EQ(daemon_->error(), "");
  }
  void TearDown() override {
    daemon_.reset();
    root_.reset();
  }

  // A focused input context on `engine`, its settings back at their defaults.
  std::unique_ptr<Client> client(const std::string& engine = "varnel-phonetic",
                                 guint capabilities = kCapabilities) {
    auto c = std::make_unique<Client>(daemon_->connection(), capabilities);
    EXPECT_TRUE(c->ok());
    if (!c->ok()) return c;
    EXPECT_TRUE(c->use_engine(engine)) << "the engine did not start; the daemon's log:\n"
                                       << daemon_->log();
    c->settle();
    return c;
  }

  // Flips a switch in IBus's menu; the engine applies it at the next key.
  static void set(Client& c, const char* name, bool on) {
    ibus_input_context_property_activate(c.ic(), name,
                                         on ? PROP_STATE_CHECKED : PROP_STATE_UNCHECKED);
    c.settle();
  }

  fs::path store() const { return root_->path() / "data" / "varnel" / "user.sqlite"; }
  std::string dictionary() const { return root_->file("words.sqlite"); }

  std::unique_ptr<TempDir> root_;
  std::unique_ptr<Daemon> daemon_;
};

TEST_F(IBusTest, PhoneticWordThenSpaceCommitsTheSelectedRowAndSpace) {
  auto c = client();
  c->type("ami");
  EXPECT_EQ(c->preedit, "আমি");
  EXPECT_TRUE(c->preedit_underlined);
  EXPECT_FALSE(c->rows.empty());
  EXPECT_TRUE(c->press(IBUS_KEY_space));
  EXPECT_EQ(c->commits, std::vector<std::string>{"আমি "});
  EXPECT_EQ(c->preedit, "");
  EXPECT_TRUE(c->rows.empty());
}

TEST_F(IBusTest, TheCommitComesBeforeTheNextPreedit) {
  auto c = client();
  c->type("ami");
  c->log.clear();
  // The full stop gives a danda: the word is committed and the danda shown.
  EXPECT_TRUE(c->press(IBUS_KEY_period));
  EXPECT_EQ(c->log, (std::vector<std::string>{"commit আমি", "preedit ।"}));
}

TEST_F(IBusTest, RowsAreTheSessionRowsWithTheSelectedOneUnderTheCursor) {
  const Reference expected = reference(dictionary(), "am");
  ASSERT_GT(expected.rows.size(), 1u);
  auto c = client();
  c->type("am");
  EXPECT_EQ(c->preedit, "আম");
  EXPECT_EQ(c->rows, expected.rows);
  EXPECT_EQ(c->cursor, expected.selected);
  // Without number pick the digits are typed, so the rows carry no numbers.
  ASSERT_FALSE(c->labels.empty());
  EXPECT_EQ(c->labels[0], " ");
}

TEST_F(IBusTest, UpAndDownMoveTheSelectionWhileRowsExist) {
  const Reference expected = reference(dictionary(), "am");
  const int n = static_cast<int>(expected.rows.size());
  ASSERT_GT(n, 1);
  auto c = client();
  c->type("am");
  EXPECT_TRUE(c->press(IBUS_KEY_Down));
  EXPECT_EQ(c->cursor, (expected.selected + 1) % n);
  EXPECT_TRUE(c->press(IBUS_KEY_KP_Up));
  EXPECT_EQ(c->cursor, expected.selected);
  EXPECT_TRUE(c->press(IBUS_KEY_KP_Down));
  EXPECT_TRUE(c->press(IBUS_KEY_Up));
  EXPECT_TRUE(c->press(IBUS_KEY_Up));
  const int up = (expected.selected + n - 1) % n;
  EXPECT_EQ(c->cursor, up);
  EXPECT_EQ(c->preedit, expected.rows.at(up));  // what a space commits
  EXPECT_TRUE(c->press(IBUS_KEY_space));
  EXPECT_EQ(c->commits, std::vector<std::string>{expected.rows.at(up) + " "});
}

// Keys that end the word (committed as typed, not the selected row) and
// reach the application.
struct KeyCase {
  const char* name;
  guint keyval;
  guint modifiers;
};

class IBusEndsTheWord : public IBusTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(IBusEndsTheWord, CommitsTheWordAsTypedAndPassesTheKeyOn) {
  auto c = client();
  c->type("am");
  EXPECT_FALSE(c->press(GetParam().keyval, GetParam().modifiers));
  EXPECT_EQ(c->commits, std::vector<std::string>{"আম"});
  EXPECT_EQ(c->preedit, "");
  EXPECT_TRUE(c->rows.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, IBusEndsTheWord,
    ::testing::Values(KeyCase{"Control_c", IBUS_KEY_c, IBUS_CONTROL_MASK},
                      KeyCase{"Alt_a", IBUS_KEY_a, IBUS_MOD1_MASK},
                      KeyCase{"Super_x", IBUS_KEY_x, IBUS_SUPER_MASK | IBUS_MOD4_MASK},
                      KeyCase{"Tab", IBUS_KEY_Tab, 0}, KeyCase{"Home", IBUS_KEY_Home, 0},
                      KeyCase{"End", IBUS_KEY_End, 0}, KeyCase{"Page_Up", IBUS_KEY_Page_Up, 0},
                      KeyCase{"Page_Down", IBUS_KEY_Page_Down, 0},
                      KeyCase{"Delete", IBUS_KEY_Delete, 0}, KeyCase{"Left", IBUS_KEY_Left, 0},
                      KeyCase{"Right", IBUS_KEY_Right, 0}, KeyCase{"F5", IBUS_KEY_F5, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(IBusTest, ShiftKeepsTheWordAndShiftedLettersAreTyped) {
  auto c = client("varnel-phonetic");
  set(*c, "Suggestions", false);
  c->type("a");
  // Shift down, T, Shift up: the modifier alone leaves the word alone.
  EXPECT_FALSE(ibus_input_context_process_key_event(c->ic(), IBUS_KEY_Shift_L, 0, 0));
  c->settle();
  EXPECT_EQ(c->preedit, "আ");
  EXPECT_TRUE(c->press(IBUS_KEY_T, IBUS_SHIFT_MASK));
  EXPECT_FALSE(ibus_input_context_process_key_event(c->ic(), IBUS_KEY_Shift_L, 0,
                                                    IBUS_SHIFT_MASK | IBUS_RELEASE_MASK));
  c->settle();
  EXPECT_EQ(c->preedit, reference_preedit("aT"));
  EXPECT_NE(reference_preedit("aT"), reference_preedit("at"));
}

TEST_F(IBusTest, FocusOutCommitsTheWordOnce) {
  auto c = client();
  c->type("ami");
  ibus_input_context_focus_out(c->ic());
  c->settle();
  EXPECT_EQ(c->commits, std::vector<std::string>{"আমি"});
  EXPECT_EQ(c->preedit, "");
  EXPECT_TRUE(c->rows.empty());
  ibus_input_context_focus_in(c->ic());
  c->type("am");
  EXPECT_EQ(c->preedit, "আম");
  EXPECT_EQ(c->commits.size(), 1u);
}

TEST_F(IBusTest, ResetCommitsTheWord) {
  auto c = client();
  c->type("ami");
  ibus_input_context_reset(c->ic());
  c->settle();
  EXPECT_EQ(c->commits, std::vector<std::string>{"আমি"});
  EXPECT_EQ(c->preedit, "");
  c->type("am");
  EXPECT_EQ(c->preedit, "আম");
  EXPECT_EQ(c->commits.size(), 1u);
}

TEST_F(IBusTest, SwitchingEngineCommitsTheWordAndChangesTheLayout) {
  auto c = client();
  c->type("ami");
  ASSERT_TRUE(c->use_engine("varnel-jatiya"));
  c->settle();
  EXPECT_EQ(c->commits, std::vector<std::string>{"আমি"});
  EXPECT_EQ(c->preedit, "");
  c->type("j");
  EXPECT_EQ(c->preedit, "ক");
  ASSERT_TRUE(c->use_engine("varnel-probhat"));
  c->type("j");
  EXPECT_EQ(c->preedit, "জ");
  EXPECT_EQ(c->commits, (std::vector<std::string>{"আমি", "ক"}));
}

TEST_F(IBusTest, NumberPickCommitsTheRowAndASpace) {
  const Reference expected = reference(dictionary(), "am");
  ASSERT_GT(expected.rows.size(), 1u);
  auto c = client();
  set(*c, "NumberPick", true);
  c->type("am");
  ASSERT_GT(c->labels.size(), 1u);
  EXPECT_EQ(c->labels[1], "2.");
  EXPECT_TRUE(c->press(IBUS_KEY_2));
  EXPECT_EQ(c->commits, std::vector<std::string>{expected.rows[1] + " "});
  EXPECT_EQ(c->preedit, "");
}

TEST_F(IBusTest, SettingsAreMenuSwitchesSavedInTheSettingsFile) {
  auto c = client();
  // Every switch the Fcitx5 addon offers, loose typing on, in IBus's menu.
  EXPECT_TRUE(c->wait(30, [&] { return !daemon_->properties().empty(); }));
  EXPECT_EQ(daemon_->properties(),
            (std::vector<std::string>{"Suggestions=1", "Autocorrect=1", "NumberPick=0", "Learn=1",
                                      "PlainPreselection=0", "BengaliDigits=0", "Danda=1",
                                      "Visarga=1", "LooseTyping=1"}));
  set(*c, "BengaliDigits", true);
  c->type("a5");
  EXPECT_EQ(c->preedit, "আ৫");
  std::ifstream file(root_->path() / "config" / "varnel" / "ibus.conf");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("BengaliDigits=true"), std::string::npos) << text.str();
  // The menu shows the switch flipped.
  EXPECT_TRUE(c->wait(30, [&] { return daemon_->properties().at(5) == "BengaliDigits=1"; }));
}

// A change in the menu reaches fields already open at their next key; the
// word being composed is committed, not lost.
TEST_F(IBusTest, ChangedSettingsReachOpenFields) {
  auto c = client();
  c->type("am");
  EXPECT_FALSE(c->rows.empty());
  set(*c, "Suggestions", false);
  c->type("i");
  EXPECT_EQ(c->commits, std::vector<std::string>{"আম"});
  EXPECT_EQ(c->preedit, reference_preedit("i"));
  EXPECT_TRUE(c->rows.empty());
}

TEST_F(IBusTest, ClickingARowCommitsIt) {
  const Reference expected = reference(dictionary(), "am");
  ASSERT_GT(expected.rows.size(), 2u);
  auto c = client();
  c->type("am");
  daemon_->click_candidate(2);
  EXPECT_TRUE(c->wait(30, [&] { return !c->commits.empty(); }));
  EXPECT_EQ(c->commits, std::vector<std::string>{expected.rows[2] + " "});
  EXPECT_EQ(c->preedit, "");
  EXPECT_TRUE(c->rows.empty());
}

TEST_F(IBusTest, CommittedWordsAreLearnedInTheUserStore) {
  auto c = client();
  c->type("tumi");
  EXPECT_TRUE(c->press(IBUS_KEY_space));
  EXPECT_EQ(c->commits, std::vector<std::string>{"তুমি "});
  EXPECT_EQ(varnel::testing::learned_words(store().string()), std::vector<std::string>{"তুমি"});
}

// Fields that ask for privacy type Bengali without rows and learn nothing.
TEST_F(IBusTest, PrivateFieldsShowNoRowsAndLearnNothing) {
  auto c = client();
  ibus_input_context_set_content_type(c->ic(), IBUS_INPUT_PURPOSE_FREE_FORM,
                                      IBUS_INPUT_HINT_PRIVATE);
  c->type("amar");
  EXPECT_EQ(c->preedit, "আমার");
  EXPECT_TRUE(c->rows.empty());
  EXPECT_TRUE(c->press(IBUS_KEY_space));
  EXPECT_EQ(c->commits, std::vector<std::string>{"আমার "});
  EXPECT_TRUE(varnel::testing::learned_words(store().string()).empty());
  // Back in an ordinary field, rows return.
  ibus_input_context_set_content_type(c->ic(), IBUS_INPUT_PURPOSE_FREE_FORM, 0);
  c->type("am");
  EXPECT_FALSE(c->rows.empty());
}

// Password and PIN fields get the keyboard's own characters; a word being
// composed when the field becomes one is committed, never shown there.
TEST_F(IBusTest, PasswordFieldsGetTheKeyboardLayout) {
  for (guint purpose : {IBUS_INPUT_PURPOSE_PASSWORD, IBUS_INPUT_PURPOSE_PIN}) {
    auto c = client();
    c->type("ami");
    ibus_input_context_set_content_type(c->ic(), purpose, 0);
    c->settle();
    EXPECT_FALSE(c->press(IBUS_KEY_a)) << purpose;
    EXPECT_FALSE(c->press(IBUS_KEY_space)) << purpose;
    EXPECT_EQ(c->commits, std::vector<std::string>{"আমি"}) << purpose;
    EXPECT_EQ(c->preedit, "") << purpose;
  }
  EXPECT_TRUE(varnel::testing::learned_words(store().string()).empty());
}

TEST_F(IBusTest, WithoutPreeditSupportWordsAreStillCommitted) {
  auto c = client("varnel-phonetic", IBUS_CAP_FOCUS | IBUS_CAP_LOOKUP_TABLE);
  c->type("ami");
  EXPECT_EQ(c->preedit, "");  // shown by IBus's own panel instead
  EXPECT_TRUE(c->press(IBUS_KEY_space));
  EXPECT_EQ(c->commits, std::vector<std::string>{"আমি "});
}

// Bad input: the engine keeps typing and says why once in the daemon's log.
class IBusBadInput : public ::testing::Test {
 protected:
  TempDir root_;
};

TEST_F(IBusBadInput, AMissingDictionaryGivesNoRowsAndOneLogLine) {
  Daemon daemon(root_.path(), {root_.file("missing.sqlite"), root_.path() / "data"});
  ASSERT_EQ(daemon.error(), "");
  for (int field = 0; field < 2; ++field) {
    Client c(daemon.connection(), kCapabilities);
    ASSERT_TRUE(c.use_engine("varnel-phonetic")) << daemon.log();
    c.type("ami");
    EXPECT_EQ(c.preedit, "আমি");
    EXPECT_TRUE(c.rows.empty());
    EXPECT_TRUE(c.press(IBUS_KEY_space));
    EXPECT_EQ(c.commits, std::vector<std::string>{"আমি "});
  }
  EXPECT_EQ(count_lines_with(daemon.log(), "cannot open the dictionary"), 1) << daemon.log();
  EXPECT_NE(daemon.log().find("missing.sqlite (no such file)"), std::string::npos) << daemon.log();
}

TEST_F(IBusBadInput, AnUnwritableUserStoreLearnsNothingAndSaysSoOnce) {
  if (::geteuid() == 0) {
    // Root writes anywhere; a folder that is a file stands in.
    std::ofstream(root_.path() / "data") << "not a folder";
  } else {
    fs::create_directories(root_.path() / "data");
    ::chmod((root_.path() / "data").c_str(), 0500);
  }
  varnel::testing::write_dictionary(root_.file("words.sqlite"), {.words = kWords});
  Daemon daemon(root_.path(), {root_.file("words.sqlite"), root_.path() / "data"});
  ASSERT_EQ(daemon.error(), "");
  for (int field = 0; field < 2; ++field) {
    Client c(daemon.connection(), kCapabilities);
    ASSERT_TRUE(c.use_engine("varnel-phonetic")) << daemon.log();
    c.type("ami");
    EXPECT_FALSE(c.rows.empty());
    EXPECT_TRUE(c.press(IBUS_KEY_space));
    EXPECT_EQ(c.commits, std::vector<std::string>{"আমি "});
  }
  EXPECT_EQ(count_lines_with(daemon.log(), "cannot open the user store"), 1) << daemon.log();
  EXPECT_FALSE(fs::exists(root_.path() / "data" / "varnel" / "user.sqlite"));
  ::chmod((root_.path() / "data").c_str(), 0700);
}

// The settings file the engine starts with: one with a byte-order mark is
// read; one it cannot read is told in the log and typing goes on.
class IBusSettingsFileAtStart : public IBusBadInput {
 protected:
  // Starts a daemon with `text` as the settings file, types "a5" and answers
  // what was committed and what is composed.
  std::string type_with_settings(const std::string& text, std::string& log) {
    varnel::testing::write_dictionary(root_.file("words.sqlite"), {.words = kWords});
    fs::create_directories(root_.path() / "config" / "varnel");
    std::ofstream(path()) << text;
    Daemon daemon(root_.path(), {root_.file("words.sqlite"), root_.path() / "data"});
    EXPECT_EQ(daemon.error(), "");
    Client c(daemon.connection(), kCapabilities);
    EXPECT_TRUE(c.use_engine("varnel-phonetic")) << daemon.log();
    c.type("a5");
    log = daemon.log();
    std::string text;
    for (const std::string& commit : c.commits) text += commit;
    return text + c.preedit;
  }
  std::string path() const { return (root_.path() / "config" / "varnel" / "ibus.conf").string(); }
};

TEST_F(IBusSettingsFileAtStart, AByteOrderMarkIsSkipped) {
  std::string log;
  EXPECT_EQ(type_with_settings("\xEF\xBB\xBF[Settings]\nBengaliDigits=true\n", log), "আ৫");
  EXPECT_EQ(count_lines_with(log, "settings file"), 0) << log;
}

TEST_F(IBusSettingsFileAtStart, AMalformedFileIsToldOnceAndTypingGoesOn) {
  std::string log;
  EXPECT_EQ(type_with_settings("[Settings]\nBengaliDigits=true\nnot a key file\n", log), "আ5");
  EXPECT_EQ(count_lines_with(log, "cannot read the settings file " + path()), 1) << log;
}

// Loose typing is on in the engine by default (the library's default is
// off): a loose spelling offers the word meant; the menu switch turns it off.
TEST(IBusLooseTyping, OnByDefaultAndSwitchedInTheMenu) {
  TempDir root;
  varnel::testing::write_dictionary(
      root.file("words.sqlite"), {.words = {"করম"}, .frequencies = {{"কর্ম", 8000}, {"করম", 50}}});
  Daemon daemon(root.path(), {root.file("words.sqlite"), root.path() / "data"});
  ASSERT_EQ(daemon.error(), "");
  Client c(daemon.connection(), kCapabilities);
  ASSERT_TRUE(c.use_engine("varnel-phonetic")) << daemon.log();
  c.type("kormo");
  EXPECT_EQ(c.preedit, "কর্ম");  // the selected row: what a space commits
  ASSERT_GE(c.cursor, 0);
  ASSERT_LT(c.cursor, static_cast<int>(c.rows.size()));
  EXPECT_EQ(c.rows[c.cursor], "কর্ম");
  EXPECT_TRUE(c.press(IBUS_KEY_Escape));
  ibus_input_context_property_activate(c.ic(), "LooseTyping", PROP_STATE_UNCHECKED);
  c.settle();
  c.type("kormo");
  EXPECT_EQ(std::find(c.rows.begin(), c.rows.end(), "কর্ম"), c.rows.end());
}

}  // namespace
