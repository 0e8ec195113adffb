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
#include "mac/platform/keyboard.hpp"
#include "support/fixture_dictionary.hpp"

namespace varnel::mac::testing {

using platform::NSEvent;
using platform::NSObject;
using platform::NSRange;
using platform::SystemEvent;

inline NSEvent key_down(const std::string& characters, unsigned short keyCode = 0,
                        platform::NSEventModifierFlags flags = 0) {
  return NSEvent(platform::NSEventTypeKeyDown, flags, characters, keyCode);
}

// How the application shows an event that reached it: "⟨Return⟩", "⟨k⟩".
inline std::string as_seen(const NSEvent& event) { return "⟨" + platform::describe(event) + "⟩"; }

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
    calls.push_back("key:" + as_seen(event));
    document += as_seen(event);
  }
};

// A client that is only a responder: it does not speak IMKTextInput.
class PlainResponder : public NSObject, public platform::NSResponder {
 public:
  std::string document;
  void keyDown(const NSEvent& event) override { document += as_seen(event); }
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
  // Key strings as platform::key_events reads them: "kol{Down}{Return}".
  Script& type(NSObject* client, const std::string& keys) {
    Result<std::vector<NSEvent>> events = platform::key_events(keys);
    EXPECT_TRUE(events.ok()) << keys;
    if (!events.ok()) return *this;
    for (NSEvent& e : events.value()) events_.push_back(platform::script::KeyDown{client, e});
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
