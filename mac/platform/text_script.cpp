/*
 * Turns a line-based text script into a queue of SystemEvent values and the pretend clients they
 * act on. parse reads one line at a time, drops a trailing '\r', skips blank and '#' lines and
 * maps each command to events. A client is created the first time its name appears and shared by
 * every later line naming it. Clients and window inspections write what they see to the given
 * stream, and a bad line stops parsing with an error that carries its line number, counted from 1.
 */
#include "mac/platform/text_script.hpp"

#include <sstream>
#include <utility>

#include "mac/platform/input_method_kit.hpp"
#include "mac/platform/keyboard.hpp"

namespace varnel::platform {

// A pretend text field that prints each call it receives; the replacement ranges are ignored.
class TextScript::Client : public NSObject, public IMKTextInput, public NSResponder {
 public:
  Client(std::string name, std::ostream& out) : name_(std::move(name)), out_(out) {}

  void insertText_replacementRange(const NSAttributedString& string, NSRange) override {
    out_ << name_ << " insert \"" << string.string() << "\"\n";
  }
  void setMarkedText_selectionRange_replacementRange(const NSAttributedString& string,
                                                     NSRange selectionRange, NSRange) override {
    // The selection is printed as location,length, for example 4,0 for a caret after four units.
    out_ << name_ << " mark \"" << string.string() << "\" " << selectionRange.location << ","
         << selectionRange.length << "\n";
  }
  void keyDown(const NSEvent& event) override {
    out_ << name_ << " app ⟨" << describe(event) << "⟩\n";
  }

 private:
  std::string name_;
  std::ostream& out_;
};

// Defaulted here, where Client is a complete type, because destroying a unique_ptr<Client> needs
// its full definition.
TextScript::TextScript(TextScript&&) noexcept = default;
TextScript& TextScript::operator=(TextScript&&) noexcept = default;
TextScript::~TextScript() = default;

Result<TextScript> TextScript::parse(std::istream& in, std::ostream& out) {
  TextScript script;
  const auto client = [&](const std::string& name) {
    // operator[] adds an empty pointer for a new name, so the first mention creates the Client;
    // the map owns it while events hold only the raw pointer.
    std::unique_ptr<Client>& c = script.clients_[name];
    if (c == nullptr) c = std::make_unique<Client>(name, out);
    return c.get();
  };
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string command;
    std::string name;
    words >> command;
    // '#' counts only as the first character of the first word, after >> has skipped any leading
    // spaces.
    if (command.empty() || command.front() == '#') continue;
    const auto error = [&](const std::string& what) {
      return fail("line " + std::to_string(number) + ": " + what);
    };
    if (command == "window") {
      // out is captured by reference, and the window is printed when the event runs, not while
      // parsing.
      script.events_.push_back(script::Inspect{[&out](NSApplication& app) {
        for (const IMKCandidates* panel : app.panels()) {
          out << (panel->is_visible() ? "window shown\n" : "window hidden\n");
          if (!panel->is_visible()) continue;
          for (const std::string& row : panel->rows()) out << "  row \"" << row << "\"\n";
        }
      }});
      continue;
    }
    if (command == "choose") {
      std::size_t row = 0;
      // A missing or non-numeric row fails here; the row is not checked against the window.
      if (!(words >> row)) return error("choose needs a row number");
      script.events_.push_back(script::ChooseRow{row});
      continue;
    }
    if (!(words >> name)) return error(command + " needs a client name");
    if (command == "connect") {
      script.events_.push_back(script::Connect{client(name)});
    } else if (command == "disconnect") {
      script.events_.push_back(script::Disconnect{client(name)});
    } else if (command == "focus-lost") {
      script.events_.push_back(script::FocusLost{client(name)});
    } else if (command == "commit") {
      script.events_.push_back(script::CommitRequest{client(name)});
    } else if (command == "type") {
      std::string keys;
      // The rest of the line, after leading white space, is the key string; each key becomes its
      // own KeyDown event, so one type line may add several.
      std::getline(words >> std::ws, keys);
      Result<std::vector<NSEvent>> events = key_events(keys);
      if (!events) return error(events.error());
      for (NSEvent& event : events.value()) {
        script.events_.push_back(script::KeyDown{client(name), std::move(event)});
      }
    } else {
      return error("unknown command \"" + command + "\"");
    }
  }
  return script;
}

}  // namespace varnel::platform
