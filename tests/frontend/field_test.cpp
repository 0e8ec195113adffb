// The adapter's Field on a real session: the key table as every front end
// gets it (one table of scripts), then the calls around it: rows, picking,
// settings, field purposes and the word stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/fixture_dictionary.hpp"
#include "support/learned_words.hpp"
#include "support/temp_dir.hpp"
#include "varnel_frontend.hpp"

namespace varnel::frontend {
namespace {

namespace fs = std::filesystem;

// Words of the small dictionary the tests type against.
const std::vector<std::string> kWords = {"আমি", "আমার", "আমরা", "আমাদের", "আম", "তুমি"};

// Named keys of a script, as a framework reports them: "{Return}".
KeyEvent named(const std::string& name) {
  static const std::map<std::string, KeyEvent> keys = {
      {"Return", {keysym::kReturn, "\r"}},
      {"KP_Enter", {keysym::kKeypadEnter, "\r"}},
      {"BackSpace", {keysym::kBackSpace, "\b"}},
      {"Escape", {keysym::kEscape, "\x1b"}},
      {"Up", {keysym::kUp, ""}},
      {"Down", {keysym::kDown, ""}},
      {"KP_Up", {keysym::kKeypadUp, ""}},
      {"KP_Down", {keysym::kKeypadDown, ""}},
      {"Tab", {keysym::kTab, "\t"}},
      {"ISO_Left_Tab", {keysym::kLeftTab, "", kShift}},
      {"KP_Tab", {keysym::kKeypadTab, "\t"}},
      {"Home", {keysym::kHome, ""}},
      {"End", {keysym::kEnd, ""}},
      {"Page_Up", {keysym::kPageUp, ""}},
      {"Page_Down", {keysym::kPageDown, ""}},
      {"Delete", {keysym::kDelete, "\x7f"}},
      {"Left", {keysym::kLeft, ""}},
      {"Right", {keysym::kRight, ""}},
      {"KP_Home", {keysym::kKeypadHome, ""}},
      {"KP_End", {keysym::kKeypadEnd, ""}},
      {"KP_Page_Up", {keysym::kKeypadPageUp, ""}},
      {"KP_Page_Down", {keysym::kKeypadPageDown, ""}},
      {"KP_Delete", {keysym::kKeypadDelete, "\x7f"}},
      {"KP_Left", {keysym::kKeypadLeft, ""}},
      {"KP_Right", {keysym::kKeypadRight, ""}},
      {"F5", {keysym::kF5, ""}},
      {"Ctrl-c", {'c', "c", kControl}},
      {"Alt-a", {'a', "a", kAlt}},
      {"Super-x", {'x', "x", kSuper}},
      {"Hyper-h", {'h', "h", kHyper}},
      {"Meta-m", {'m', "m", kMeta}},
      {"Ctrl-Shift-K", {'K', "K", kControl | kShift}},
      {"Shift-T", {'T', "T", kShift}},
      {"Caps-k", {'k', "k", kCapsLock}},
      {"AltGr-k", {'k', "k", kAltGraph}},
      {"Shift_L", {keysym::kShiftLeft, "", 0}},
      {"Shift_L-up", {keysym::kShiftLeft, "", kShift, true}},
      {"AltGr", {0xfe03, "", 0}},  // ISO_Level3_Shift
      {"Caps_Lock", {0xffe5, "", 0}},
      {"Num_Lock", {keysym::kNumLock, "", 0}},
      {"k-up", {'k', "k", 0, true}},
      {"DEL", {keysym::kNone, "\x7f"}},
      {"US", {keysym::kNone, "\x1f"}},
      {"NEL", {keysym::kNone, "\xc2\x85"}},   // C1
      {"APC", {keysym::kNone, "\xc2\x9f"}},   // last C1
      {"NBSP", {keysym::kNone, "\xc2\xa0"}},  // first after C1: typed
      {"Empty", {keysym::kNone, ""}},
      {"IllFormed", {keysym::kNone, "\xff"}},
      {"Truncated", {keysym::kNone, "\xe0\xa6"}},
      {"ab", {keysym::kNone, "ab"}},
  };
  const auto found = keys.find(name);
  if (found == keys.end()) ADD_FAILURE() << "no key " << name;
  return found == keys.end() ? KeyEvent{} : found->second;
}

// What a text field holds after a script: committed text with each key the
// application got as "⟨name⟩", the composition shown and the rows.
struct Screen {
  std::string document;
  std::string preedit;
  std::vector<std::string> rows;
  int selected = 0;
  bool numbered = false;
};

// Renders `r`; for a key called `name`, a key not consumed reaches the
// document.
void render(Screen& screen, const Reaction& r, const std::string& name = {}) {
  if (r.redraw) {
    screen.document += r.commit;
    screen.preedit = r.preedit;
    screen.rows = r.rows;
    screen.selected = r.selected;
    screen.numbered = r.numbered;
  }
  if (!name.empty() && !r.consumed) screen.document += "⟨" + name + "⟩";
}

// Types `script`: characters as the text of a key, "{Name}" as named keys.
void type(Field& field, Screen& screen, std::string_view script) {
  for (std::size_t i = 0; i < script.size();) {
    std::string name;
    KeyEvent key;
    if (script[i] == '{') {
      const std::size_t end = script.find('}', i);
      name = std::string(script.substr(i + 1, end - i - 1));
      key = named(name);
      i = end + 1;
    } else {
      std::size_t length = 1;
      while (i + length < script.size() &&
             (static_cast<unsigned char>(script[i + length]) & 0xC0) == 0x80) {
        ++length;
      }
      name = std::string(script.substr(i, length));
      key.text = name;
      key.symbol = static_cast<unsigned char>(name[0]) < 0x80 ? name[0] : 0;
      i += length;
    }
    render(screen, field.key(key), name);
  }
}

class FieldTest : public ::testing::Test {
 protected:
  FieldTest() { varnel::testing::write_dictionary(dir_.file("words.sqlite"), {.words = kWords}); }

