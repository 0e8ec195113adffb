// UTF-8 helpers shared by every library: decoding to code points, encoding,
// validation and character counts. Built on ICU's UTF-8 macros.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::utf8 {

// True when `text` is well-formed UTF-8 (no surrogates, nothing above U+10FFFF).
bool valid(std::string_view text);

// Byte offset of the first ill-formed sequence, or nullopt when the text is valid.
std::optional<std::size_t> first_invalid(std::string_view text);

// Code points of `text`; each ill-formed sequence becomes U+FFFD.
std::u32string decode(std::string_view text);

// Code points of `text`, or nullopt when it is not valid UTF-8.
std::optional<std::u32string> decode_strict(std::string_view text);

// Appends the UTF-8 form of `c` (a Unicode scalar value) to `out`.
void append(std::string& out, char32_t c);

std::string encode(std::u32string_view text);
std::string encode(char32_t c);

// For text that arrives in pieces: the length of the longest prefix of
// `bytes` (which starts where a character starts) that no character or
// ill-formed sequence runs past, whatever bytes come next. Decoding that
// prefix and the rest apart gives the characters of the whole; at most the
// last three bytes are left out.
std::size_t complete_prefix(std::string_view bytes);

// Pieces of a UTF-8 stream cut anywhere, handed on as runs of whole
// characters: the bytes a character cut off at the end of a piece may still
// need are held and put before the next piece.
class Pieces {
 public:
  // What was held and `bytes`, up to their complete prefix; the rest is held.
  // The view lives until the next call.
  std::string_view next(std::string_view bytes);
  // The bytes held back (at most three): what is left when the stream ends.
  const std::string& held() const { return held_; }
  void clear() { held_.clear(); }

 private:
  std::string held_;
  std::string joined_;
};

// The character whose UTF-8 begins at byte `at` of `text`, and its length in
// bytes: length 0 (and U+FFFD) when `text` ends before the character does or
// the bytes there are ill-formed.
struct Step {
  char32_t c;
  std::size_t length;
};
Step char_at(std::string_view text, std::size_t at);
// The first byte of the character that byte `at` of `text` belongs to.
std::size_t char_start(std::string_view text, std::size_t at);

// `text` without the byte-order mark U+FEFF that may begin it as the
// signature of a file: the one mark, not text. A second mark is text.
std::string_view without_signature(std::string_view text);
// `text` without every byte-order mark it begins with, for formats in which
// a leading mark is never part of what is read (a settings document, a list
// line).
std::string_view without_leading_marks(std::string_view text);

// Number of code points in valid UTF-8 `text` (counts lead bytes).
std::size_t length(std::string_view text);

// True for a Unicode scalar value: not a surrogate and at most U+10FFFF.
constexpr bool is_scalar(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

}  // namespace varnel::utf8
