// VarnelInputController driven as the system drives it: key events through
// the input-method server to a recording client, with and without candidate
// rows. The key table itself is the adapter's (tests/frontend); here are the
// Mac's events as the adapter's keys, and what the client and the window get.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "harness.hpp"
#include "mac/varnel_input_controller.hpp"
#include "varnel.h"

namespace varnel::mac::testing {
namespace {

struct Scenario {
  const char* name;
  Bundle::Dictionary dictionary;
  const char* keys;
  // Special keys are written in braces, such as {Return} or {Cmd-c}; everything else is typed
  // character by character.
  const char* document;  // committed text and the keys that reached the application
  // The composition still marked when the script ends, or empty when nothing is being composed.
  const char* marked;
  bool window_visible;
};

// Short names keep each scenario row on one line.
constexpr Bundle::Dictionary D = Bundle::kWithDictionary;
constexpr Bundle::Dictionary N = Bundle::kWithoutDictionary;

// Each scenario types its keys into a fresh client on a bundle with or without the word list. A
// key shown in the document as ⟨…⟩ reached the application undeclined. For example, "kor." commits
// কর and leaves । marked. Return commits the selected row only when rows are shown; with no rows
// it commits the word and passes Return on.
const Scenario kScenarios[] = {
    {"WordAndSpace", N, "kor ", "কর ", "", false},
    {"ComposingShowsMarkedTextAndRows", D, "ami", "", "আমি", true},
    {"SpaceCommitsAndHidesRows", D, "ami ", "আমি ", "", false},
    {"DandaCommitsTheWordAndShowsTheDanda", N, "kor.", "কর", "।", false},
    {"ReturnWithRowsCommitsTheRow", D, "ami{Return}", "আমি", "", false},
    {"EnterWithRowsCommitsTheRow", D, "ami{Enter}", "আমি", "", false},
    {"ReturnWithoutRowsEndsTheWordAndPassesOn", N, "kor{Return}", "কর⟨Return⟩", "", false},
    {"DeleteRemovesTheLastKey", N, "kor{Delete}", "", "ক", false},
    {"EscapeDiscardsTheWord", D, "kol{Escape}", "", "", false},
    {"CommandCEndsTheWordAndPassesOn", D, "kol{Cmd-c}", "কল⟨Cmd-c⟩", "", false},
    {"OptionLetterEndsTheWordAndPassesOn", D, "kol{Opt-k}", "কল⟨Opt-k⟩", "", false},
    {"ArrowsWithRowsAreConsumed", D, "kol{Down}{Up}{Up}", "", "কল", true},
    {"DownWithoutRowsEndsTheWord", N, "kor{Down}", "কর⟨Down⟩", "", false},
    {"FunctionKeyEndsTheWordAndPassesOn", D, "kol{F5}", "কল⟨F5⟩", "", false},
    {"CapsLockIsNotAShortcut", N, "{Caps-k}", "", "ক", false},
    {"NonAsciiEndsTheWordAndIsTyped", N, "kor…", "কর…", "", false},
};

// Each key code that types no text, and the modifiers, as the adapter's key.
struct TranslationCase {
  const char* name;
  // The event as the system hands it to the controller; key_event_of turns it into the adapter's
  // key.
  platform::NSEvent event;
  // Only symbol, text, modifiers and release are compared, so any other field of this key goes
  // unchecked.
  frontend::KeyEvent key;
};

using platform::NSEventModifierFlagCapsLock;
using platform::NSEventModifierFlagCommand;
using platform::NSEventModifierFlagControl;
using platform::NSEventModifierFlagOption;
using platform::NSEventModifierFlagShift;
namespace keysym = frontend::keysym;

// The navigation keys carry function-key characters, yet their expected text is empty, so the
// adapter sees only the symbol. F5 has no symbol of its own and also loses its text. Letters keep
// their text, each modifier maps to one adapter flag (Option to kAlt, Command to kSuper), and a
// key-up keeps its text but sets release.
const TranslationCase kTranslations[] = {
    {"Return", key_down("\r", 36), {keysym::kReturn, "\r"}},
    {"Tab", key_down("\t", 48), {keysym::kTab, "\t"}},
    {"Delete", key_down("\x7f", 51), {keysym::kBackSpace, "\x7f"}},
    {"Escape", key_down("\x1b", 53), {keysym::kEscape, "\x1b"}},
    {"KeypadEnter", key_down("\x03", 76), {keysym::kKeypadEnter, "\x03"}},
    {"Home", key_down("\xef\x9c\xa9", 115), {keysym::kHome, ""}},
    {"PageUp", key_down("\xef\x9c\xac", 116), {keysym::kPageUp, ""}},
    {"ForwardDelete", key_down("\xef\x9c\xa8", 117), {keysym::kDelete, ""}},
    {"End", key_down("\xef\x9c\xab", 119), {keysym::kEnd, ""}},
    {"PageDown", key_down("\xef\x9c\xad", 121), {keysym::kPageDown, ""}},
    {"Left", key_down("\xef\x9c\x82", 123), {keysym::kLeft, ""}},
    {"Right", key_down("\xef\x9c\x83", 124), {keysym::kRight, ""}},
    {"Down", key_down("\xef\x9c\x81", 125), {keysym::kDown, ""}},
    {"Up", key_down("\xef\x9c\x80", 126), {keysym::kUp, ""}},
    {"F5", key_down("\xef\x9c\x88", 96), {keysym::kNone, ""}},
    {"Letter", key_down("k", 40), {keysym::kNone, "k"}},
    {"ShiftLetter",
     key_down("K", 40, NSEventModifierFlagShift),
     {keysym::kNone, "K", frontend::kShift}},
    {"CapsLockLetter",
     key_down("K", 40, NSEventModifierFlagCapsLock),
     {keysym::kNone, "K", frontend::kCapsLock}},
    {"ControlLetter",
     key_down("\x01", 0, NSEventModifierFlagControl),
     {keysym::kNone, "\x01", frontend::kControl}},
    {"OptionLetter",
     key_down("\xcb\x9a", 40, NSEventModifierFlagOption),
     {keysym::kNone, "\xcb\x9a", frontend::kAlt}},
    {"CommandLetter",
     key_down("c", 8, NSEventModifierFlagCommand),
     {keysym::kNone, "c", frontend::kSuper}},
    {"KeyUp",
     platform::NSEvent(platform::NSEventTypeKeyUp, 0, "k", 40),
     {keysym::kNone, "k", 0, true}},
};

class Translation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(Translation, GivesTheAdaptersKey) {
  const TranslationCase& t = GetParam();
  // key_event_of is the one translation under test; no session or client takes part.
  const frontend::KeyEvent key = key_event_of(t.event);
  EXPECT_EQ(key.symbol, t.key.symbol);
  EXPECT_EQ(key.text, t.key.text);
  EXPECT_EQ(key.modifiers, t.key.modifiers);
  EXPECT_EQ(key.release, t.key.release);
}

// Each case's name becomes its test name, so names must be distinct and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Events, Translation, ::testing::ValuesIn(kTranslations),
                         [](const auto& info) { return std::string(info.param.name); });

class Typing : public ::testing::TestWithParam<Scenario> {};

TEST_P(Typing, ReachesTheClientAndTheWindow) {
  const Scenario& s = GetParam();
  // A new bundle for each scenario, so the dictionary choice of one row cannot leak into the next.
  const Bundle bundle(s.dictionary);
  RecordingClient client;
  Window window;
  // look records the window as it stands after the last key. run returns 0 on success, and ASSERT
  // stops the checks below if the script itself failed.
  ASSERT_EQ(Script().connect(&client).type(&client, s.keys).look(window).run(bundle), 0);
  EXPECT_EQ(client.document, s.document);
  EXPECT_EQ(client.marked, s.marked);
  EXPECT_EQ(window.visible, s.window_visible);
  // A visible window must also be showing rows, not just an empty panel.
  if (s.window_visible) {
    EXPECT_FALSE(window.rows.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, Typing, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// Single events the character path has to judge.
struct CharacterCase {
  const char* name;
  platform::NSEvent event;
  // Every case first types "kor", so কর is marked when the event arrives.
  const char* document;  // after "kor" and the event
  const char* marked;
};

// In these cases, an event that ends the word commits কর and then reaches the application as ⟨…⟩.
// With "ab", only the "a" is typed, so the word grows to করা and stays marked. Key-up and
// flags-changed events are declined untouched: কর stays marked and the event itself reaches the
// application.
const CharacterCase kCharacterCases[] = {
    {"OnlyTheFirstScalarIsTyped", key_down("ab"), "", "করা"},
    {"EmptyCharactersEndTheWord", key_down(""), "কর⟨⟩", ""},
    {"DelCharacterEndsTheWord", key_down("\x7f", 0), "কর⟨\x7f⟩", ""},
    {"ControlCharacterEndsTheWord", key_down("\x1f", 0), "কর⟨\x1f⟩", ""},
    {"IllFormedCharactersEndTheWord", key_down("\xff"), "কর⟨\xff⟩", ""},
    {"FirstPrivateUseFunctionKey", key_down("\xef\x9c\x80", 0), "কর⟨\xef\x9c\x80⟩", ""},
    {"LastPrivateUseFunctionKey", key_down("\xef\xa3\xbf", 0), "কর⟨\xef\xa3\xbf⟩", ""},
    // Just below U+F700 the character is ordinary text: the session ends
    // the word with it and consumes it.
    {"BelowTheFunctionKeyRangeIsTyped", key_down("\xef\x9b\xbf", 0), "কর\xef\x9b\xbf", ""},
    // A C1 control ends the word and goes on, as on every front end.
    {"C1ControlEndsTheWord", key_down("\xc2\x85", 0), "কর⟨\xc2\x85⟩", ""},
    {"KeyUpIsDeclinedUntouched", platform::NSEvent(platform::NSEventTypeKeyUp, 0, "k", 40), "⟨k⟩",
     "কর"},
    {"FlagsChangedIsDeclinedUntouched",
     platform::NSEvent(platform::NSEventTypeFlagsChanged, platform::NSEventModifierFlagCommand, "",
                       55),
     "⟨Cmd-⟩", "কর"},
};

class Characters : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(Characters, FollowTheCharacterRules) {
  const CharacterCase& c = GetParam();
  // Without the word list no rows are shown, so the only thing under test is the character path.
  const Bundle bundle(Bundle::kWithoutDictionary);
  RecordingClient client;
  Script().connect(&client).type(&client, "kor").event(&client, c.event).run(bundle);
  EXPECT_EQ(client.document, c.document);
  EXPECT_EQ(client.marked, c.marked);
}

INSTANTIATE_TEST_SUITE_P(Events, Characters, ::testing::ValuesIn(kCharacterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the session makes of one key on its own.
std::string session_preedit(char32_t c) {
  // A fresh session for each call, so no earlier key affects the preedit; the commit is ignored.
  // The preedit is copied into out before the session is freed, and a null preedit becomes the
  // empty string.
  VarnelSession* s = varnel_session_new();
  const char* commit = nullptr;
  const char* preedit = nullptr;
  varnel_session_key(s, c, &commit, &preedit);
  std::string out = preedit == nullptr ? "" : preedit;
  varnel_session_free(s);
  return out;
}

TEST(ShiftedKeys, AreSentAsTheirCapitals) {
  // Unless the session treats T and t differently, the check below could not tell whether Shift
  // reached it.
  ASSERT_NE(session_preedit(U'T'), session_preedit(U't'));  // T has a key of its own
  const Bundle bundle(Bundle::kWithoutDictionary);
  RecordingClient a;
  RecordingClient t;
  // Two clients in one script, each with its own session, so the A typed first does not compose
  // with the T.
  Script().connect(&a).connect(&t).type(&a, "{Shift-A}").type(&t, "{Shift-T}").run(bundle);
  EXPECT_EQ(a.marked, session_preedit(U'A'));
  EXPECT_EQ(t.marked, session_preedit(U'T'));
}

TEST(MarkedText, IsOneUnderlinedClauseWithTheCaretAfterIt) {
  const Bundle bundle(Bundle::kWithoutDictionary);
  RecordingClient client;
  Script().connect(&client).type(&client, "ami").run(bundle);
  ASSERT_FALSE(client.marks.empty());
  const RecordingClient::Mark& last = client.marks.back();
  EXPECT_EQ(last.text, "আমি");
  // The marked text is a single underlined clause: clause segment 0 with underline style 1.
  EXPECT_EQ(last.attributes,
            (platform::NSAttributes{{platform::NSUnderlineStyleAttributeName, 1},
                                    {platform::NSMarkedClauseSegmentAttributeName, 0}}));
  // Three UTF-16 units (nine UTF-8 bytes).
  EXPECT_EQ(last.selection, (NSRange{3, 0}));
  // No replacement range is given for the marked text.
  EXPECT_EQ(last.replacement, (NSRange{platform::NSNotFound, platform::NSNotFound}));
}

TEST(MarkedText, IsClearedWithAnEmptyPlainStringOnEveryIdleCall) {
  const Bundle bundle(Bundle::kWithoutDictionary);
  RecordingClient client;
  // Delete on an empty composition still sends a clearing mark before the key is passed on. The
  // space then inserts ক together with the space, and a final mark clears the composition.
  Script().connect(&client).type(&client, "{Delete}k ").run(bundle);
  // Delete on nothing still clears; space commits before clearing.
  EXPECT_EQ(client.calls,
            (std::vector<std::string>{"mark:", "key:⟨Delete⟩", "mark:ক", "insert:ক ", "mark:"}));
  // The clearing mark carries no attributes and puts the caret at 0.
  const RecordingClient::Mark& cleared = client.marks.back();
  EXPECT_TRUE(cleared.attributes.empty());
  EXPECT_EQ(cleared.selection, (NSRange{0, 0}));
  EXPECT_EQ(cleared.replacement, (NSRange{platform::NSNotFound, platform::NSNotFound}));
  // Every insertion is sent without a replacement range.
  for (const NSRange& r : client.insert_ranges) {
    EXPECT_EQ(r, (NSRange{platform::NSNotFound, platform::NSNotFound}));
  }
}

TEST(MarkedText, InsertionComesBeforeTheNextComposition) {
  const Bundle bundle(Bundle::kWithoutDictionary);
  RecordingClient client;
  // The danda commits কর and starts a new composition, so the insert has to come before the mark
  // of ।, or the danda would be marked and then replaced.
  Script().connect(&client).type(&client, "kor.").run(bundle);
  ASSERT_GE(client.calls.size(), 2u);
  EXPECT_EQ(client.calls[client.calls.size() - 2], "insert:কর");
  EXPECT_EQ(client.calls.back(), "mark:।");
}

TEST(Rows, UpAndDownMoveTheRowThatReturnCommits) {
  const Bundle bundle;
  Window window;
  RecordingClient plain;
  RecordingClient down;
  RecordingClient up;
  // Three clients in one script. plain commits the row selected by default, while down and up move
  // the selection once before Return.
  Script()
      .connect(&plain)
      .connect(&down)
      .connect(&up)
      .type(&plain, "kol")
      .look(window)
      .type(&plain, "{Return}")
      .type(&down, "kol{Down}{Return}")
      .type(&up, "kol{Up}{Return}")
      .run(bundle);
  const std::vector<std::string>& rows = window.rows;
  // This bundle gives exactly five rows for "kol".
  ASSERT_EQ(rows.size(), 5u);
  // The default row is found by what plain committed; its index is the starting point for both
  // moves.
  const auto at = std::find(rows.begin(), rows.end(), plain.document);
  ASSERT_NE(at, rows.end()) << plain.document;
  const std::size_t selected = static_cast<std::size_t>(at - rows.begin());
  // Moves wrap around the five rows. For example, if the default is row 0, Up commits row (0 + 5 −
  // 1) % 5 = 4.
  EXPECT_EQ(down.document, rows[(selected + 1) % rows.size()]);
  EXPECT_EQ(up.document, rows[(selected + rows.size() - 1) % rows.size()]);
}

TEST(Window, ShowsTheSessionRowsBelowTheText) {
  const Bundle bundle;
  RecordingClient client;
  Window window;
  Script().connect(&client).type(&client, "kol").look(window).run(bundle);
  EXPECT_TRUE(window.visible);
  EXPECT_EQ(window.panel_type, platform::kIMKSingleColumnScrollingCandidatePanel);
  EXPECT_EQ(window.location_hint, platform::kIMKLocateCandidatesBelowHint);
  // The same rows, in the same order, as a session of our own gives.
  VarnelSession* s = varnel_session_new();
  varnel_session_load_dictionary(
      s, (bundle.path() / "Contents" / "Resources" / "words.sqlite").string().c_str());
  // The same three keys, with the commit and preedit outputs not asked for.
  for (char32_t c : std::u32string_view(U"kol")) varnel_session_key(s, c, nullptr, nullptr);
  std::vector<std::string> expected;
  for (int i = 0; i < varnel_session_row_count(s); ++i)
    expected.emplace_back(varnel_session_row(s, i));
  varnel_session_free(s);
  EXPECT_EQ(window.rows.size(), 5u);
  EXPECT_EQ(window.rows, expected);
}

TEST(Window, ChoosingTheThirdRowCommitsItWithASpace) {
  const Bundle bundle;
  RecordingClient client;
  Window before;
  Window after;
  // Row 2 is chosen while the window from before is showing, and the window is looked at again
  // afterwards.
  Script().connect(&client).type(&client, "kol").look(before).choose_row(2).look(after).run(bundle);
  ASSERT_GE(before.rows.size(), 3u);
  // Choosing a row commits that row followed by a space and leaves nothing marked.
  EXPECT_EQ(client.document, before.rows[2] + " ");
  EXPECT_EQ(client.marked, "");
  EXPECT_FALSE(after.visible);
}

TEST(Window, AChoiceNoLongerAmongTheRowsIsIgnored) {
  const Bundle bundle;
  RecordingClient client;
  Script()
      .connect(&client)
      .type(&client, "kol")
      .inspect([&client](platform::NSApplication& app) {
        // The controller is fetched from the server for this client so candidateSelected can be
        // called directly, as the panel would call it.
        platform::IMKInputController* controller = app.server()->controller_for(&client);
        const platform::NSAttributedString stale("কলম্বো");
        controller->candidateSelected(&stale);
        // Neither a string missing from the rows nor a null selection commits anything; কল stays
        // marked.
        controller->candidateSelected(nullptr);
      })
      .run(bundle);
  EXPECT_EQ(client.document, "");
  EXPECT_EQ(client.marked, "কল");
}

TEST(Window, NeverShowsWithoutTheDictionaryResource) {
  const Bundle bundle(Bundle::kWithoutDictionary);
  RecordingClient client;
  Window window;
  // Without the word list, Return and Down have no rows to act on. Each one commits the word and
  // is passed on.
  Script().connect(&client).type(&client, "kol kor{Return}ami{Down}").look(window).run(bundle);
  EXPECT_EQ(client.document, "কল কর⟨Return⟩আমি⟨Down⟩");
  // The window object exists but is never shown once.
  EXPECT_TRUE(window.exists);
  EXPECT_EQ(window.times_shown, 0);
}

// Focus loss and the system's commit request both commit the composition as
// typed, not the selected row, and leave the window hidden.
using EndOfComposition = Script& (Script::*)(platform::NSObject*);

// The parameter is the Script step that ends the composition: focus loss or a commit request.
class WordEnd : public ::testing::TestWithParam<EndOfComposition> {};

TEST_P(WordEnd, CommitsTheCompositionAsTyped) {
  const Bundle bundle;
  RecordingClient client;
  Window window;
  Script script;
  script.connect(&client).type(&client, "kol{Down}");
  (script.*GetParam())(&client);
  // The window is looked at right after the end of the word, and the following "a" must start a
  // new word.
  script.look(window).type(&client, "a").run(bundle);
  // The typed কল is committed, not the row that Down had selected.
  EXPECT_EQ(client.document, "কল");
  EXPECT_EQ(client.marked, "আ");  // a fresh word
  EXPECT_FALSE(window.visible);
}

// Both ways of ending a word run through the same test.
INSTANTIATE_TEST_SUITE_P(Ends, WordEnd,
                         ::testing::Values(&Script::focus_lost, &Script::commit_request));

TEST(WordEnd, FocusLossHidesTheWindowEvenWhenIdle) {
  const Bundle bundle;
  RecordingClient composing;
  RecordingClient other;
  Window window;
  // Focus leaves a different client while the first is still composing.
  Script()
      .connect(&composing)
      .connect(&other)
      .type(&composing, "kol")
      .focus_lost(&other)
      .look(window)
      .run(bundle);
  EXPECT_FALSE(window.visible);
  // The window is hidden anyway, but the composing client's marked text is left as it was.
  EXPECT_EQ(composing.marked, "কল");  // the other client's word is untouched
  EXPECT_EQ(other.document, "");
}

TEST(Clients, EachHasItsOwnSession) {
  const Bundle bundle(Bundle::kWithoutDictionary);
  RecordingClient first;
  RecordingClient second;
  // The keys of the two clients interleave, yet the space commits only first's word; second keeps
  // আমি marked.
  Script()
      .connect(&first)
      .connect(&second)
      .type(&first, "ko")
      .type(&second, "ami")
      .type(&first, " ")
      .run(bundle);
  EXPECT_EQ(first.document, "ক ");
  EXPECT_EQ(first.marked, "");
  EXPECT_EQ(second.document, "");
  EXPECT_EQ(second.marked, "আমি");
}

TEST(Clients, WithoutTheTextInputProtocolAreDeclined) {
  const Bundle bundle;
  PlainResponder plain;
  // A responder without the text input protocol gets no session: each key is declined and reaches
  // it as ⟨k⟩, ⟨o⟩, ⟨r⟩.
  Script().connect(&plain).type(&plain, "kor").run(bundle);
  EXPECT_EQ(plain.document, "⟨k⟩⟨o⟩⟨r⟩");
}

TEST(Clients, AfterDisconnectingHaveNoController) {
  const Bundle bundle;
  RecordingClient client;
  // After disconnect, choosing a row does nothing, and the next k reaches the client undeclined.
  Script()
      .connect(&client)
      .type(&client, "kol")
      .disconnect(&client)
      .choose_row(0)  // the window's controller is gone
      .type(&client, "k")
      .run(bundle);
  EXPECT_EQ(client.document, "⟨k⟩");
}

}  // namespace
}  // namespace varnel::mac::testing
