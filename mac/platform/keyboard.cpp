/*
 * Turns typed text into key-down events for a US layout and events back into short names. A plain
 * character gets its key code from the ASCII table and Shift when it is a capital or shifted
 * symbol; a braced part is a named key or a chord of modifier prefixes. key_events walks a whole
 * string and calls key_event for each braced part; describe goes the other way.
 */
#include "mac/platform/keyboard.hpp"

#include <unicode/utf8.h>

#include <array>
#include <cstdint>

#include "common/utf8.hpp"

namespace varnel::platform {
namespace {

// A key with a fixed key code, the character it produces and the modifier flags it implies.
struct NamedKey {
  std::string_view name;
  unsigned short keyCode;
  char32_t character;
  NSEventModifierFlags flags;
};

constexpr NSEventModifierFlags kFn = NSEventModifierFlagFunction;
// Arrow keys carry both Function and NumericPad flags; the other function keys carry Function
// only.
constexpr NSEventModifierFlags kArrow = NSEventModifierFlagFunction | NSEventModifierFlagNumericPad;

// Navigation and function keys produce characters in U+F700–U+F8FF.
constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"Return", 36, U'\r', 0},
    {"Enter", 76, U'\x03', NSEventModifierFlagNumericPad},
    {"Tab", 48, U'\t', 0},
    {"Space", 49, U' ', 0},
    {"Delete", 51, U'\x7f', 0},
    {"Escape", 53, U'\x1b', 0},
    {"ForwardDelete", 117, 0xF728, kFn},
    {"Home", 115, 0xF729, kFn},
    {"End", 119, 0xF72B, kFn},
    {"PageUp", 116, 0xF72C, kFn},
    {"PageDown", 121, 0xF72D, kFn},
    {"Up", 126, 0xF700, kArrow},
    {"Down", 125, 0xF701, kArrow},
    {"Left", 123, 0xF702, kArrow},
    {"Right", 124, 0xF703, kArrow},
    {"F1", 122, 0xF704, kFn},
    {"F2", 120, 0xF705, kFn},
    {"F3", 99, 0xF706, kFn},
    {"F4", 118, 0xF707, kFn},
    {"F5", 96, 0xF708, kFn},
    {"F6", 97, 0xF709, kFn},
    {"F7", 98, 0xF70A, kFn},
    {"F8", 100, 0xF70B, kFn},
    {"F9", 101, 0xF70C, kFn},
    {"F10", 109, 0xF70D, kFn},
    {"F11", 103, 0xF70E, kFn},
    {"F12", 111, 0xF70F, kFn},
}};

struct Modifier {
  std::string_view prefix;
  NSEventModifierFlags flag;
};

constexpr std::array<Modifier, 5> kModifiers = {{
    {"Cmd-", NSEventModifierFlagCommand},
    {"Opt-", NSEventModifierFlagOption},
    {"Ctrl-", NSEventModifierFlagControl},
    {"Shift-", NSEventModifierFlagShift},
    {"Caps-", NSEventModifierFlagCapsLock},
}};

// Virtual key codes of the US keyboard for the printable ASCII characters
// from U+0020; the second string holds the characters typed with Shift.
constexpr std::array<unsigned short, 95> kAsciiKeyCodes = {
    49, 18, 39, 20, 21, 23, 26, 39, 25, 29, 28, 24, 43,
    27, 47, 44,                                          // space ! " # $ % & ' ( ) * + , - . /
    29, 18, 19, 20, 21, 23, 22, 26, 28, 25,              // 0-9
    41, 41, 43, 24, 47, 44, 19,                          // : ; < = > ? @
    0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46,  // A-M
    45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6,   // N-Z
    33, 42, 30, 22, 27, 50,                              // [ \ ] ^ _ `
    0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46,  // a-m
    45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6,   // n-z
    33, 42, 30, 50,                                      // { | } ~
};
// Any character in this string implies Shift.
constexpr std::string_view kShifted = "!\"#$%&()*+:<>?@^_{|}~ABCDEFGHIJKLMNOPQRSTUVWXYZ";

