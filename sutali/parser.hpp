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

  const Patterns& patterns() const { return *patterns_; }

 private:
  const Patterns* patterns_;
};

// One-shot conversion of a whole roman text.
std::string phonetic(std::string_view input);

}  // namespace sutali
