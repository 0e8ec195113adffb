// Turns fuzz bytes into text for a converter. The first byte picks the
// reading: odd, the rest is UTF-8 as it stands (ill-formed sequences
// included); even, every two bytes pick a character of `alphabet`, so that the
// characters the converter's rules know meet each other often.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/utf8.hpp"

namespace varnel::fuzz {

inline std::string fuzz_text(const std::uint8_t* data, std::size_t size,
                             const std::u32string& alphabet) {
  if (size == 0) return {};
  if (data[0] & 1) return std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string text;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    const std::size_t pick = (std::size_t{data[i]} << 8 | data[i + 1]) % alphabet.size();
    utf8::append(text, alphabet[pick]);
  }
  return text;
}

}  // namespace varnel::fuzz
