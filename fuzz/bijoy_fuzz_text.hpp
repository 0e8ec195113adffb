// Turns fuzz bytes into text for the Bijoy conversions. The first byte picks
// the reading: odd, the rest is UTF-8 as it stands (ill-formed sequences
// included); even, each byte picks a character from the letters, signs and
// glyphs the conversions know, so that the rules meet each other often.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy_tables.hpp"

namespace varnel::fuzz {

inline const std::u32string& bijoy_alphabet() {
  static const std::u32string alphabet = [] {
    std::u32string a;
    for (char32_t c = U'\u0980'; c < U'\u0A00'; ++c) a += c;
    a += U"\u200C\u200D\uFDD0 \t\n\r©“”RzA0123456789";
    for (const auto& [glyph, unicode] : bijoy::tables().glyphs) a += glyph;
    return a;
  }();
  return alphabet;
}

inline std::string bijoy_fuzz_text(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  if (data[0] & 1) return std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto& alphabet = bijoy_alphabet();
  std::string text;
  // Two bytes a character: the alphabet is longer than 256.
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    const std::size_t pick = (std::size_t{data[i]} << 8 | data[i + 1]) % alphabet.size();
    utf8::append(text, alphabet[pick]);
  }
  return text;
}

}  // namespace varnel::fuzz
