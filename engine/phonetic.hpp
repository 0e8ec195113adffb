// The phonetic input engine: wraps one editor, adds the three typing options
// and decides which keys belong to the phonetic word.
#pragma once

#include <string>
#include <string_view>

#include "common/key_result.hpp"
#include "sutali/editor.hpp"

namespace varnel {

// Always in this order: bangla_digits, dari, visarga.
struct PhoneticOptions {
  bool bangla_digits = false;  // digits are typed through the converter
  bool dari = true;            // "." types the danda
  bool visarga = true;         // ":" is typed through the converter
  bool operator==(const PhoneticOptions&) const = default;
};

class Phonetic {
 public:
  Phonetic() : Phonetic(PhoneticOptions{}) {}
  static Phonetic with_options(PhoneticOptions options) { return Phonetic(options); }

  KeyResult key(char32_t c);
  // Takes the last key of the word back: the edit that turns the composition
  // into the one the word's other keys type. Empty when the word has no key.
  KeyResult backspace();
  void reset();
  void set_options(PhoneticOptions options);
  const PhoneticOptions& options() const { return options_; }

 private:
  explicit Phonetic(PhoneticOptions options)
      : editor_(sutali::Editor::new_phonetic()), options_(options) {}
  sutali::Editor editor_;
  PhoneticOptions options_;
  bool after_dari_ = false;  // the previous key produced a danda
};

// One-shot conversion of a roman text with the built-in table.
inline std::string phonetic(std::string_view roman) { return sutali::phonetic(roman); }

}  // namespace varnel
