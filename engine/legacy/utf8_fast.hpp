// UTF-8 in and out for the converters' inner loops: whole texts at a time,
// without a call per character. Same results as common/utf8.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/utf8.hpp"

namespace varnel::legacy {

// Writes `c` at `p` (U+FFFD for a value that is not a scalar value) and
// returns the end of what it wrote; at most 4 bytes.
inline char* put_utf8(char* p, char32_t c) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    p = put_utf8(p, 0xFFFD);
  }
  return p;
}

// Appends the UTF-8 of `c` to `out`.
inline void append_char(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return;
  }
  char buffer[4];
  out.append(buffer, static_cast<std::size_t>(put_utf8(buffer, c) - buffer));
}

// Appends the UTF-8 of `text` to `out`.
inline void append_utf8(std::string& out, std::u32string_view text) {
  const std::size_t at = out.size();
  out.resize(at + 4 * text.size());
  char* p = out.data() + at;
  for (const char32_t c : text) p = put_utf8(p, c);
  out.resize(static_cast<std::size_t>(p - out.data()));
}

// Reads the well-formed one-, two- or three-byte sequence at s[i] (of n
// bytes) into `c` and returns its length; 0 for anything else (four bytes, or
// any fault), which callers leave to the shared decoder.
inline std::size_t read_short(const unsigned char* s, std::size_t i, std::size_t n, char32_t& c) {
  const unsigned char b = s[i];
  if (b < 0x80) {
    c = b;
    return 1;
  }
  if (b >= 0xC2 && b < 0xE0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
    c = (char32_t{b & 0x1Fu} << 6) | (s[i + 1] & 0x3Fu);
    return 2;
  }
  if (b >= 0xE0 && b < 0xF0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 &&
      (s[i + 2] & 0xC0) == 0x80) {
    c = (char32_t{b & 0x0Fu} << 12) | (char32_t{s[i + 1] & 0x3Fu} << 6) | (s[i + 2] & 0x3Fu);
    if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) return 3;
  }
  return 0;
}

// Decodes `text` into `out` (replacing its contents); each ill-formed
// sequence becomes U+FFFD, as utf8::decode does.
inline void decode_utf8(std::string_view text, std::u32string& out) {
  out.resize(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t w = 0;
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out[w++] = b;
      ++i;
      continue;
    }
    // Well-formed two- and three-byte sequences here; anything else (four
    // bytes, or any fault) is left to the shared decoder.
    char32_t c;
    if (const std::size_t length = read_short(s, i, n, c)) {
      out[w++] = c;
      i += length;
      continue;
    }
    const std::u32string rest = utf8::decode(text.substr(i));
    out.resize(w);
    out += rest;
    return;
  }
  out.resize(w);
}

// The first byte of `text` where well-formed UTF-8 ends, as
// utf8::first_invalid gives it; runs of ASCII are skipped eight bytes at a
// time, runs of Bengali three at a time.
inline std::optional<std::size_t> first_invalid(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const auto continues = [&](std::size_t at, unsigned char low, unsigned char high) {
    return at < n && s[at] >= low && s[at] <= high;
  };
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, s + i, 8);
      if ((word & 0x8080808080808080u) == 0) {
        i += 8;
        continue;
      }
    }
    // Runs of the Bengali block (E0 A6 xx, E0 A7 xx), most of a Bengali text.
    if (s[i] == 0xE0) {
      while (i + 3 <= n && s[i] == 0xE0 && (s[i + 1] & 0xFE) == 0xA6 && (s[i + 2] & 0xC0) == 0x80) {
        i += 3;
      }
      if (i == n) break;
    }
    const unsigned char b = s[i];
    std::size_t length = 0;
    if (b < 0x80) {
      length = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = continues(i + 1, 0x80, 0xBF) ? 2 : 0;
    } else if (b >= 0xE0 && b <= 0xEF) {
      const unsigned char low = b == 0xE0 ? 0xA0 : 0x80;
      const unsigned char high = b == 0xED ? 0x9F : 0xBF;
      length = continues(i + 1, low, high) && continues(i + 2, 0x80, 0xBF) ? 3 : 0;
    } else if (b >= 0xF0 && b <= 0xF4) {
      const unsigned char low = b == 0xF0 ? 0x90 : 0x80;
      const unsigned char high = b == 0xF4 ? 0x8F : 0xBF;
      length = continues(i + 1, low, high) && continues(i + 2, 0x80, 0xBF) &&
                       continues(i + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    if (length == 0) {
      // Everything before `i` is well formed: the shared check from here
      // names the byte it would name for the whole text.
      const auto at = utf8::first_invalid(text.substr(i));
      if (!at) return std::nullopt;
      return i + *at;
    }
    i += length;
  }
  return std::nullopt;
}

}  // namespace varnel::legacy
