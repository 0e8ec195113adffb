// Windows-1252 bytes and the characters that carry them. The legacy 8-bit
// encodings are handled as text in which each byte is written as its
// Windows-1252 character, as the WHATWG Encoding Standard maps it: bytes 0x80
// to 0x9F through the Windows-1252 table (the five bytes the table leaves
// undefined, 0x81 0x8D 0x8F 0x90 0x9D, as U+0081 U+008D U+008F U+0090
// U+009D), every other byte as the code point of the same value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnel {

namespace cp1252_detail {
// Bytes 0x80 to 0x9F.
inline constexpr char32_t high[32] = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178'};
}  // namespace cp1252_detail

// The character of `byte`.
inline char32_t cp1252_char(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? cp1252_detail::high[byte - 0x80] : char32_t{byte};
}

// The byte whose character is `c`, or nullopt when no byte has it.
std::optional<unsigned char> cp1252_byte(char32_t c);

// Bytes to their characters, as UTF-8.
std::string cp1252_decode(std::string_view bytes);

// A character of the text that no byte carries: its 0-based position in
// characters and the character itself.
struct Cp1252Unencodable {
  std::size_t position;
  char32_t character;
};

// UTF-8 text of byte characters back to the bytes. Ill-formed UTF-8 reads as
// U+FFFD, which no byte carries.
struct Cp1252Encoded {
  std::string bytes;
  std::optional<Cp1252Unencodable> unencodable;  // the first such character
};
// `also`, when not 0, is one more character that has a byte: `also_byte`.
Cp1252Encoded cp1252_encode(std::string_view text, char32_t also = 0, unsigned char also_byte = 0);

}  // namespace varnel
