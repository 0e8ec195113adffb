// Key events written as text, as a person types them on a US Mac keyboard:
// every character is one key press (with its virtual key code, and Shift
// for capitals and shifted symbols), "{Name}" is a named key or a chord.
// Names: Return, Enter (keypad), Tab, Space, Delete, Escape, ForwardDelete,
// Home, End, PageUp, PageDown, Left, Right, Up, Down, F1 to F12; a chord
// puts modifiers before a name or a character: {Cmd-c}, {Opt-k}, {Ctrl-a},
// {Shift-a}, {Caps-k}, {Shift-Tab}.
//
// The text scripts of the stand-in's run loop and the tests use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "mac/platform/event.hpp"

namespace varnel::platform {

// The key-down event of one named key or chord ("Return", "Cmd-c").
std::optional<NSEvent> key_event(std::string_view name);

// The key-down events of a key string ("kol{Down}{Return}").
Result<std::vector<NSEvent>> key_events(std::string_view keys);

// A short name for an event: the key's name or chord ("Return",
// "Cmd-c"), otherwise its characters.
std::string describe(const NSEvent& event);

}  // namespace varnel::platform
