// NSEvent and NSResponder of the platform stand-in: the key events the
// input-method server delivers, and the application's side of a text field,
// which receives the key events an input method does not consume.
#pragma once

#include <string>
#include <utility>

#include "mac/platform/foundation.hpp"

namespace varnel::platform {

enum NSEventType : NSUInteger {
  NSEventTypeKeyDown = 10,
  NSEventTypeKeyUp = 11,
  NSEventTypeFlagsChanged = 12,
};

using NSEventModifierFlags = NSUInteger;
inline constexpr NSEventModifierFlags NSEventModifierFlagCapsLock = NSUInteger{1} << 16;
inline constexpr NSEventModifierFlags NSEventModifierFlagShift = NSUInteger{1} << 17;
inline constexpr NSEventModifierFlags NSEventModifierFlagControl = NSUInteger{1} << 18;
inline constexpr NSEventModifierFlags NSEventModifierFlagOption = NSUInteger{1} << 19;
inline constexpr NSEventModifierFlags NSEventModifierFlagCommand = NSUInteger{1} << 20;
inline constexpr NSEventModifierFlags NSEventModifierFlagNumericPad = NSUInteger{1} << 21;
inline constexpr NSEventModifierFlags NSEventModifierFlagFunction = NSUInteger{1} << 23;

// A keyboard event. `characters` is the text the key produces with the
// modifiers and the keyboard layout applied (UTF-8); `keyCode` is the
// virtual key code of the Mac keyboard.
class NSEvent {
 public:
  NSEvent(NSEventType type, NSEventModifierFlags modifierFlags, std::string characters,
          unsigned short keyCode)
      : type_(type),
        modifierFlags_(modifierFlags),
        characters_(std::move(characters)),
        keyCode_(keyCode) {}

  NSEventType type() const { return type_; }
  NSEventModifierFlags modifierFlags() const { return modifierFlags_; }
  const std::string& characters() const { return characters_; }
  unsigned short keyCode() const { return keyCode_; }

 private:
  NSEventType type_;
  NSEventModifierFlags modifierFlags_;
  std::string characters_;
  unsigned short keyCode_;
};

// The application's responder: a client text field that is also a responder
// gets, through keyDown:, every key event its input method declined.
class NSResponder {
 public:
  virtual ~NSResponder() = default;
  virtual void keyDown(const NSEvent& event) = 0;
};

}  // namespace varnel::platform
