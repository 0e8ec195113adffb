// The Proshika glyph table: the loader for its text form (data/proshika/
// table.tsv), the forward table (Unicode -> bytes) and the reverse table
// (bytes -> Unicode), and the character classes both directions share.
// Internal to the converter; exposed for its tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/legacy/cp1252.hpp"

namespace varnel::proshika {

// Placeholder the reverse table gives for the reph glyph; the reph is moved to
// the front of its cluster afterwards.
inline constexpr char32_t kRephPlaceholder = U'\uE000';
inline constexpr char32_t kVirama = U'\u09CD';
inline constexpr char32_t kNukta = U'\u09BC';
inline constexpr char32_t kZwnj = U'\u200C';
inline constexpr char32_t kZwj = U'\u200D';

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::u32string_view s) const {
    return std::hash<std::u32string_view>{}(s);
  }
};

template <class V>
using KeyMap = std::unordered_map<std::u32string, V, KeyHash, std::equal_to<>>;

// Unicode text (normalized; "reph" and "-X" for the reph and phala glyphs)
// to its glyphs as UTF-8 Windows-1252 characters.
struct Table {
  KeyMap<std::string> entries;
  std::size_t longest = 0;  // greatest key length in characters

  const std::string* find(std::u32string_view key) const {
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
  }
};

// Glyphs (as Windows-1252 characters) to Unicode text.
struct Reverse {
  KeyMap<std::u32string> entries;
  std::size_t longest = 0;  // greatest key length in characters

  const std::u32string* find(std::u32string_view key) const {
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
  }
};

// The Windows-1252 character of a byte; the undefined bytes 0x81 0x8D 0x8F
// 0x90 0x9D are the C1 controls of the same value.
inline char32_t cp1252(unsigned char byte) { return cp1252_char(byte); }

// Reads the table text: comment and blank lines skipped, tab-separated
// columns what / bytes / certainty / note, of which the first two count.
// Lines without a tab, without a what text or without any readable byte
// define nothing.
Table parse_table(std::string_view text);

// The reverse of a forward table, with the alternative glyph widths added.
Reverse build_reverse(const Table& forward);

// The built-in tables, built once on first use and then read without locks.
const Table& table();
const Reverse& reverse();

// ড় ঢ় য় precomposed (a nukta elsewhere dropped), ো and ৌ split into ে + া / ৗ.
std::u32string normalize(std::u32string_view text);

// Appends the glyphs of one consonant cluster (the consonants only, without
// their viramas): the longest conjuncts the table has, phala forms for the
// letters that have them, and a visible virama where nothing joins.
void render_group(const Table& table, std::u32string_view consonants, std::string& out);

// Consonants as the converter counts them (ৎ is not one).
constexpr bool is_consonant(char32_t c) {
  return (c >= 0x0995 && c <= 0x09A8) || (c >= 0x09AA && c <= 0x09B0) || c == 0x09B2 ||
         (c >= 0x09B6 && c <= 0x09B9) || c == 0x09DC || c == 0x09DD || c == 0x09DF;
}

}  // namespace varnel::proshika
