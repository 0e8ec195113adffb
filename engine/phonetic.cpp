/*
 * Decides, key by key, whether a character joins the editor's phonetic word and returns the edit
 * to apply, or ends the word and passes through with no edit. The after_dari_ flag lasts for one
 * key only, because every entry point clears it first.
 */
#include "engine/phonetic.hpp"

namespace varnel {

KeyResult Phonetic::key(char32_t c) {
  const bool was_after_dari = after_dari_;
  after_dari_ = false;
  if (c == U'.') {
    editor_.put_non_char();
    if (!options_.dari) return std::nullopt;
    // A second "." straight after a danda removes that danda and types a plain ".".
    if (was_after_dari) return KeyEdit{".", 1};
    after_dari_ = true;
    return KeyEdit{"\u0964", 0};
  }
  if ((c == U':' && !options_.visarga) || (c >= U'0' && c <= U'9' && !options_.bangla_digits)) {
    editor_.put_non_char();
    return std::nullopt;
  }
  const sutali::Edit edit = editor_.put_char(c);
  if (edit.ended) return std::nullopt;
  return KeyEdit{std::string(edit.insert), edit.remove_chars};
}

KeyResult Phonetic::backspace() {
  after_dari_ = false;
  if (editor_.input().empty()) return std::nullopt;
  const sutali::Edit edit = editor_.pop_char();
  return KeyEdit{std::string(edit.insert), edit.remove_chars};
}

void Phonetic::reset() {
  editor_.put_non_char();
  after_dari_ = false;
}

void Phonetic::set_options(PhoneticOptions options) {
  options_ = options;
  reset();
}

}  // namespace varnel