  // A field as a front end opens it: the word stores, then its settings.
  Field open(bool dictionary = true, const Settings& settings = Settings(),
             std::string_view layout = "phonetic", bool user_store = false) {
    Stores stores;
    if (dictionary) stores.dictionary = dir_.file("words.sqlite");
    stores.user_store = user_store;
    stores.user_folder = (dir_.path() / "data").string();
    Told told;
    std::vector<std::string> warnings;
    Field field = Field::open(stores, told, warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    field.apply(settings, layout);
    return field;
  }

  std::vector<std::string> learned() const {
    return varnel::testing::learned_words((dir_.path() / "data" / "user.sqlite").string());
  }

  varnel::testing::TempDir dir_;
};

// The rows a field of its own shows after `script`.
Screen screen_after(Field& field, std::string_view script) {
  Screen screen;
  type(field, screen, script);
  return screen;
}

struct Script {
  const char* name;
  bool dictionary;
  const char* keys;
  const char* document;  // committed text and the keys the application got
  const char* preedit;
  bool rows;
  const char* layout = "phonetic";
  const char* switch_on = nullptr;  // a switch turned on for this script
  Purpose purpose = Purpose::kNormal;
};

constexpr bool D = true;   // with the dictionary
constexpr bool N = false;  // without

const Script kScripts[] = {
    // Typing and word ends.
    {"WordThenSpaceCommitsTheSelectedRowAndSpace", D, "ami ", "আমি ", "", false},
    {"SpaceAloneIsTyped", N, " ", " ", "", false},
    {"ComposingShowsThePreeditAndRows", D, "ami", "", "আমি", true},
    {"DandaCommitsTheWordAndShowsTheDanda", D, "ami.", "আমি", "।", false},
    {"NonAsciiEndsTheWordAndIsTyped", N, "kor…", "কর…", "", false},
    {"OnlyTheFirstCharacterIsTyped", N, "kor{ab}", "", "করা", false},
    {"DigitsWithoutNumberPickEndTheWord", D, "am2", "আম2", "", false},
    {"BengaliDigitsReachTheSession", N, "a5", "", "আ৫", false, "phonetic", "BengaliDigits"},
    // Return and Enter.
    {"ReturnWithRowsCommitsTheSelectedRow", D, "ami{Return}", "আমি", "", false},
    {"KeypadEnterWithRowsCommitsTheSelectedRow", D, "ami{KP_Enter}", "আমি", "", false},
    {"ReturnWithoutRowsEndsTheWordAndGoesOn", N, "ami{Return}{Return}", "আমি⟨Return⟩⟨Return⟩", "",
     false},
    {"ReturnOnNothingGoesOn", D, "{Return}", "⟨Return⟩", "", false},
    // BackSpace and Escape.
    {"BackSpaceTakesTheLastKeyBack", D, "ami{BackSpace}", "", "আম", true},
    {"BackSpaceToNothing", D, "ami{BackSpace}{BackSpace}{BackSpace}", "", "", false},
    {"BackSpaceOnNothingGoesOn", D, "{BackSpace}", "⟨BackSpace⟩", "", false},
    {"EscapeDropsTheWord", D, "ami{Escape}", "", "", false},
    {"EscapeOnNothingGoesOn", D, "ami{Escape}{Escape}", "⟨Escape⟩", "", false},
    // Up and Down, keypad or not: the selection while there are rows.
    {"UpAndDownWithRowsAreConsumed", D, "am{Down}{Up}", "", "আম", true},
    {"KeypadUpAndDownWithRowsAreConsumed", D, "am{KP_Down}{KP_Up}", "", "আম", true},
    {"DownWithoutRowsEndsTheWord", N, "ami{Down}{Down}", "আমি⟨Down⟩⟨Down⟩", "", false},
    {"UpWithoutRowsEndsTheWord", N, "ami{Up}", "আমি⟨Up⟩", "", false},
    {"KeypadDownWithoutRowsEndsTheWord", N, "ami{KP_Down}", "আমি⟨KP_Down⟩", "", false},
    {"KeypadUpWithoutRowsEndsTheWord", N, "ami{KP_Up}", "আমি⟨KP_Up⟩", "", false},
    // Keys that end the word as typed (not the selected row) and go on.
    {"CtrlC", D, "am{Ctrl-c}", "আম⟨Ctrl-c⟩", "", false},
    {"CtrlShiftK", D, "am{Ctrl-Shift-K}", "আম⟨Ctrl-Shift-K⟩", "", false},
    {"AltA", D, "am{Alt-a}", "আম⟨Alt-a⟩", "", false},
    {"SuperX", D, "am{Super-x}", "আম⟨Super-x⟩", "", false},
    {"HyperH", D, "am{Hyper-h}", "আম⟨Hyper-h⟩", "", false},
    {"MetaM", D, "am{Meta-m}", "আম⟨Meta-m⟩", "", false},
    {"Tab", D, "am{Tab}", "আম⟨Tab⟩", "", false},
    {"LeftTab", D, "am{ISO_Left_Tab}", "আম⟨ISO_Left_Tab⟩", "", false},
    {"KeypadTab", D, "am{KP_Tab}", "আম⟨KP_Tab⟩", "", false},
    {"Home", D, "am{Home}", "আম⟨Home⟩", "", false},
    {"KeypadHome", D, "am{KP_Home}", "আম⟨KP_Home⟩", "", false},
    {"End", D, "am{End}", "আম⟨End⟩", "", false},
    {"KeypadEnd", D, "am{KP_End}", "আম⟨KP_End⟩", "", false},
    {"PageUp", D, "am{Page_Up}", "আম⟨Page_Up⟩", "", false},
    {"KeypadPageUp", D, "am{KP_Page_Up}", "আম⟨KP_Page_Up⟩", "", false},
    {"PageDown", D, "am{Page_Down}", "আম⟨Page_Down⟩", "", false},
    {"KeypadPageDown", D, "am{KP_Page_Down}", "আম⟨KP_Page_Down⟩", "", false},
    {"Delete", D, "am{Delete}", "আম⟨Delete⟩", "", false},
    {"KeypadDelete", D, "am{KP_Delete}", "আম⟨KP_Delete⟩", "", false},
    {"Left", D, "am{Left}", "আম⟨Left⟩", "", false},
    {"KeypadLeft", D, "am{KP_Left}", "আম⟨KP_Left⟩", "", false},
    {"Right", D, "am{Right}", "আম⟨Right⟩", "", false},
    {"KeypadRight", D, "am{KP_Right}", "আম⟨KP_Right⟩", "", false},
    {"FunctionKey", D, "am{F5}", "আম⟨F5⟩", "", false},
    // Keys that type no character end the word: controls C0, DEL and C1.
    {"DelCharacter", N, "kor{DEL}", "কর⟨DEL⟩", "", false},
    {"C0Control", N, "kor{US}", "কর⟨US⟩", "", false},
    {"C1Control", N, "kor{NEL}", "কর⟨NEL⟩", "", false},
    {"LastC1Control", N, "kor{APC}", "কর⟨APC⟩", "", false},
    {"NoText", N, "kor{Empty}", "কর⟨Empty⟩", "", false},
    {"IllFormedText", N, "kor{IllFormed}", "কর⟨IllFormed⟩", "", false},
    {"TruncatedText", N, "kor{Truncated}", "কর⟨Truncated⟩", "", false},
    {"AfterC1IsText", N, "kor{NBSP}", "কর\u00a0", "", false},
    // Modifiers alone and releases leave the word alone; Shift, Caps Lock
    // and AltGr are part of the character.
    {"ModifiersAloneLeaveTheWord", N, "kor{Shift_L}{AltGr}{Caps_Lock}{Num_Lock}{Shift_L-up}",
     "⟨Shift_L⟩⟨AltGr⟩⟨Caps_Lock⟩⟨Num_Lock⟩⟨Shift_L-up⟩", "কর", false},
    {"ReleasesGoOn", N, "kor{k-up}", "⟨k-up⟩", "কর", false},
    {"CapsLockIsNotAShortcut", N, "{Caps-k}", "", "ক", false},
    {"AltGrIsNotAShortcut", N, "{AltGr-k}", "", "ক", false},
    // Fixed layouts have no rows.
    {"JatiyaJk", D, "jk ", "কত ", "", false, "jatiya"},
    {"JatiyaShiftJ", D, "J ", "খ ", "", false, "jatiya"},
    {"ProbhatKj", D, "kj ", "কজ ", "", false, "probhat"},
    {"ProbhatShiftK", D, "K ", "খ ", "", false, "probhat"},
    {"JatiyaReturnWithoutRowsGoesOn", D, "jk{Return}", "কত⟨Return⟩", "", false, "jatiya"},
    // Password fields get the keyboard's own characters; private fields
    // type without rows.
    {"PasswordFieldsGetTheKeys", D, "ami {Return}", "⟨a⟩⟨m⟩⟨i⟩⟨ ⟩⟨Return⟩", "", false, "phonetic",
     nullptr, Purpose::kPassword},
    {"PrivateFieldsShowNoRows", D, "ami", "", "আমি", false, "phonetic", nullptr, Purpose::kPrivate},
    {"PrivateFieldsType", D, "amar ", "আমার ", "", false, "phonetic", nullptr, Purpose::kPrivate},
};

class Keys : public FieldTest, public ::testing::WithParamInterface<Script> {};

TEST_P(Keys, ReachTheSessionAsTheTableSays) {
  const Script& s = GetParam();
  Settings settings;
  if (s.switch_on != nullptr) settings[*Settings::find(s.switch_on)] = true;
  Field field = open(s.dictionary, settings, s.layout);
  field.set_purpose(s.purpose);
  const Screen screen = screen_after(field, s.keys);
  EXPECT_EQ(screen.document, s.document);
  EXPECT_EQ(screen.preedit, s.preedit);
  EXPECT_EQ(!screen.rows.empty(), s.rows);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Keys, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows and selection a bare session gives after the same keys under the
// same settings: what the candidate list must show.
struct Reference {
  std::vector<std::string> rows;
  int selected = 0;
};
Reference reference(const std::string& dictionary, std::string_view roman) {
  VarnelSession* session = varnel_session_new();
  varnel_session_load_dictionary(session, dictionary.c_str());
  varnel_session_apply_settings(session, settings_document(Settings(), "phonetic").c_str());
  for (char c : roman) varnel_session_key(session, static_cast<unsigned char>(c), nullptr, nullptr);
  Reference r;
  for (int i = 0; i < varnel_session_row_count(session); ++i) {
    r.rows.emplace_back(varnel_session_row(session, i));
  }
  r.selected = varnel_session_selected(session);
  varnel_session_free(session);
  return r;
}

TEST_F(FieldTest, RowsAreTheSessionRowsWithTheSelectedOne) {
  const Reference expected = reference(dir_.file("words.sqlite"), "am");
  ASSERT_GT(expected.rows.size(), 2u);
  Field field = open();
  const Screen screen = screen_after(field, "am");
  EXPECT_EQ(screen.rows, expected.rows);
  EXPECT_EQ(screen.selected, expected.selected);
  EXPECT_FALSE(screen.numbered);  // without number pick the digits are typed
}

TEST_F(FieldTest, UpAndDownMoveTheRowThatReturnCommits) {
  const Reference expected = reference(dir_.file("words.sqlite"), "am");
  const int n = static_cast<int>(expected.rows.size());
  ASSERT_GT(n, 1);
  for (const char* keys : {"am{Down}{Return}", "am{KP_Down}{Return}"}) {
    Field field = open();
    EXPECT_EQ(screen_after(field, keys).document, expected.rows.at((expected.selected + 1) % n))
        << keys;
  }
  for (const char* keys : {"am{Down}{Up}{Up}{KP_Enter}", "am{KP_Down}{KP_Up}{KP_Up}{Return}"}) {
    Field field = open();
    EXPECT_EQ(screen_after(field, keys).document, expected.rows.at((expected.selected + n - 1) % n))
        << keys;
  }
  // A panel's arrows move it the same way, and do nothing without rows.
  Field field = open();
  Screen screen = screen_after(field, "am");
  render(screen, field.move(true));
  EXPECT_EQ(screen.selected, (expected.selected + 1) % n);
  render(screen, field.end_word());
  EXPECT_FALSE(field.move(true).redraw);
}

TEST_F(FieldTest, NumberPickCommitsTheRowAndASpace) {
  const Reference expected = reference(dir_.file("words.sqlite"), "am");
  ASSERT_GT(expected.rows.size(), 1u);
  Settings settings;
  settings[Switch::kNumberPick] = true;
  Field field = open(true, settings);
  Screen screen = screen_after(field, "am");
  EXPECT_TRUE(screen.numbered);
  type(field, screen, "2");
  EXPECT_EQ(screen.document, expected.rows[1] + " ");
  EXPECT_EQ(screen.preedit, "");
}

TEST_F(FieldTest, PickingARowCommitsItAndAnyOtherIndexChangesNothing) {
  const Reference expected = reference(dir_.file("words.sqlite"), "am");
  ASSERT_GT(expected.rows.size(), 2u);
  Field field = open();
  Screen screen = screen_after(field, "am");
  for (int index : {-1, static_cast<int>(expected.rows.size())}) {
    EXPECT_FALSE(field.pick(index).redraw) << index;
  }
  EXPECT_EQ(field.find_row(expected.rows[2]), 2);
  EXPECT_EQ(field.find_row("কলম"), -1);
  EXPECT_EQ(field.row(2), expected.rows[2]);
  EXPECT_EQ(field.row(99), std::nullopt);
  render(screen, field.pick(2));
  EXPECT_EQ(screen.document, expected.rows[2] + " ");
  EXPECT_EQ(screen.preedit, "");
  EXPECT_TRUE(screen.rows.empty());
}

// Shift down, T, Shift up: the modifier alone leaves the word alone and the
// capital has a key of its own.
TEST_F(FieldTest, ShiftedLettersAreTypedAsTheirCapitals) {
  Field plain = open(false);
  Field shifted = open(false);
  EXPECT_NE(screen_after(shifted, "a{Shift_L}{Shift-T}{Shift_L-up}").preedit,
            screen_after(plain, "at").preedit);
  Field capital = open(false);
  EXPECT_EQ(screen_after(capital, "aT").preedit,
            screen_after(shifted, "{Escape}a{Shift_L}{Shift-T}{Shift_L-up}").preedit);
}

TEST_F(FieldTest, EndingTheWordCommitsItAsTypedAndDroppingItCommitsNothing) {
  Field field = open();
  Screen screen = screen_after(field, "am{Down}");
  render(screen, field.end_word());
  EXPECT_EQ(screen.document, "আম");
  EXPECT_TRUE(screen.rows.empty());
  type(field, screen, "ami");
  render(screen, field.drop_word());
  EXPECT_EQ(screen.document, "আম");
  EXPECT_EQ(screen.preedit, "");
  EXPECT_TRUE(screen.rows.empty());
  type(field, screen, "a");
  EXPECT_EQ(screen.preedit, "আ");  // a fresh word
}

// New settings reach a field in the middle of a word: the word is committed
// first, never lost.
TEST_F(FieldTest, NewSettingsCommitTheWordFirst) {
  Field field = open();
  Screen screen = screen_after(field, "am");
  EXPECT_FALSE(screen.rows.empty());
  Settings settings;
  settings[Switch::kSuggestions] = false;
  render(screen, field.apply(settings, "phonetic"));
  EXPECT_EQ(screen.document, "আম");
  type(field, screen, "ami");
  EXPECT_EQ(screen.preedit, "আমি");
  EXPECT_TRUE(screen.rows.empty());
}

TEST_F(FieldTest, PrivateTypingFollowsTheFieldAcrossSettingsChanges) {
  Field field = open();
  field.set_purpose(Purpose::kPrivate);
  Screen screen = screen_after(field, "am");
  EXPECT_TRUE(screen.rows.empty());
  Settings settings;
  settings[Switch::kNumberPick] = true;
  render(screen, field.apply(settings, "phonetic"));
  EXPECT_EQ(screen.document, "আম");
  type(field, screen, "am");
  EXPECT_TRUE(screen.rows.empty());
  field.set_purpose(Purpose::kNormal);
  type(field, screen, "{Escape}am");
  EXPECT_FALSE(screen.rows.empty());
}

// A field that becomes a password field commits the word being composed; it
// is never shown there, and nothing typed there is learned.
// A run of characters answers as the same characters typed one by one; a
// password field types none of them.
TEST_F(FieldTest, ARunOfCharactersTypesAsItsKeys) {
  Settings settings;
  settings[Switch::kNumberPick] = true;
  Field by_key = open(true, settings);
  Field by_run = open(true, settings);
  const std::string text = "ami tumi am2 kola";
  Screen one = screen_after(by_key, text);
  Screen run;
  for (std::string_view rest = text; !rest.empty();) {
    std::size_t typed = 0;
    render(run, by_run.type(rest, typed));
    ASSERT_GT(typed, 0u);
    rest.remove_prefix(typed);
  }
  EXPECT_EQ(run.document, one.document);
  EXPECT_EQ(run.preedit, one.preedit);
  EXPECT_EQ(run.rows, one.rows);
  EXPECT_EQ(run.numbered, one.numbered);

  by_run.set_purpose(Purpose::kPassword);
  std::size_t typed = 1;
  EXPECT_FALSE(by_run.type("ami", typed).consumed);
  EXPECT_EQ(typed, 0u);
}

TEST_F(FieldTest, APasswordFieldCommitsTheWordAndLearnsNothing) {
  Field field = open(true, Settings(), "phonetic", true);
  Screen screen = screen_after(field, "ami");
  render(screen, field.set_purpose(Purpose::kPassword));
  EXPECT_EQ(screen.document, "আমি");
  EXPECT_EQ(screen.preedit, "");
  type(field, screen, "a ");
  EXPECT_EQ(screen.document, "আমি⟨a⟩⟨ ⟩");
  EXPECT_FALSE(field.set_purpose(Purpose::kPassword).redraw);  // already one
  EXPECT_TRUE(learned().empty());
  // Back in an ordinary field, typing and learning return.
  field.set_purpose(Purpose::kNormal);
  type(field, screen, "tumi ");
  EXPECT_EQ(screen.document, "আমি⟨a⟩⟨ ⟩তুমি ");
  EXPECT_EQ(learned(), std::vector<std::string>{"তুমি"});
}

TEST_F(FieldTest, PrivateFieldsLearnNothingAndOrdinaryOnesLearn) {
  Field field = open(true, Settings(), "phonetic", true);
  field.set_purpose(Purpose::kPrivate);
  EXPECT_EQ(screen_after(field, "amar ").document, "আমার ");
  EXPECT_TRUE(learned().empty());
  field.set_purpose(Purpose::kNormal);
  EXPECT_EQ(screen_after(field, "ami ").document, "আমি ");
  EXPECT_EQ(learned(), std::vector<std::string>{"আমি"});
}

// Loose typing is on in the front ends (the library's default is off): a
// loose spelling offers the word meant; the switch turns it off.
TEST_F(FieldTest, LooseTypingIsOnByDefaultAndASwitch) {
  varnel::testing::write_dictionary(
      dir_.file("words.sqlite"), {.words = {"করম"}, .frequencies = {{"কর্ম", 8000}, {"করম", 50}}});
  Field on = open();
  const Screen loose = screen_after(on, "kormo");
  EXPECT_EQ(loose.preedit, "কর্ম");
  ASSERT_GE(loose.selected, 0);
  ASSERT_LT(loose.selected, static_cast<int>(loose.rows.size()));
  EXPECT_EQ(loose.rows[loose.selected], "কর্ম");
  Settings settings;
  settings[Switch::kLooseTyping] = false;
  Field off = open(true, settings);
  const Screen strict = screen_after(off, "kormo");
  EXPECT_EQ(std::find(strict.rows.begin(), strict.rows.end(), "কর্ম"), strict.rows.end());
}

// Bad word stores: typing goes on, and each failure is told once however
// many fields open a session.
class OpenTest : public FieldTest {
 protected:
  std::vector<std::string> open_twice(const Stores& stores, bool expect_rows) {
    Told told;
    std::vector<std::string> warnings;
    for (int i = 0; i < 2; ++i) {
      Field field = Field::open(stores, told, warnings);
      field.apply(Settings(), "phonetic");
      const Screen screen = screen_after(field, "ami");
      EXPECT_EQ(screen.preedit, "আমি");
      EXPECT_EQ(screen.rows.empty(), !expect_rows);
    }
    return warnings;
  }
};

TEST_F(OpenTest, AMissingDictionaryIsToldOnce) {
  const std::string missing = dir_.file("missing.sqlite");
  EXPECT_EQ(open_twice({.dictionary = missing}, false),
            std::vector<std::string>{"cannot open the dictionary " + missing +
                                     " (no such file): typing goes on without suggestions"});
}

TEST_F(OpenTest, AnUnreadableDictionaryIsToldApart) {
  std::ofstream(dir_.file("junk.sqlite")) << "not a dictionary";
  const auto warnings = open_twice({.dictionary = dir_.file("junk.sqlite")}, false);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("junk.sqlite (not a readable Varnel dictionary)"), std::string::npos)
      << warnings[0];
}

TEST_F(OpenTest, NoDictionaryAndNoUserStoreAreNotFailures) {
  EXPECT_TRUE(open_twice({}, false).empty());
}

TEST_F(OpenTest, AnUnusableUserStoreLearnsNothingAndIsToldOnce) {
  // A file where the folder should be: unwritable even for root.
  std::ofstream(dir_.path() / "data") << "not a folder";
  const std::string folder = (dir_.path() / "data" / "varnel").string();
  const auto warnings = open_twice(
      {.dictionary = dir_.file("words.sqlite"), .user_store = true, .user_folder = folder}, true);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("cannot open the user store in " + folder + ": ", 0), 0u)
      << warnings[0];
  EXPECT_NE(warnings[0].find(": typing goes on, nothing is learned"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder));
}

// A folder that opens but holds no store: the library's reason is told.
TEST_F(OpenTest, TheUserStoresOwnReasonIsTold) {
  const fs::path folder = dir_.path() / "store";
  fs::create_directories(folder / "user.sqlite");  // a folder where the file goes
  const auto warnings = open_twice(
      {.dictionary = dir_.file("words.sqlite"), .user_store = true, .user_folder = folder.string()},
      true);
  ASSERT_EQ(warnings.size(), 1u);
  const std::string start = "cannot open the user store in " + folder.string() + ": ";
  const std::string end = ": typing goes on, nothing is learned";
  ASSERT_GT(warnings[0].size(), start.size() + end.size()) << warnings[0];
  EXPECT_EQ(warnings[0].rfind(start, 0), 0u) << warnings[0];
  EXPECT_EQ(warnings[0].substr(warnings[0].size() - end.size()), end) << warnings[0];
}

TEST_F(OpenTest, AnUnknownUserFolderIsNamedAsTheFrontEndSays) {
  const auto warnings = open_twice({.dictionary = dir_.file("words.sqlite"),
                                    .user_store = true,
                                    .no_user_folder = "(no XDG_DATA_HOME or HOME)"},
                                   true);
  EXPECT_EQ(warnings, std::vector<std::string>{"cannot open the user store in (no XDG_DATA_HOME "
                                               "or HOME): typing goes on, nothing is learned"});
}

TEST_F(OpenTest, TheUserFolderIsMadeAndTheStoreOpened) {
  const fs::path folder = dir_.path() / "deep" / "varnel";
  EXPECT_TRUE(open_twice({.user_store = true, .user_folder = folder.string()}, false).empty());
  EXPECT_TRUE(fs::exists(folder / "user.sqlite"));
}

}  // namespace
}  // namespace varnel::frontend
