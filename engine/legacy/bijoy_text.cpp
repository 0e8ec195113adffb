/*
 * Implements the text helpers that both Bijoy directions share. They work on UTF-32 text with
 * 1-based character positions: a left-to-right non-overlapping replace, a find that reports 0 for
 * no match, and a slice comparison and a slice overwrite that clamp their ranges.
 */
#include "engine/legacy/bijoy_text.hpp"

#include <algorithm>

namespace varnel::bijoy {

std::u32string replace(std::u32string_view text, std::u32string_view from, std::u32string_view to) {
  if (from.empty() || from.size() > text.size()) return std::u32string(text);
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // compare truncates at the text's end, so a partial match at the tail never equals `from`;
    // "abab" with "ab"→"x" gives "xx".
    if (text.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::size_t pos(std::u32string_view text, std::u32string_view pattern) {
  if (pattern.size() > text.size()) return 0;
  const std::size_t at = text.find(pattern);
  // Adding 1 makes the position 1-based so 0 can mean no match: "ab" in "cab" gives 2.
  return at == std::u32string_view::npos ? 0 : at + 1;
}

bool mid_is(std::u32string_view text, std::ptrdiff_t start, std::ptrdiff_t length,
            std::u32string_view pattern) {
  if (start < 1) {
    // Example: start 0, length 3 becomes start 1, length 2.
    length -= 1 - start;
    start = 1;
  }
  const auto size = static_cast<std::ptrdiff_t>(text.size());
  if (length <= 0 || start > size) return false;
  // Example: size 5, start 4, length 9 trims to 2.
  length = std::min(length, size - start + 1);
  if (length != static_cast<std::ptrdiff_t>(pattern.size())) return false;
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)) ==
         pattern;
}

// Example: "abcde", start 2, length 2 gives "aXde". A length of 0 or less inserts `ch` without
// removing anything, and a start past the end appends it.
void stuff(std::u32string& text, std::ptrdiff_t start, std::ptrdiff_t length, char32_t ch) {
  const auto size = static_cast<std::ptrdiff_t>(text.size());
  std::ptrdiff_t end =
      std::clamp(start + std::max<std::ptrdiff_t>(length, 0), std::ptrdiff_t{1}, size + 1);
  start = std::clamp(start, std::ptrdiff_t{1}, size + 1);
  end = std::max(end, start);
  text.replace(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start), 1, ch);
}

}  // namespace varnel::bijoy
