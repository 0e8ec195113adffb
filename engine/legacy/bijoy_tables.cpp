/*
 * Builds the shared Bijoy lookup tables from three embedded data files: conjuncts, consonants and
 * glyphs. `rows` decodes a file strictly as UTF-8 and splits it into lines. It skips blank and '#'
 * lines, requires exactly one tab per line, and unescapes both columns. `load` checks each row's
 * shape and fills a `Tables` from the rows. Any malformed row ends the process through
 * `corrupt_table`. `tables()` builds the result once and hands out the same const reference on
 * every later call.
 */
#include "engine/legacy/bijoy_tables.hpp"

#include <cstdlib>
#include <string_view>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy_text.hpp"

namespace varnel::embedded {
std::string_view bijoy_conjuncts();
std::string_view bijoy_consonants();
std::string_view bijoy_glyphs();
}  // namespace varnel::embedded

namespace varnel::bijoy {
namespace {

// The built-in tables are part of the program: a fault in them is a build
// fault, not an input error.
[[noreturn]] void corrupt_table() { std::abort(); }

// Returns the digit's value, or -1 for a non-hex character; for example U'c' and U'C' both give
// 12.
int hex_digit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  return -1;
}

// A column's text: \uXXXX is that code point, \\ a backslash.
std::u32string unescape(std::u32string_view column) {
  std::u32string out;
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (column[i] != U'\\') {
      out += column[i];
      continue;
    }
    if (i + 1 < column.size() && column[i + 1] == U'\\') {
      out += U'\\';
      ++i;
      continue;
    }
    // An escape needs 'u' plus four digits after the backslash, so index i + 5 must exist; a lone
    // trailing backslash also aborts here.
    if (i + 5 >= column.size()) corrupt_table();
    if (column[i + 1] != U'u') corrupt_table();
    char32_t c = 0;
    for (std::size_t k = 2; k < 6; ++k) {
      const int d = hex_digit(column[i + k]);
      if (d < 0) corrupt_table();
      c = c * 16 + static_cast<char32_t>(d);
    }
    out += c;
    // Together with the loop's ++i, this skips all six characters of the escape.
    i += 5;
  }
  return out;
}

// The two columns of every line that is not a comment or blank.
std::vector<std::pair<std::u32string, std::u32string>> rows(std::string_view file) {
  std::vector<std::pair<std::u32string, std::u32string>> out;
  const auto text = utf8::decode_strict(file);
  if (!text) corrupt_table();
  std::u32string_view rest = *text;
  while (!rest.empty()) {
    const auto end = rest.find(U'\n');
    std::u32string_view line = rest.substr(0, end);
    // A last line with no newline is still read; npos empties `rest` and ends the loop.
    rest = end == std::u32string_view::npos ? std::u32string_view{} : rest.substr(end + 1);
    // Only a '#' in the first column marks a comment.
    if (line.empty() || line.front() == U'#') continue;
    const auto tab = line.find(U'\t');
    // A line with no tab, or with a second tab, aborts.
    if (tab == std::u32string_view::npos || line.find(U'\t', tab + 1) != std::u32string_view::npos)
      corrupt_table();
    out.emplace_back(unescape(line.substr(0, tab)), unescape(line.substr(tab + 1)));
    // Both columns must still be non-empty after unescaping.
    if (out.back().first.empty() || out.back().second.empty()) corrupt_table();
  }
  return out;
}

Tables load() {
  Tables t;
  for (auto& [unicode, glyph] : rows(embedded::bijoy_conjuncts())) {
    if (glyph.size() != 1) corrupt_table();
    // Three-character X ্ Y rows are also indexed by pair; try_emplace keeps the first row for a
    // pair, so later duplicates only reach `conjuncts`.
    if (unicode.size() == 3 && unicode[1] == virama) {
      t.conjunct_pairs.try_emplace(Tables::pair_key(unicode[0], unicode[2]), glyph[0]);
    }
    // Every row, pair or longer, is kept in file order.
    t.conjuncts.push_back(Conjunct{std::move(unicode), glyph[0]});
  }
  for (const auto& [letter, glyph] : rows(embedded::bijoy_consonants())) {
    if (letter.size() != 1 || glyph.size() != 1) corrupt_table();
    // The range check keeps the index inside the 128-entry array; a repeated letter overwrites the
    // earlier glyph.
    if (letter[0] < U'\u0980' || letter[0] >= U'\u0A00') corrupt_table();
    t.consonants[letter[0] - U'\u0980'] = glyph[0];
  }
  for (auto& [glyph, unicode] : rows(embedded::bijoy_glyphs())) {
    if (glyph.size() != 1) corrupt_table();
    // A glyph listed twice aborts.
    if (!t.glyph_map.try_emplace(glyph[0], unicode).second) corrupt_table();
    t.glyphs.emplace_back(glyph[0], std::move(unicode));
  }
  // Glyphs at or above the array size get no direct slot and are found through glyph_map in
  // `Tables::glyph`.
  for (const auto& [glyph, unicode] : t.glyphs) {
    if (glyph < t.direct_glyphs.size()) t.direct_glyphs[glyph] = &t.glyph_map.at(glyph);
  }
  return t;
}

}  // namespace

const Tables& tables() {
  // A function-local static is initialised once, even with concurrent first calls.
  static const Tables built = load();
  return built;
}

}  // namespace varnel::bijoy
