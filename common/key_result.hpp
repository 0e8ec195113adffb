// The answer every input engine (phonetic, fixed layout, rule-based) gives to
// one key: nothing when the key is not part of the word (the engine has ended
// its word), or an edit of the composition.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace varnel {

struct KeyEdit {
  std::string text;     // appended after erasing
  std::size_t erase{};  // characters (code points) to remove from the end first
  bool operator==(const KeyEdit&) const = default;
};

using KeyResult = std::optional<KeyEdit>;

}  // namespace varnel
