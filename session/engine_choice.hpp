// The engine a session types with: the phonetic engine, or a fixed layout
// chosen by its id. Keys arrive as the characters a key event produced (shift
// already applied); a fixed layout gets the physical key and shift level back.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "common/key_result.hpp"
#include "engine/fixed/fixed.hpp"
#include "engine/phonetic.hpp"

namespace varnel {

// The unshifted key and shift flag a typed character comes from on a US
// keyboard: "!" is shift + "1", "A" is shift + "a", "a" is "a" alone.
std::pair<char32_t, bool> base_key(char32_t typed);

class Engine {
 public:
  Engine() = default;

  // "jatiya" and "probhat" (exactly) select a built-in layout; any other id,
  // or a built-in document that fails to load, selects the phonetic engine.
  static Engine new_for(std::string_view layout_id, PhoneticOptions options);

  KeyResult key(char32_t c);
  // Takes the word's last key back (see Phonetic::backspace).
  KeyResult backspace();
  void reset();
  bool is_phonetic() const { return std::holds_alternative<Phonetic>(v_); }

 private:
  template <class E>
  explicit Engine(E engine) : v_(std::move(engine)) {}
  std::variant<Phonetic, Fixed> v_;
};

}  // namespace varnel
