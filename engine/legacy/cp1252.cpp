/*
 * Converts between Windows-1252 bytes and UTF-8 text whose characters each stand for one byte.
 * `cp1252_byte` inverts the 0x80–0x9F table through a reverse array built on first use.
 * `cp1252_decode` maps each byte through `cp1252_char`. `cp1252_encode` maps characters back and
 * stops at the first one with no byte.
 */
#include "engine/legacy/cp1252.hpp"

#include <array>

#include "engine/legacy/utf8_fast.hpp"

namespace varnel {
std::optional<unsigned char> cp1252_byte(char32_t c) {
  // U+0080 falls through to the table, which has no entry for it, so it yields nullopt.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  // The characters of bytes 0x80 to 0x9F all lie below U+2200.
  static const std::array<unsigned char, 0x2200> bytes = [] {
    std::array<unsigned char, 0x2200> b{};
    const auto& high = cp1252_detail::high;
    for (std::size_t i = 0; i < std::size(high); ++i)
      b[high[i]] = static_cast<unsigned char>(0x80 + i);
    return b;
  }();
  // Characters at U+2200 or above always yield nullopt.
  if (c < bytes.size() && bytes[c] != 0) return bytes[c];
  return std::nullopt;
}

std::string cp1252_decode(std::string_view bytes) {
  // Each byte's character takes at most three UTF-8 bytes; the string is shrunk afterwards.
  std::string out(bytes.size() * 3, '\0');
  char* p = out.data();
  for (const char b : bytes) p = legacy::put_utf8(p, cp1252_char(static_cast<unsigned char>(b)));
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

Cp1252Encoded cp1252_encode(std::string_view text, char32_t also, unsigned char also_byte) {
  Cp1252Encoded out;
  // Every character takes at least one UTF-8 byte and encodes to exactly one, so the output never
  // outgrows the input.
  out.bytes.resize(text.size());
  char* p = out.bytes.data();
  const auto byte_of = [&](char32_t c) -> std::optional<unsigned char> {
    // `also` is tested first so it overrides the table; 0 disables it.
    if (c == also && also != 0) return also_byte;
    return cp1252_byte(c);
  };
  const auto fail = [&](std::size_t position, char32_t c) {
    out.bytes.clear();
    out.unencodable = Cp1252Unencodable{position, c};
    return out;
  };
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0, position = 0;
  // `position` counts characters, not bytes, for the failure report.
  for (; i < n; ++position) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      *p++ = static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t c;
    const std::size_t length = legacy::read_short(s, i, n, c);
    // A length of 0 hands the rest of the text to the full decode below.
    if (length == 0) break;
    i += length;
    const auto byte = byte_of(c);
    // `fail` clears the bytes and records the first unencodable character.
    if (!byte) return fail(position, c);
    *p++ = static_cast<char>(*byte);
  }
  if (i < n) {
    // Four bytes, or ill-formed UTF-8 (read as U+FFFD, as everywhere): the
    // rest is decoded as a whole.
    std::u32string rest;
    legacy::decode_utf8(text.substr(i), rest);
    for (const char32_t c : rest) {
      const auto byte = byte_of(c);
      if (!byte) return fail(position, c);
      *p++ = static_cast<char>(*byte);
      // Counting continues from where the fast loop stopped.
      ++position;
    }
  }
  out.bytes.resize(static_cast<std::size_t>(p - out.bytes.data()));
  return out;
}

}  // namespace varnel
