/*
 * Tests whitespace with ICU's White_Space property, and builds trimming and the all-Bengali check
 * on that test and on strict UTF-8 decoding.
 */
#include "store/text_rules.hpp"

#include <unicode/uchar.h>

#include "common/utf8.hpp"

namespace varnel::store_text {

bool is_whitespace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

std::u32string_view trim(std::u32string_view text) {
  while (!text.empty() && is_whitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_whitespace(text.back())) text.remove_suffix(1);
  return text;
}

bool all_bengali(std::string_view text) {
  const auto chars = utf8::decode_strict(text);
  // Invalid UTF-8 is never Bengali, and an empty text passes the empty loop.
  if (!chars) return false;
  for (const char32_t c : *chars) {
    if (!is_bengali(c)) return false;
  }
  return true;
}

}  // namespace varnel::store_text
