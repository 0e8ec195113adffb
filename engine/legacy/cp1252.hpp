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

// The character of `byte`.
char32_t cp1252_char(unsigned char byte);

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
Cp1252Encoded cp1252_encode(std::string_view text);

}  // namespace varnel
