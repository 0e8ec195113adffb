// The editor keeps the roman keys of the word being typed, re-converts them
// after every key and reports each change as characters to remove from the
// end of the previous output followed by a text to append.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sutali/parser.hpp"

namespace sutali {

struct Edit {
  std::string_view insert;     // view into the editor's output
  std::size_t remove_bytes{};  // UTF-8 bytes of the old output's tail to remove
  std::size_t remove_chars{};  // the same tail in characters
  bool ended{};                // the key ended the word
};

class Editor {
 public:
  static Editor new_phonetic();

  // Printable ASCII other than space (33-126) extends the word; any other
  // character ends it, like put_non_char.
  Edit put_char(char32_t c);
  // Ends the word: both buffers become empty.
  Edit put_non_char();

  const std::string& input() const { return input_; }
  const std::string& output() const { return output_; }

 private:
  explicit Editor(Parser parser) : parser_(parser) {}
  std::string input_;   // the roman keys as typed (not case-folded)
  std::string output_;  // the conversion of input_, as last reported
  Parser parser_;
  std::string scratch_;  // the next conversion, swapped with output_
};

}  // namespace sutali
