// The phonetic converter: roman text to Bengali through the built-in pattern
// table, longest key first, with context rules on the neighbouring roman
// characters.
#pragma once

#include <string>
#include <string_view>

namespace sutali {

class Patterns;

// Folds upper-case ASCII letters to lower case, except the letters that have
// keys of their own (D G I J N O R S T U Y Z).
char32_t conditional_lowercase(char32_t c);

// conditional_lowercase on one byte of UTF-8 text: ASCII bytes never occur
// inside a multi-byte sequence, so folding byte by byte folds the text.
char fold(char byte);

class Parser {
 public:
  // A parser over the built-in table. The index is built once per process and
  // shared; building a parser is cheap.
  static Parser new_phonetic();

  // A parser over any index; `patterns` must outlive the parser.
  explicit Parser(const Patterns* patterns) : patterns_(patterns) {}

  // Clears `output`, then writes the conversion of `input` into it. Text
  // without a key (spaces, punctuation, any non-ASCII character) is copied
  // unchanged.
  void convert_into(std::string_view input, std::string& output) const;
  std::string convert(std::string_view input) const;

  // One token of the case-folded text `folded` (see fold) starting at byte
  // `i`: appends its conversion to `output`, sets `prev` (the roman character
  // before the token, a space at the start) to the token's last character and
  // returns the byte after the token. Converting token after token from 0
  // with prev = ' ' is convert_into.
  std::size_t convert_token(std::string_view folded, std::size_t i, char32_t& prev,
                            std::string& output) const;

  // How many bytes from a token's first byte its conversion can depend on
  // (Patterns::lookahead): a token of ASCII text that starts at least this
  // many bytes before the end converts the same whatever follows.
  std::size_t lookahead() const;

  const Patterns& patterns() const { return *patterns_; }

 private:
  const Patterns* patterns_;
};

// Parser::convert for a text that arrives in pieces, cut anywhere (inside a
// character too): the pieces fed one after another and then finish() append
// exactly the conversion of the whole. A token is converted once the text
// holds lookahead() bytes after its start and a whole character beyond, so
// only those few bytes are held.
class ConvertStream {
 public:
  explicit ConvertStream(Parser parser = Parser::new_phonetic())
      : parser_(parser), hold_(parser.lookahead() + 4) {}

  void feed(std::string_view bytes, std::string& out);
  // The end of the text; the stream is then ready for a new one.
  void finish(std::string& out);

 private:
  Parser parser_;
  std::size_t hold_;
  std::string folded_;  // case-folded bytes not yet converted
  char32_t prev_ = U' ';
};

// One-shot conversion of a whole roman text.
std::string phonetic(std::string_view input);

}  // namespace sutali
