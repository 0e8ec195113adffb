#include "engine/legacy/cp1252.hpp"

#include <array>

#include "engine/legacy/utf8_fast.hpp"

namespace varnel {
std::optional<unsigned char> cp1252_byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  // The characters of bytes 0x80 to 0x9F all lie below U+2200.
  static const std::array<unsigned char, 0x2200> bytes = [] {
    std::array<unsigned char, 0x2200> b{};
    const auto& high = cp1252_detail::high;
    for (std::size_t i = 0; i < std::size(high); ++i)
      b[high[i]] = static_cast<unsigned char>(0x80 + i);
    return b;
  }();
  if (c < bytes.size() && bytes[c] != 0) return bytes[c];
  return std::nullopt;
}

std::string cp1252_decode(std::string_view bytes) {
  std::string out(bytes.size() * 3, '\0');
  char* p = out.data();
  for (const char b : bytes) p = legacy::put_utf8(p, cp1252_char(static_cast<unsigned char>(b)));
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

Cp1252Encoded cp1252_encode(std::string_view text) {
  Cp1252Encoded out;
  std::u32string chars;
  legacy::decode_utf8(text, chars);
  out.bytes.reserve(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const auto byte = cp1252_byte(chars[i]);
    if (!byte) {
      out.bytes.clear();
      out.unencodable = Cp1252Unencodable{i, chars[i]};
      return out;
    }
    out.bytes += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace varnel
