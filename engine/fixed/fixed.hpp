// The fixed-layout input engine: every key types the text its layout defines
// for the key and shift level, with two corrections for Bengali: a vowel sign
// where no consonant precedes it becomes the independent vowel, and a danda
// right after a virama becomes the double danda in the virama's place.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "common/key_result.hpp"
#include "engine/fixed/layout.hpp"

namespace varnel {

// The independent vowel of a dependent vowel sign (ি gives ই), or empty for
// every other character.
std::optional<char32_t> full_vowel(char32_t c);

// True for the letters a vowel sign may attach to: KA to HA, nukta, RRA, RHA
// and YYA.
bool is_consonant_like(char32_t c);

class Fixed {
 public:
  explicit Fixed(Layout layout) : layout_(std::move(layout)) {}

  // Types `key` (an unshifted key character) at the level the flags choose.
  // Empty when the layout does not define it: the word ends there.
  KeyResult key(char32_t key, bool shift, bool altgr = false);

  // Takes the last key typed since the word began back: the edit that undoes
  // its edit. Empty when no key was typed.
  KeyResult backspace();

  // Forgets the keys typed; the layout stays.
  void reset() {
    last_.reset();
    typed_.clear();
  }

  const Layout& layout() const { return layout_; }
  // The last character this engine produced, if the previous key typed one.
  std::optional<char32_t> last() const { return last_; }

 private:
  // What one typed key changed: the last character before it, the
  // character it replaced (if any) and how many characters it added.
  struct Typed {
    std::optional<char32_t> last;
    std::optional<char32_t> erased;
    std::size_t added{};
  };

  // Remembers the key's edit (typed after `before`) for backspace.
  KeyEdit record(std::optional<char32_t> before, KeyEdit edit);

  Layout layout_;
  std::optional<char32_t> last_;
  std::vector<Typed> typed_;  // the keys of the word, for backspace
};

}  // namespace varnel
