// Tidying of pasted Bengali text: invisible characters, spacing around
// punctuation, blank space at line ends.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/spill_buffer.hpp"
#include "common/utf8.hpp"

namespace varnel {

// Drops soft hyphens, zero-width spaces, word joiners and byte-order marks;
// removes spaces before ।, ॥, !, ",", :, ; and ?; folds runs of spaces, tabs
// and no-break spaces into one space; keeps a zero-width (non-)joiner only
// between two characters that are not white space; trims every line and the
// whole text. Empty lines inside the text stay. Ill-formed UTF-8 is read as
// U+FFFD.
std::string clean(std::string_view text);

// clean() for a text that arrives in pieces, cut anywhere (inside a character
// too): the pieces fed one after another and then finish() hand the sink
// exactly what clean() of the whole text gives. Every rule looks at most one
// character ahead, except that white space after the last visible character
// waits until the text shows whether a visible character follows on the same
// line; that run is held in memory up to a bound and past it in a temporary
// file, so memory stays small whatever the input.
class CleanStream {
 public:
  using Sink = std::function<void(std::string_view)>;
  explicit CleanStream(Sink sink, std::size_t held_in_memory = 1 << 20);
  CleanStream(const CleanStream&) = delete;
  CleanStream& operator=(const CleanStream&) = delete;

  void feed(std::string_view bytes);
  // The end of the text; the stream is then spent.
  void finish();
  // True when white space could not be held in a temporary file (no space
  // left): the output lacks it from then on.
  bool failed() const { return held_.failed(); }
  // True once anything has gone to the sink.
  bool wrote() const { return started_; }

 private:
  void take(char32_t c);   // a character with the invisible ones gone
  void place(char32_t c);  // the tidied character stream, line ends trimmed
  void emit(std::string_view text);
  void hold(char32_t c);
  void drop_held();
  void flush();

  Sink sink_;
  utf8::Pieces pieces_;
  std::string out_;  // output gathered before it goes to the sink
  // One character of lookahead: a joiner stays only between two characters
  // that are not white space.
  bool has_pending_ = false;
  char32_t pending_ = 0;
  bool has_before_ = false;
  char32_t before_ = 0;
  bool ends_with_space_ = false;  // the tidied stream's last character is a space
  // Line ends: nothing is written before the first visible character; after
  // it, white space is held until the next visible one (then written as it
  // was, or as its line feeds alone when it holds any) or the end (dropped).
  bool started_ = false;
  std::size_t line_feeds_ = 0;
  SpillBuffer held_;         // white space held, without a final space
  bool held_space_ = false;  // ... which is here
};

}  // namespace varnel
