/*
 * Builds the Proshika glyph tables from their embedded text form. parse_table turns each line into
 * a normalized Unicode key and a UTF-8 string of Windows-1252 glyph characters. build_reverse
 * inverts that map: it folds the "reph" key to a placeholder and each "-X" key to virama + X, then
 * adds one-byte alternative glyphs. table() and reverse() each build their table once, on first
 * use. Keys pass through normalize, so lookups match only after the same nukta and vowel-sign
 * rewriting.
 */
#include "engine/legacy/proshika_table.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "common/utf8.hpp"
#include "engine/legacy/cp1252.hpp"

namespace varnel {

namespace embedded {
std::string_view proshika_table();
}  // namespace embedded

namespace proshika {

namespace {

// Narrower or wider forms of glyphs the table already has, read back only.
struct Alternative {
  unsigned char byte;
  std::u32string_view text;
};
// Each alternative is added only where no table entry already reads that single byte, so the
// table's own readings take precedence.
constexpr std::array<Alternative, 19> kAlternatives = {{
    {0xA5, U"\u09C1"},       {0xA6, U"\u09C1"},       {0xA8, U"\u09C2"},
    {0xAB, U"\u09C3"},       {0xAE, U"\u09C7"},       {0xB0, U"\u09C8"},
    {0xCB, U"\u09CD\u09B0"}, {0xCC, U"\u09CD\u09B0"}, {0xD0, U"\u09CD\u09B0"},
    {0xC5, U"\u09CD\u09AC"}, {0xC6, U"\u09CD\u09AC"}, {0xC1, U"\u09CD\u09A8"},
    {0xD8, U"\u09B8\u09CD"}, {0xD9, U"\u09B8\u09CD"}, {0xD6, U"\u09B7\u09CD"},
    {0xD7, U"\u09B7\u09CD"}, {0xB9, U"\u09CD\u09A4"}, {0xBB, U"\u09CD\u09A4\u09CD\u09B0"},
    {0xBC, U"\u09CD\u09A6"},
}};

// Accepts one or two hex digits of either case, so "7" gives 0x07 and "da" gives 0xDA. An empty,
// longer or non-hex token gives nothing, and the caller skips it.
std::optional<unsigned char> hex_byte(std::string_view token) {
  if (token.empty() || token.size() > 2) return std::nullopt;
  unsigned value = 0;
  for (const char ch : token) {
    unsigned digit;
    if (ch >= '0' && ch <= '9') {
      digit = static_cast<unsigned>(ch - '0');
    } else if (ch >= 'A' && ch <= 'F') {
      digit = static_cast<unsigned>(ch - 'A' + 10);
    } else if (ch >= 'a' && ch <= 'f') {
      digit = static_cast<unsigned>(ch - 'a' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return static_cast<unsigned char>(value);
}

// Line feed is not tested because lines are already split on it.
bool blank(std::string_view line) {
  for (const char ch : line) {
    if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\v' && ch != '\f') return false;
  }
  return true;
}

// True when `candidate` should replace `current` as the reading of one byte
// string: the shorter text wins, then the smaller one, so the result never
// depends on the order of the hash map.
bool preferred(std::u32string_view candidate, std::u32string_view current) {
  if (candidate.size() != current.size()) return candidate.size() < current.size();
  return candidate < current;
}

}  // namespace

Table parse_table(std::string_view text) {
  Table out;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a line feed takes all that is left, which empties the text and ends the
    // loop.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.starts_with('#') || blank(line)) continue;
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const std::string_view what = line.substr(0, tab);
    std::string_view bytes = line.substr(tab + 1);
    // Only the second column counts: anything after its tab is cut off, and the carriage return of
    // a CRLF line is removed.
    bytes = bytes.substr(0, bytes.find('\t'));
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);

    std::string glyphs;
    while (!bytes.empty()) {
      const auto space = bytes.find(' ');
      // Tokens are split on single spaces, so a doubled space gives an empty token that hex_byte
      // rejects; "DA 20" appends U+00DA and a space.
      if (const auto byte = hex_byte(bytes.substr(0, space))) utf8::append(glyphs, cp1252(*byte));
      bytes.remove_prefix(space == std::string_view::npos ? bytes.size() : space + 1);
    }
    std::u32string key = normalize(utf8::decode(what));
    if (key.empty() || glyphs.empty()) continue;
    out.longest = std::max(out.longest, key.size());
    // A later line with the same normalized key replaces the earlier one.
    out.entries.insert_or_assign(std::move(key), std::move(glyphs));
  }
  return out;
}

Reverse build_reverse(const Table& forward) {
  Reverse out;
  for (const auto& [what, glyphs] : forward.entries) {
    std::u32string text;
    if (what == U"reph") {
      text = kRephPlaceholder;
    } else if (what.size() >= 2 && what[0] == U'-') {
      text = kVirama;
      // For example, the key "-র" becomes virama + র.
      text.append(what, 1);
    } else {
      text = what;
    }
    // The key has one character per glyph byte, so longest counts bytes.
    std::u32string key = utf8::decode(glyphs);
    out.longest = std::max(out.longest, key.size());
    const auto [it, inserted] = out.entries.try_emplace(std::move(key), text);
    // When several forward keys share the same glyphs, the shorter text wins, then the smaller
    // one.
    if (!inserted && preferred(text, it->second)) it->second = std::move(text);
  }
  for (const Alternative& alternative : kAlternatives) {
    const std::u32string key(1, cp1252(alternative.byte));
    if (out.entries.try_emplace(key, alternative.text).second) {
      out.longest = std::max<std::size_t>(out.longest, 1);
    }
  }
  return out;
}

const Table& table() {
  // A function-local static is initialized once, even under concurrent first calls.
  static const Table built = parse_table(embedded::proshika_table());
  return built;
}

const Reverse& reverse() {
  static const Reverse built = build_reverse(table());
  return built;
}

std::u32string normalize(std::u32string_view text) {
  std::u32string out;
  // The extra eighth allows for vowel signs that split into two characters.
  out.reserve(text.size() + text.size() / 8);
  for (const char32_t c : text) {
    switch (c) {
      case kNukta:
        // A nukta at the start is dropped. After any letter other than য ঢ ড it is also dropped;
        // for example, য + nukta becomes য়.
        if (!out.empty()) {
          char32_t& base = out.back();
          if (base == U'\u09AF') {
            base = U'\u09DF';
          } else if (base == U'\u09A2') {
            base = U'\u09DD';
          } else if (base == U'\u09A1') {
            base = U'\u09DC';
          }
        }
        break;
      case U'\u09CB':
        out.push_back(U'\u09C7');
        out.push_back(U'\u09BE');
        break;
      case U'\u09CC':
        out.push_back(U'\u09C7');
        out.push_back(U'\u09D7');
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace proshika
}  // namespace varnel
