// The adapter decodes UTF-8 itself: it stands on the C interface alone and
// is compiled for the browser, where the library's ICU helpers are not.
#include "varnel_frontend.hpp"

namespace varnel::frontend {
namespace {

// The character starting at `text[i]` and its length in bytes; nothing when
// the bytes there are not a well-formed UTF-8 character.
std::optional<std::pair<char32_t, std::size_t>> decode_at(std::string_view text, std::size_t i) {
  const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return std::pair<char32_t, std::size_t>{lead, 1};
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - i < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return std::pair<char32_t, std::size_t>{c, length};
}

}  // namespace

std::optional<char32_t> first_character(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto decoded = decode_at(text, 0);
  if (!decoded) return std::nullopt;
  return decoded->first;
}

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = decode_at(text, i);
    if (!decoded) {
      // An ill-formed byte stands for one replacement character.
      ++units;
      ++i;
      continue;
    }
    units += decoded->first >= 0x10000 ? 2 : 1;
    i += decoded->second;
  }
  return units;
}

}  // namespace varnel::frontend
