// The editor keeps the roman keys of the word being typed, converts them after
// every key and reports each change as characters to remove from the end of
// the previous output followed by a text to append.
//
// A key costs the same however long the word is: the tokens that start at
// least Parser::lookahead() keys before the end convert the same whatever is
// typed next, so their output is kept and only the tokens after them are
// converted again. The output is always the one-shot conversion of input().
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
  // Takes the last key back: the output becomes the conversion of the keys
  // before it. Nothing changes when there is no key.
  Edit pop_char();

  const std::string& input() const { return input_; }
  const std::string& output() const { return output_; }

 private:
  // The end of one kept token: input and output bytes up to it, and the
  // roman character the next token sees before it.
  struct Mark {
    std::size_t input_end{};
    std::size_t output_end{};
    char32_t prev = U' ';
  };

  explicit Editor(Parser parser) : parser_(parser), lookahead_(parser.lookahead()) {}
  // Converts the keys after the kept tokens again, keeps the tokens that can
  // no longer change, and reports the change from the old output.
  Edit convert_tail();
  Mark kept() const { return marks_.empty() ? Mark{} : marks_.back(); }

  std::string input_;        // the roman keys as typed (not case-folded)
  std::string folded_;       // input_ case-folded
  std::string output_;       // the conversion of input_, as last reported
  std::vector<Mark> marks_;  // the kept tokens, in order
  Parser parser_;
  std::size_t lookahead_;
  std::string scratch_;  // the new conversion of the tail
};

}  // namespace sutali
