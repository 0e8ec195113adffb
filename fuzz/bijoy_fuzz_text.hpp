// Fuzz text for the Bijoy conversions: two bytes a character drawn from the
// letters, signs and glyphs the conversions know, so that the rules meet each
// other often.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/legacy/bijoy_tables.hpp"
#include "fuzz_text.hpp"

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
  return fuzz_text(data, size, bijoy_alphabet());
}

}  // namespace varnel::fuzz
