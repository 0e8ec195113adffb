/*
 * Thin wrappers over ICU's UTF-8 macros. Validation and decoding step through the bytes with
 * U8_NEXT, and encoding goes through append. The streaming helpers (complete_prefix and Pieces)
 * decide how many trailing bytes to hold back between pieces. Offsets are kept as int32_t because
 * the macros take that type.
 */
#include "utf8.hpp"

#include <unicode/utf8.h>

#include <cstdint>

namespace varnel::utf8 {

std::optional<std::size_t> first_invalid(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < n) {
    // start keeps the offset of the sequence's first byte, because U8_NEXT has already moved i
    // past it when it reports an error.
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) return static_cast<std::size_t>(start);
  }
  return std::nullopt;
}

bool valid(std::string_view text) { return !first_invalid(text).has_value(); }

std::u32string decode(std::string_view text) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count bounds the output size.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < n) {
    UChar32 c;
    // Each ill-formed sequence yields one U+FFFD, and decoding carries on after it.
    U8_NEXT_OR_FFFD(s, i, n, c);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

std::optional<std::u32string> decode_strict(std::string_view text) {
  if (!valid(text)) return std::nullopt;
  return decode(text);
}

void append(std::string& out, char32_t c) {
  uint8_t buf[U8_MAX_LENGTH];
  int32_t len = 0;
  UBool error = false;
  U8_APPEND(buf, len, U8_MAX_LENGTH, static_cast<UChar32>(c), error);
  if (error) {
    // Not a scalar value: write U+FFFD so the output stays well-formed.
    out.append("\xEF\xBF\xBD");
    return;
  }
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
}

std::string encode(std::u32string_view text) {
  std::string out;
  // Three bytes per code point covers Bengali text; four-byte characters just make the string
  // grow.
  out.reserve(text.size() * 3);
  for (char32_t c : text) append(out, c);
  return out;
}

std::string encode(char32_t c) {
  std::string out;
  append(out, c);
  return out;
}

std::size_t complete_prefix(std::string_view bytes) {
  const std::size_t n = bytes.size();
  if (n == 0 || static_cast<unsigned char>(bytes[n - 1]) < 0x80) return n;
  // A byte that is not a continuation byte always starts a sequence. When the
  // last three bytes are all continuation bytes, the sequence holding the last
  // one began at least four bytes back, so it is as long as it can be.
  for (std::size_t q = n; q > 0 && n - q < 3;) {
    --q;
    // The first lead or ASCII byte found within the last three is where the held tail starts. For
    // "ab\xC3\xA9" this returns 2, and a lone final lead byte gives n - 1, while a complete
    // four-byte character at the end gives n.
    if ((static_cast<unsigned char>(bytes[q]) & 0xC0) != 0x80) return q;
  }
  return n;
}

std::string_view Pieces::next(std::string_view bytes) {
  if (!held_.empty()) {
    // joined_ owns the concatenation, so the returned view may point into it and stays valid only
    // until the next call.
    joined_.assign(held_).append(bytes);
    bytes = joined_;
  }
  const std::size_t whole = complete_prefix(bytes);
  held_.assign(bytes.substr(whole));
  return bytes.substr(0, whole);
}

Step char_at(std::string_view text, std::size_t at) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  auto i = static_cast<int32_t>(at);
  UChar32 c;
  U8_NEXT(s, i, n, c);
  // On failure the length is 0 even though U8_NEXT moved i, so a caller sees no progress.
  if (c < 0) return {U'\uFFFD', 0};
  return {static_cast<char32_t>(c), static_cast<std::size_t>(i) - at};
}

std::size_t char_start(std::string_view text, std::size_t at) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  auto i = static_cast<int32_t>(at);
  // Steps back over continuation bytes to the lead byte, never below offset 0.
  U8_SET_CP_START(s, 0, i);
  return static_cast<std::size_t>(i);
}

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

std::string_view without_signature(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string_view without_leading_marks(std::string_view text) {
  while (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::size_t length(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char b : text) {
    if ((b & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace varnel::utf8
