// Character classes the store's checks share: the Bengali characters words
// are made of, Bengali digits, and Unicode whitespace trimming.
#pragma once

#include <string>
#include <string_view>

namespace varnel::store_text {

// The Bengali block (digits included) and the two joiners U+200C, U+200D.
constexpr bool is_bengali(char32_t c) {
  return (c >= 0x0980 && c <= 0x09FF) || c == 0x200C || c == 0x200D;
}

constexpr bool is_bengali_digit(char32_t c) { return c >= 0x09E6 && c <= 0x09EF; }

// C0 controls and DEL through the C1 controls.
constexpr bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The Unicode White_Space property.
bool is_whitespace(char32_t c);

// `text` without leading and trailing White_Space characters.
std::u32string_view trim(std::u32string_view text);

// True when `text` is valid UTF-8 made only of Bengali characters (an empty
// text counts as Bengali).
bool all_bengali(std::string_view text);

}  // namespace varnel::store_text
