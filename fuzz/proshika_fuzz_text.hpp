// Fuzz text for the Proshika conversions: two bytes a character drawn from
// the Bengali block, the joiners, the reph placeholder and the glyph
// characters, so that clusters, signs and rephs meet each other often.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/legacy/proshika_table.hpp"
#include "fuzz_text.hpp"

namespace varnel::fuzz {

inline const std::u32string& proshika_alphabet() {
  static const std::u32string alphabet = [] {
    std::u32string a;
    for (char32_t c = U'\u0980'; c < U'\u0A00'; ++c) a += c;
    a += U"\u200C\u200D\uE000 \n";
    for (unsigned byte = 0x21; byte < 0x100; ++byte)
      a += proshika::cp1252(static_cast<unsigned char>(byte));
    return a;
  }();
  return alphabet;
}

inline std::string proshika_fuzz_text(const std::uint8_t* data, std::size_t size) {
  return fuzz_text(data, size, proshika_alphabet());
}

}  // namespace varnel::fuzz
