// The small text operations and letter classes shared by both Bijoy
// directions. Positions are 1-based and counted in characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::bijoy {

inline constexpr char32_t virama = U'\u09CD';
inline constexpr char32_t nukta = U'\u09BC';
inline constexpr char32_t zwnj = U'\u200C';
inline constexpr char32_t zwj = U'\u200D';

// Scans from the left; wherever the text begins with `from`, writes `to` and
// skips `from`. Matches never overlap and written text is never rescanned. An
// empty `from`, or one longer than the text, leaves the text unchanged.
std::u32string replace(std::u32string_view text, std::u32string_view from, std::u32string_view to);

// 1-based position of the first occurrence of `pattern`, or 0 when none.
std::size_t pos(std::u32string_view text, std::u32string_view pattern);

// True when the `length` characters from `start` equal `pattern`. A start below
// 1 counts as 1 and shortens the slice; a slice stops at the end of the text;
// an empty slice, or one whose length differs from the pattern's, is false.
bool mid_is(std::u32string_view text, std::ptrdiff_t start, std::ptrdiff_t length,
            std::u32string_view pattern);

// Replaces the `length` characters from `start` (clamped to the text) by `ch`.
void stuff(std::u32string& text, std::ptrdiff_t start, std::ptrdiff_t length, char32_t ch);

// Consonant letters that take vowel signs and join in clusters.
constexpr bool is_pure_consonant(char32_t c) {
  return (c >= U'\u0995' && c <= U'\u09A8') || (c >= U'\u09AA' && c <= U'\u09B0') ||
         c == U'\u09B2' || (c >= U'\u09B6' && c <= U'\u09B9') || c == U'\u09CE' || c == U'\u09DC' ||
         c == U'\u09DD' || c == U'\u09DF' || c == U'\u09F0' || c == U'\u09F1';
}

// Letters whose glyph ends in a stem on the right: খ গ ঘ ণ থ দ ধ ন প ব ম য র ল
// শ ষ স হ য়. They select the right-hand shapes of ু, ূ, ৃ and the ল-phala.
constexpr bool base_line_right(char32_t c) {
  switch (c) {
    case U'\u0996':  // খ
    case U'\u0997':  // গ
    case U'\u0998':  // ঘ
    case U'\u09A3':  // ণ
    case U'\u09A5':  // থ
    case U'\u09A6':  // দ
    case U'\u09A7':  // ধ
    case U'\u09A8':  // ন
    case U'\u09AA':  // প
    case U'\u09AC':  // ব
    case U'\u09AE':  // ম
    case U'\u09AF':  // য
    case U'\u09B0':  // র
    case U'\u09B2':  // ল
    case U'\u09B6':  // শ
    case U'\u09B7':  // ষ
    case U'\u09B8':  // স
    case U'\u09B9':  // হ
    case U'\u09DF':  // য়
      return true;
    default:
      return false;
  }
}

}  // namespace varnel::bijoy
