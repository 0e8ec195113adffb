#include "engine/tools/clean.hpp"

#include <unicode/uchar.h>

#include "common/utf8.hpp"

namespace varnel {
namespace {

bool is_white(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

bool is_invisible(char32_t c) {
  return c == U'\u00AD' || c == U'\u200B' || c == U'\u2060' || c == U'\uFEFF';
}

bool takes_no_space_before(char32_t c) {
  switch (c) {
    case U'\u0964':
    case U'\u0965':
    case U'!':
    case U',':
    case U':':
    case U';':
    case U'?':
      return true;
    default:
      return false;
  }
}

std::u32string_view trim(std::u32string_view s) {
  while (!s.empty() && is_white(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_white(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string clean(std::string_view text) {
  std::u32string filtered;
  for (char32_t c : utf8::decode(text)) {
    if (!is_invisible(c)) filtered += c;
  }

  std::u32string out;
  out.reserve(filtered.size());
  for (std::size_t i = 0; i < filtered.size(); ++i) {
    const char32_t c = filtered[i];
    if (takes_no_space_before(c)) {
      while (!out.empty() && out.back() == U' ') out.pop_back();
      out += c;
    } else if (c == U' ' || c == U'\t' || c == U'\u00A0') {
      if (out.empty() || out.back() != U' ') out += U' ';
    } else if (c == U'\u200C' || c == U'\u200D') {
      const bool inside = i > 0 && i + 1 < filtered.size() && !is_white(filtered[i - 1]) &&
                          !is_white(filtered[i + 1]);
      if (inside) out += c;
    } else {
      out += c;
    }
  }

  std::u32string joined;
  joined.reserve(out.size());
  std::u32string_view rest = out;
  for (;;) {
    const std::size_t lf = rest.find(U'\n');
    joined += trim(rest.substr(0, lf));
    if (lf == std::u32string_view::npos) break;
    joined += U'\n';
    rest.remove_prefix(lf + 1);
  }
  return utf8::encode(trim(joined));
}

}  // namespace varnel
