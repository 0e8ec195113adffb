// The Foundation part of the platform stand-in: the root object, ranges and
// attributed strings, as the input controller uses them.
//
// The stand-in exists so the front end can be built and driven on machines
// without InputMethodKit, AppKit and Foundation. It offers only what the
// controller and the process entry call, under the platform's own names:
//
// - A class keeps its platform name (NSEvent, IMKServer, IMKCandidates, ...).
// - A message `[object a:x b:y]` is the member call `object.a_b(x, y)`: the
//   selector's keywords joined by underscores, e.g. insertText:replacementRange:
//   is insertText_replacementRange, pathForResource:ofType: is
//   pathForResource_ofType, show: is show. A property is a const member
//   function of the same name (event.keyCode(), controller.client()).
// - An initialiser `initWithA:b:` is a constructor taking the same arguments.
// - The methods the system calls on an input controller are the virtual
//   members of IMKInputController, named as the controller declares them:
//   handle (handleEvent:client:), deactivateServer (deactivateServer:),
//   commitComposition (commitComposition:), candidates (candidates:),
//   candidateSelected (candidateSelected:); dealloc is the destructor.
// - `id` is NSObject*; NSString is std::string (UTF-8); NSArray of strings is
//   std::vector<std::string>; a nil object is nullptr; YES/NO are true/false.
// - There are no process-wide objects: what the platform reaches through
//   [NSApplication sharedApplication] and [NSBundle mainBundle] is the
//   NSApplication the process entry is given, and its mainBundle().
//
// Members in snake_case are the stand-in's own (the scripted run loop and
// what a test inspects); they have no counterpart in the platform.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>

namespace varnel::platform {

using NSInteger = std::int64_t;
using NSUInteger = std::uint64_t;

inline constexpr NSUInteger NSNotFound =
    static_cast<NSUInteger>(std::numeric_limits<NSInteger>::max());

struct NSRange {
  NSUInteger location = 0;
  NSUInteger length = 0;

  friend bool operator==(const NSRange&, const NSRange&) = default;
};

// The root of every object that can be passed as `id`. Objects are neither
// copied nor moved: they are referred to by pointer, as on the platform.
class NSObject {
 public:
  NSObject() = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;
  virtual ~NSObject() = default;
};

// conformsToProtocol: for an `id`: the object seen through the protocol, or
// nullptr when it is nil or does not adopt it. Protocols are abstract classes.
template <class Protocol>
Protocol* conformsToProtocol(NSObject* object) {
  return dynamic_cast<Protocol*>(object);
}

// Attribute names of NSAttributedString (the values are NSNumbers).
inline constexpr const char* NSUnderlineStyleAttributeName = "NSUnderline";
inline constexpr const char* NSMarkedClauseSegmentAttributeName = "NSMarkedClauseSegment";
inline constexpr NSInteger NSUnderlineStyleSingle = 1;

using NSAttributes = std::map<std::string, NSInteger>;

// A string with attributes over its whole length. A plain NSString passed
// where the platform accepts either kind is one without attributes.
class NSAttributedString {
 public:
  NSAttributedString(std::string string = {})
      : string_(std::move(string)) {}  // NOLINT: as NSString
  // initWithString:attributes:
  NSAttributedString(std::string string, NSAttributes attributes)
      : string_(std::move(string)), attributes_(std::move(attributes)) {}

  const std::string& string() const { return string_; }
  const NSAttributes& attributes() const { return attributes_; }

 private:
  std::string string_;
  NSAttributes attributes_;
};

}  // namespace varnel::platform
