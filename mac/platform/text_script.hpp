// A script of system events in text form, for running the input-method
// process by hand or from a test. One command a line; blank lines and lines
// starting with "#" are skipped:
//
//   connect NAME          a client text connection opens
//   type NAME KEYS        key presses for the client, in the key-string form
//                         of keyboard.hpp (the rest of the line: "kol{Down}")
//   focus-lost NAME       the client loses the focus
//   commit NAME           the system asks for the composition to be committed
//   choose ROW            the user clicks row ROW (from 0) of the candidate window
//   window                prints the candidate window
//   disconnect NAME       the client's connection closes
//
// Each client is a text field that prints every call it receives, one line
// each: `NAME insert "text"`, `NAME mark "text" LOCATION,LENGTH` and, for keys
// that reach the application, `NAME app ⟨Key⟩`. `window` prints
// `window hidden` or `window shown` followed by one `  row "text"` line each.
#pragma once

#include <deque>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "common/result.hpp"
#include "mac/platform/application.hpp"

namespace varnel::platform {

class TextScript {
 public:
  // Reads the script from `in`; its clients print to `out`, which must
  // outlive the run.
  static Result<TextScript> parse(std::istream& in, std::ostream& out);

  TextScript(TextScript&&) noexcept;
  TextScript& operator=(TextScript&&) noexcept;
  ~TextScript();

  // The events, for NSApplication. The script keeps the clients they refer
  // to and must outlive the run.
  std::deque<SystemEvent> take_events() { return std::move(events_); }

 private:
  class Client;

  TextScript() = default;

  std::map<std::string, std::unique_ptr<Client>> clients_;
  std::deque<SystemEvent> events_;
};

}  // namespace varnel::platform
