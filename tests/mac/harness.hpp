// Running the input-method process on the platform stand-in: a bundle in a
// temporary folder, a recording client, key events written as short
// strings, and a look at the candidate window from inside the run loop.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "mac/input_method.hpp"
#include "mac/platform/application.hpp"
#include "mac/platform/event.hpp"
#include "mac/platform/input_method_kit.hpp"
#include "support/fixture_dictionary.hpp"

namespace varnel::mac::testing {

using platform::NSEvent;
using platform::NSObject;
using platform::NSRange;
using platform::SystemEvent;

// Keys with a name, written "{Name}" in a key string.
struct NamedKey {
  const char* name;
  unsigned short keyCode;
  const char* characters;
  platform::NSEventModifierFlags flags;
};

inline constexpr NamedKey kNamedKeys[] = {
    {"Return", 36, "\r", 0},
    {"Enter", 76, "\x03", platform::NSEventModifierFlagNumericPad},
    {"Tab", 48, "\t", 0},
    {"Delete", 51, "\x7f", 0},
    {"Escape", 53, "\x1b", 0},
    {"Home", 115, "\xef\x9c\xa9", platform::NSEventModifierFlagFunction},
    {"End", 119, "\xef\x9c\xab", platform::NSEventModifierFlagFunction},
    {"PageUp", 116, "\xef\x9c\xac", platform::NSEventModifierFlagFunction},
    {"PageDown", 121, "\xef\x9c\xad", platform::NSEventModifierFlagFunction},
    {"ForwardDelete", 117, "\xef\x9c\xa8", platform::NSEventModifierFlagFunction},
    {"Left", 123, "\xef\x9c\x82",
     platform::NSEventModifierFlagFunction | platform::NSEventModifierFlagNumericPad},
    {"Right", 124, "\xef\x9c\x83",
     platform::NSEventModifierFlagFunction | platform::NSEventModifierFlagNumericPad},
    {"Down", 125, "\xef\x9c\x81",
     platform::NSEventModifierFlagFunction | platform::NSEventModifierFlagNumericPad},
    {"Up", 126, "\xef\x9c\x80",
     platform::NSEventModifierFlagFunction | platform::NSEventModifierFlagNumericPad},
    {"F5", 96, "\xef\x9c\x88", platform::NSEventModifierFlagFunction},  // U+F708
    {"Cmd-c", 8, "c", platform::NSEventModifierFlagCommand},
    {"Ctrl-a", 0, "\x01", platform::NSEventModifierFlagControl},
    {"Opt-k", 40, "\xcb\x9a", platform::NSEventModifierFlagOption},  // ˚
    {"Shift-A", 0, "A", platform::NSEventModifierFlagShift},
    {"Shift-T", 17, "T", platform::NSEventModifierFlagShift},
    {"CapsLock-k", 40, "K", platform::NSEventModifierFlagCapsLock},
};

inline NSEvent key_down(const std::string& characters, unsigned short keyCode = 0,
                        platform::NSEventModifierFlags flags = 0) {
  return NSEvent(platform::NSEventTypeKeyDown, flags, characters, keyCode);
}

// The events of a key string: each character is one key (space has key
// code 49, the others 0, which no character key of the controller's table
// uses), "{Name}" is a named key.
inline std::vector<NSEvent> key_events(const std::string& keys) {
  std::vector<NSEvent> out;
  for (std::size_t i = 0; i < keys.size();) {
    if (keys[i] == '{') {
      const std::size_t end = keys.find('}', i);
      const std::string name = keys.substr(i + 1, end - i - 1);
      bool found = false;
      for (const NamedKey& k : kNamedKeys) {
        if (name == k.name) {
          out.push_back(key_down(k.characters, k.keyCode, k.flags));
          found = true;
        }
      }
      EXPECT_TRUE(found) << "no key named " << name;
      i = end + 1;
    } else {
      // One UTF-8 character.
      std::size_t n = 1;
      while (i + n < keys.size() && (static_cast<unsigned char>(keys[i + n]) & 0xC0) == 0x80) ++n;
      out.push_back(key_down(keys.substr(i, n), keys[i] == ' ' ? 49 : 0));
      i += n;
    }
  }
  return out;
}

// How the application shows an event that reached it: "⟨Name⟩".
inline std::string describe(const NSEvent& event) {
  for (const NamedKey& k : kNamedKeys) {
    if (event.keyCode() == k.keyCode && event.modifierFlags() == k.flags &&
        event.characters() == k.characters) {
      return std::string("⟨") + k.name + "⟩";
    }
  }
  return "⟨" + event.characters() + "⟩";
}

// A text field: what was inserted, every marked-text update, and every key
// that reached the application.
class RecordingClient : public NSObject,
                        public platform::IMKTextInput,
                        public platform::NSResponder {
 public:
  struct Mark {
    std::string text;
    platform::NSAttributes attributes;
    NSRange selection;
    NSRange replacement;
  };

  // Committed text with every key the application received, as "⟨Name⟩".
  std::string document;
  // The marked text now shown.
  std::string marked;
  // Every call, in order: "insert:<text>", "mark:<text>", "key:⟨Name⟩".
  std::vector<std::string> calls;
  std::vector<Mark> marks;
  std::vector<NSRange> insert_ranges;

  void insertText_replacementRange(const platform::NSAttributedString& string,
                                   NSRange replacementRange) override {
    calls.push_back("insert:" + string.string());
    insert_ranges.push_back(replacementRange);
    document += string.string();
    marked.clear();
  }
  void setMarkedText_selectionRange_replacementRange(const platform::NSAttributedString& string,
                                                     NSRange selectionRange,
                                                     NSRange replacementRange) override {
    calls.push_back("mark:" + string.string());
    marks.push_back({string.string(), string.attributes(), selectionRange, replacementRange});
    marked = string.string();
  }
  void keyDown(const NSEvent& event) override {
    calls.push_back("key:" + describe(event));
    document += describe(event);
  }
};

// A client that is only a responder: it does not speak IMKTextInput.
class PlainResponder : public NSObject, public platform::NSResponder {
 public:
  std::string document;
  void keyDown(const NSEvent& event) override { document += describe(event); }
};

// The candidate window as seen from inside the process.
struct Window {
  bool exists = false;
  bool visible = false;
  std::vector<std::string> rows;
  platform::IMKCandidatePanelType panel_type = 0;
  platform::IMKCandidatesLocationHint location_hint = 0;
  int times_shown = 0;
};

inline SystemEvent look_at_window(Window& out) {
  return platform::script::Inspect{[&out](platform::NSApplication& app) {
    out = Window{};
    if (app.panels().empty()) return;
    const platform::IMKCandidates& panel = *app.panels().front();
    out = {true,
           panel.is_visible(),
           panel.rows(),
           panel.panel_type(),
           panel.location_hint(),
           panel.times_shown()};
  }};
}

// An input-method bundle in a temporary folder.
class Bundle {
 public:
  enum Dictionary { kWithDictionary, kWithoutDictionary };

