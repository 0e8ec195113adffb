// Turns fuzz bytes into text for the Proshika conversions. The first byte
// picks the reading: odd, the rest is UTF-8 as it stands (ill-formed sequences
// included); even, every two bytes pick a character from the Bengali block,
// the joiners, the reph placeholder and the glyph characters, so that
// clusters, signs and rephs meet each other often.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/utf8.hpp"
#include "engine/legacy/proshika_table.hpp"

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
  if (size == 0) return {};
  if (data[0] & 1) return std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto& alphabet = proshika_alphabet();
  std::string text;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    const std::size_t pick = (std::size_t{data[i]} << 8 | data[i + 1]) % alphabet.size();
    utf8::append(text, alphabet[pick]);
  }
  return text;
}

}  // namespace varnel::fuzz
