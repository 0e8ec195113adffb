#include "engine/legacy/cp1252.hpp"

#include <array>

#include "engine/legacy/utf8_fast.hpp"

namespace varnel {
namespace {

// Bytes 0x80 to 0x9F.
constexpr std::array<char32_t, 32> high = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178'};

}  // namespace

char32_t cp1252_char(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : char32_t{byte};
}

std::optional<unsigned char> cp1252_byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  // The characters of bytes 0x80 to 0x9F all lie below U+2200.
  static const std::array<unsigned char, 0x2200> bytes = [] {
    std::array<unsigned char, 0x2200> b{};
    for (std::size_t i = 0; i < high.size(); ++i) b[high[i]] = static_cast<unsigned char>(0x80 + i);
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