  // The bundle with the Info.plist of the source tree and, when asked, a
  // small dictionary: "kol" gives five rows (কল and four completions),
  // "ami" one.
  explicit Bundle(Dictionary dictionary = kWithDictionary)
      : Bundle(read(std::string(VARNEL_SOURCE_DIR) + "/mac/Info.plist"), dictionary) {}

  Bundle(const std::string& info_plist, Dictionary dictionary) : path_(dir_.path() / "Varnel.app") {
    std::filesystem::create_directories(path_ / "Contents" / "Resources");
    std::filesystem::create_directories(path_ / "Contents" / "MacOS");
    std::ofstream(path_ / "Contents" / "Info.plist") << info_plist;
    if (dictionary == kWithDictionary) {
      varnel::testing::write_dictionary(
          (path_ / "Contents" / "Resources" / "words.sqlite").string(),
          {.words = {"কল", "কলম", "কলা", "কলকাতা", "কলকব্জা", "কলরব", "আমি"}});
    }
  }

  const std::filesystem::path& path() const { return path_; }

  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  varnel::testing::TempDir dir_;
  std::filesystem::path path_;
};

// A script under construction, then run as the whole process.
class Script {
 public:
  Script& connect(NSObject* client) {
    events_.push_back(platform::script::Connect{client});
    return *this;
  }
  Script& type(NSObject* client, const std::string& keys) {
    for (NSEvent& e : key_events(keys)) events_.push_back(platform::script::KeyDown{client, e});
    return *this;
  }
  Script& event(NSObject* client, const NSEvent& e) {
    events_.push_back(platform::script::KeyDown{client, e});
    return *this;
  }
  Script& focus_lost(NSObject* client) {
    events_.push_back(platform::script::FocusLost{client});
    return *this;
  }
  Script& commit_request(NSObject* client) {
    events_.push_back(platform::script::CommitRequest{client});
    return *this;
  }
  Script& choose_row(std::size_t row) {
    events_.push_back(platform::script::ChooseRow{row});
    return *this;
  }
  Script& disconnect(NSObject* client) {
    events_.push_back(platform::script::Disconnect{client});
    return *this;
  }
  Script& look(Window& window) {
    events_.push_back(look_at_window(window));
    return *this;
  }
  Script& inspect(std::function<void(platform::NSApplication&)> look) {
    events_.push_back(platform::script::Inspect{std::move(look)});
    return *this;
  }

  // Starts the process in `bundle`, runs the script and returns the
  // process status.
  int run(const Bundle& bundle) {
    platform::NSApplication application(platform::NSBundle(bundle.path()), std::move(events_));
    events_.clear();
    return input_method_main(application);
  }

 private:
  std::deque<SystemEvent> events_;
};

}  // namespace varnel::mac::testing
