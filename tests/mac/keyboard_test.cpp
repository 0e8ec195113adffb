// Key strings of the platform stand-in, and the text script built on them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "mac/platform/keyboard.hpp"
#include "mac/platform/text_script.hpp"

namespace varnel::platform {
namespace {

// One row of the key table: a key string and the characters, key code, modifier flags and
// describe() text of the single key-down event it must give.
struct KeyCase {
  const char* keys;
  const char* characters;
  unsigned short keyCode;
  NSEventModifierFlags flags;
  const char* described;
};

// Shift and Caps Lock show only the character in describe() ("A", "K", "Tab"), while Cmd, Ctrl and
// Opt are named as prefixes; Caps-k carries the Caps Lock flag and not Shift, and a non-Latin
// character such as আ gets key code 0.
const KeyCase kKeys[] = {
    {"k", "k", 40, 0, "k"},
    {"K", "K", 40, NSEventModifierFlagShift, "K"},
    {"?", "?", 44, NSEventModifierFlagShift, "?"},
    {" ", " ", 49, 0, " "},
    {"আ", "আ", 0, 0, "আ"},
    {"{Return}", "\r", 36, 0, "Return"},
    {"{Enter}", "\x03", 76, NSEventModifierFlagNumericPad, "Enter"},
    {"{F5}", "\xef\x9c\x88", 96, NSEventModifierFlagFunction, "F5"},
    {"{Up}", "\xef\x9c\x80", 126, NSEventModifierFlagFunction | NSEventModifierFlagNumericPad,
     "Up"},
    {"{Shift-a}", "A", 0, NSEventModifierFlagShift, "A"},
    {"{Caps-k}", "K", 40, NSEventModifierFlagCapsLock, "K"},
    {"{Cmd-c}", "c", 8, NSEventModifierFlagCommand, "Cmd-c"},
    {"{Ctrl-a}", "\x01", 0, NSEventModifierFlagControl, "Ctrl-a"},
    {"{Opt-Cmd-k}", "k", 40, NSEventModifierFlagOption | NSEventModifierFlagCommand, "Opt-Cmd-k"},
    {"{Shift-Tab}", "\t", 48, NSEventModifierFlagShift, "Tab"},
};

class Keys : public ::testing::TestWithParam<KeyCase> {};

// Each key string must read as exactly one event; the size assertion stops the test before front()
// is called on an empty vector.
TEST_P(Keys, AreOneKeyDownEach) {
  const KeyCase& k = GetParam();
  const Result<std::vector<NSEvent>> events = key_events(k.keys);
  ASSERT_TRUE(events.ok()) << events.error();
  ASSERT_EQ(events->size(), 1u);
  const NSEvent& e = events->front();
  EXPECT_EQ(e.type(), NSEventTypeKeyDown);
  EXPECT_EQ(e.characters(), k.characters);
  EXPECT_EQ(e.keyCode(), k.keyCode);
  EXPECT_EQ(e.modifierFlags(), k.flags);
  EXPECT_EQ(describe(e), k.described);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, Keys, ::testing::ValuesIn(kKeys));

TEST(Keyboard, ReadsKeyStringsAndRejectsUnknownKeys) {
  // The five keys are k, o, {Down}, আ and the space: a multibyte character is one key. The
  // failures are an unknown name, a modifier with no key, a brace left open and a byte that cannot
  // begin a UTF-8 character.
  const Result<std::vector<NSEvent>> events = key_events("ko{Down}আ ");
  ASSERT_TRUE(events.ok());
  EXPECT_EQ(events->size(), 5u);
  EXPECT_FALSE(key_events("{Bogus}").ok());
  EXPECT_FALSE(key_events("{Cmd-}").ok());
  EXPECT_FALSE(key_events("{Down").ok());
  EXPECT_FALSE(key_events("\xff").ok());
}

TEST(TextScript, ReadsEveryCommandAndRejectsMistakes) {
  std::ostringstream out;
  std::istringstream good(
      "# a session\n\nconnect a\ntype a kol {Return}\nwindow\nchoose 2\nfocus-lost a\n"
      "commit a\ndisconnect a\n");
  Result<TextScript> script = TextScript::parse(good, out);
  ASSERT_TRUE(script.ok()) << script.error();
  // Comment and blank lines give no events; connect, window, choose, focus-lost, commit and
  // disconnect give one each, and the type line gives five (k, o, l, space, Return): 6 + 5 = 11.
  EXPECT_EQ(script->take_events().size(), 11u);  // "kol {Return}" is five keys

  // A connect with no client, an unknown command, a type with an unknown key and a choose with a
  // row that is not a number.
  for (const char* bad : {"connect\n", "jump a\n", "type a {Nope}\n", "choose x\n"}) {
    std::istringstream in(bad);
    EXPECT_FALSE(TextScript::parse(in, out).ok()) << bad;
  }
}

}  // namespace
}  // namespace varnel::platform
