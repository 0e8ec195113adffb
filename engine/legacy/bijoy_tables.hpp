// The Bijoy glyph tables, read once from the data files compiled into the
// library (data/bijoy/) and shared read-only by both conversions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace varnel::bijoy {

struct Conjunct {
  std::u32string unicode;  // consonants joined by ্
  char32_t glyph;
};

struct Tables {
  // Conjunct glyphs in the order they are applied.
  std::vector<Conjunct> conjuncts;
  // Two-consonant conjuncts (X ্ Y) by pair, the first in table order.
  std::unordered_map<std::uint64_t, char32_t> conjunct_pairs;
  // Letter glyph of each consonant, indexed by code point - U+0980; 0 when none.
  std::array<char32_t, 128> consonants{};
  // Unicode of each Bijoy glyph, in file order.
  std::vector<std::pair<char32_t, std::u32string>> glyphs;
  std::unordered_map<char32_t, std::u32string> glyph_map;
  // The glyphs below U+2220 (all of them), looked up directly.
  std::array<const std::u32string*, 0x2220> direct_glyphs{};

  static std::uint64_t pair_key(char32_t first, char32_t second) {
    return (std::uint64_t{first} << 32) | second;
  }
  // The letter glyph of `c`, or 0 when it is not in the consonant table.
  char32_t consonant(char32_t c) const {
    return c >= U'\u0980' && c < U'\u0A00' ? consonants[c - U'\u0980'] : 0;
  }
  // The Unicode text of Bijoy glyph `c`, or null when it has none.
  const std::u32string* glyph(char32_t c) const {
    if (c < direct_glyphs.size()) return direct_glyphs[c];
    const auto it = glyph_map.find(c);
    return it == glyph_map.end() ? nullptr : &it->second;
  }
};

// Built on first use; a malformed built-in table ends the process.
const Tables& tables();

}  // namespace varnel::bijoy