const NamedKey* find_named(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// The event of one character key; other than printable ASCII, the key code
// is 0 and no modifier is implied. A capital typed with Caps Lock has no
// Shift.
NSEvent character_event(char32_t c, NSEventModifierFlags flags) {
  unsigned short keyCode = 0;
  // Indexed from U+0020, so 'K' (0x4B) reads entry 43; characters outside 0x20–0x7E keep key code
  // 0 and their flags unchanged.
  if (c >= 0x20 && c < 0x7F) {
    keyCode = kAsciiKeyCodes[c - 0x20];
    // With Caps-k the K keeps CapsLock and gets no Shift; with Shift-k it gets Shift through
    // kShifted.
    const bool caps_letter = (flags & NSEventModifierFlagCapsLock) != 0 && c >= U'A' && c <= U'Z';
    if (!caps_letter && kShifted.find(static_cast<char>(c)) != std::string_view::npos) {
      flags |= NSEventModifierFlagShift;
    }
  }
  return NSEvent(NSEventTypeKeyDown, flags, utf8::encode(c), keyCode);
}

char32_t to_upper_ascii(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

}  // namespace

std::optional<NSEvent> key_event(std::string_view name) {
  NSEventModifierFlags flags = 0;
  // Passes repeat until no prefix matches, so "Shift-Cmd-a" and "Cmd-Shift-a" both strip fully.
  // The length check leaves a bare "Cmd-" whole, so it later fails as an unknown key.
  for (bool more = true; more;) {
    more = false;
    for (const Modifier& m : kModifiers) {
      if (name.size() > m.prefix.size() && name.starts_with(m.prefix)) {
        flags |= m.flag;
        name.remove_prefix(m.prefix.size());
        more = true;
      }
    }
  }
  if (const NamedKey* key = find_named(name)) {
    // Chord flags are added to the key's own, so "Shift-Tab" is key code 48 with Shift.
    return NSEvent(NSEventTypeKeyDown, flags | key->flags, utf8::encode(key->character),
                   key->keyCode);
  }
  const std::optional<std::u32string> decoded = utf8::decode_strict(name);
  // Anything but exactly one code point, an empty name included, is not a key.
  if (!decoded || decoded->size() != 1) return std::nullopt;
  char32_t c = (*decoded)[0];
  // Only ASCII letters are raised: "Shift-a" becomes 'A', which character_event then gives Shift.
  if ((flags & (NSEventModifierFlagShift | NSEventModifierFlagCapsLock)) != 0) {
    c = to_upper_ascii(c);
  }
  NSEvent plain = character_event(c, flags);
  // For "Ctrl-a", 'a' (0x61) drops to 0x41 and minus '@' gives 0x01; the key code and flags stay
  // those of the plain event.
  if ((flags & NSEventModifierFlagControl) != 0 && c >= U'@' && c <= U'_' + 0x20) {
    // Control with a letter gives the control character.
    const char32_t control = (c >= U'a' ? c - 0x20 : c) - U'@';
    return NSEvent(NSEventTypeKeyDown, plain.modifierFlags(), utf8::encode(control),
                   plain.keyCode());
  }
  return plain;
}

Result<std::vector<NSEvent>> key_events(std::string_view keys) {
  std::vector<NSEvent> out;
  while (!keys.empty()) {
    if (keys.front() == '{') {
      // A literal '{' is written "{{}", whose name "{" is a one-character key; "{}" fails as an
      // empty name.
      const std::size_t end = keys.find('}', 1);
      if (end == std::string_view::npos) return fail("unterminated {key}");
      const std::string_view name = keys.substr(1, end - 1);
      std::optional<NSEvent> event = key_event(name);
      if (!event) return fail("no key named \"" + std::string(name) + "\"");
      out.push_back(std::move(*event));
      keys.remove_prefix(end + 1);
      continue;
    }
    int32_t i = 0;
    UChar32 c = 0;
    // U8_NEXT advances i past one code point and sets c negative on an ill-formed sequence.
    U8_NEXT(keys.data(), i, static_cast<int32_t>(keys.size()), c);
    if (c < 0) return fail("keys are not UTF-8");
    // Unbraced characters carry no modifier beyond the Shift that character_event implies.
    out.push_back(character_event(static_cast<char32_t>(c), 0));
    keys.remove_prefix(static_cast<std::size_t>(i));
  }
  return out;
}

std::string describe(const NSEvent& event) {
  std::string out;
  const NSEventModifierFlags flags = event.modifierFlags();
  // Only Control, Option and Command are named, always in this order; Shift and Caps Lock show
  // only through the characters.
  if ((flags & NSEventModifierFlagControl) != 0) out += "Ctrl-";
  if ((flags & NSEventModifierFlagOption) != 0) out += "Opt-";
  if ((flags & NSEventModifierFlagCommand) != 0) out += "Cmd-";
  for (const NamedKey& key : kNamedKeys) {
    // Named keys match by key code, so Shift-Tab reads "Tab"; Space is skipped so the space key
    // reads as its character.
    if (key.keyCode == event.keyCode() && key.name != "Space") return out + std::string(key.name);
  }
  if (!out.empty() && !event.characters().empty()) {
    // A chord: name it by the key's character without Control applied.
    const std::u32string chars = utf8::decode(event.characters());
    // Control characters map back to their letter: 0x01 plus '`' (0x60) is 'a', so Ctrl-a reads
    // "Ctrl-a".
    const char32_t c = chars[0] < 0x20 ? chars[0] + U'`' : chars[0];
    return out + utf8::encode(c);
  }
  return out + event.characters();
}

}  // namespace varnel::platform
