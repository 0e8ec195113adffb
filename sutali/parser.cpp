#include "sutali/parser.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "sutali/patterns.hpp"
#include "sutali/phonetic.hpp"

namespace sutali {

namespace {

constexpr bool folds(char32_t c) {
  return c >= U'A' && c <= U'Z' &&
         std::u32string_view(U"DGIJNORSTUYZ").find(c) == std::u32string_view::npos;
}

// conditional_lowercase on bytes: only ASCII letters change, and ASCII bytes
// never occur inside a multi-byte UTF-8 sequence, so folding byte by byte
// folds the text character by character.
constexpr std::array<char, 256> kFold = [] {
  std::array<char, 256> t{};
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<char32_t>(b);
    t[b] = static_cast<char>(folds(c) ? c - U'A' + U'a' : c);
  }
  return t;
}();

// The character starting at byte `i` of `s`; U+FFFD for an ill-formed
// sequence. Advances `i` past it.
char32_t next_char(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data() + i);
  const auto n = static_cast<std::int32_t>(std::min<std::size_t>(s.size() - i, 4));
  std::int32_t k = 0;
  UChar32 c;
  U8_NEXT(p, k, n, c);
  i += static_cast<std::size_t>(k);
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// The last character of the non-empty text `s`.
char32_t last_char(std::string_view s) {
  const auto b = static_cast<unsigned char>(s.back());
  if (b < 0x80) return b;
  const std::size_t from = s.size() - std::min<std::size_t>(s.size(), 4);
  std::size_t i = s.size() - 1;
  while (i > from && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  std::size_t j = i;
  const char32_t c = next_char(s, j);
  return j == s.size() ? c : U'\uFFFD';
}

}  // namespace

char32_t conditional_lowercase(char32_t c) { return folds(c) ? c - U'A' + U'a' : c; }

char fold(char byte) { return kFold[static_cast<unsigned char>(byte)]; }

Parser Parser::new_phonetic() {
  static const Patterns patterns(phonetic_patterns());
  return Parser(&patterns);
}

void Parser::convert_into(std::string_view input, std::string& output) const {
  output.clear();
  std::string folded(input);
  for (char& ch : folded) ch = kFold[static_cast<unsigned char>(ch)];
  output.reserve(input.size() * 2);
  char32_t prev = U' ';
  for (std::size_t i = 0; i < folded.size();) i = convert_token(folded, i, prev, output);
}

std::size_t Parser::convert_token(std::string_view text, std::size_t i, char32_t& prev,
                                  std::string& output) const {
  const Patterns::Hit hit = patterns_->longest_match(text.substr(i));
  if (hit.pattern == nullptr) {
    const std::size_t start = i;
    prev = next_char(text, i);
    output.append(text.substr(start, i - start));
    return i;
  }
  const std::size_t end = i + hit.length;
  if (hit.pattern->rules.empty()) {
    output.append(hit.pattern->replace);
  } else {
    std::size_t j = end;
    const char32_t next = end < text.size() ? next_char(text, j) : U' ';
    output.append(hit.pattern->select(prev, next));
  }
  prev = last_char(text.substr(i, hit.length));
  return end;
}

std::size_t Parser::lookahead() const { return patterns_->lookahead(); }

std::string Parser::convert(std::string_view input) const {
  std::string out;
  convert_into(input, out);
  return out;
}

void ConvertStream::feed(std::string_view bytes, std::string& out) {
  const std::size_t old = folded_.size();
  folded_.resize(old + bytes.size());
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    folded_[old + k] = kFold[static_cast<unsigned char>(bytes[k])];
  }
  if (folded_.size() < hold_) return;
  // A token reads at most lookahead() bytes from its start, and a rule the
  // character after its key, which may take four bytes.
  const std::size_t last = folded_.size() - hold_;
  std::size_t i = 0;
  while (i <= last) i = parser_.convert_token(folded_, i, prev_, out);
  folded_.erase(0, i);
}

void ConvertStream::finish(std::string& out) {
  for (std::size_t i = 0; i < folded_.size();) i = parser_.convert_token(folded_, i, prev_, out);
  folded_.clear();
  prev_ = U' ';
}

std::string phonetic(std::string_view input) { return Parser::new_phonetic().convert(input); }

}  // namespace sutali
