// Unicode to Bijoy. The conversion is a fixed sequence of rewriting steps;
// each pass below carries out one step, or several steps whose rewrites cannot
// see each other's changes, in one walk over the text, so the whole conversion
// is linear in the length of the text. A step that rewrites every occurrence of
// a sequence in turn is done left to right in one walk: no rewrite creates an
// occurrence, and each looks only at text already rewritten to its left and at
// text not yet reached to its right.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_chunks.hpp"
#include "engine/legacy/bijoy_tables.hpp"
#include "engine/legacy/bijoy_text.hpp"
#include "engine/legacy/utf8_fast.hpp"

namespace varnel {
namespace {

using bijoy::base_line_right;
using bijoy::is_pure_consonant;
using bijoy::nukta;
using bijoy::virama;
using bijoy::zwj;
using bijoy::zwnj;

constexpr char32_t reph_glyph = U'\u00A9';  // ©

bool is_joiner_or_virama(char32_t c) { return c == zwnj || c == zwj || c == virama; }

// The single vowel signs drawn in front of their consonant (ো and ৌ are split
// into ে and their right part first).
bool is_single_pre_base_sign(char32_t c) { return c == U'ি' || c == U'ে' || c == U'ৈ'; }

char32_t at(const std::u32string& t, std::size_t i) { return i < t.size() ? t[i] : 0; }

// True when `o` ends with `tail`.
bool ends_with(std::u32string_view o, std::u32string_view tail) {
  return o.size() >= tail.size() && o.substr(o.size() - tail.size()) == tail;
}

// Decodes `text` into `o` (each ill-formed sequence becomes U+FFFD) while
// composing the nukta letters and splitting ো and ৌ into ে and their right
// part. No character takes fewer bytes than it gives characters here (ো and ৌ:
// three bytes, two characters), so `o` never holds more than text.size().
void decode_compose_and_split(std::string_view text, std::u32string& o) {
  o.resize(text.size());
  char32_t* const begin = o.data();
  char32_t* w = begin;
  const auto put = [&](char32_t c) {
    if (c < U'\u09BC' || c > U'\u09CC') {
      *w++ = c;
    } else if (c == nukta && w != begin && (w[-1] == U'য' || w[-1] == U'ড' || w[-1] == U'ঢ')) {
      w[-1] = w[-1] == U'য' ? U'\u09DF' : w[-1] == U'ড' ? U'\u09DC' : U'\u09DD';
    } else if (c == U'ো') {
      *w++ = U'ে';
      *w++ = U'\u09BE';
    } else if (c == U'ৌ') {
      *w++ = U'ে';
      *w++ = U'\u09D7';
    } else {
      *w++ = c;
    }
  };
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      *w++ = b;
      ++i;
      continue;
    }
    // The Bengali block, most of the text: E0 A6 xx and E0 A7 xx.
    if (b == 0xE0 && i + 2 < n && (s[i + 1] & 0xFE) == 0xA6 && (s[i + 2] & 0xC0) == 0x80) {
      put(char32_t{0x0980} + ((s[i + 1] & 0x01u) << 6) + (s[i + 2] & 0x3Fu));
      i += 3;
      continue;
    }
    // Well-formed two- and three-byte sequences here; anything else (four
    // bytes, or any fault) is left to the shared decoder.
    char32_t c;
    if (const std::size_t length = legacy::read_short(s, i, n, c)) {
      put(c);
      i += length;
      continue;
    }
    for (const char32_t c : utf8::decode(text.substr(i))) put(c);
    break;
  }
  o.resize(static_cast<std::size_t>(w - begin));
}

// Moves each pre-base sign in front of its consonant cluster (scanning from the
// end), and turns curly double quotes into their glyphs. A cluster goes on to
// the left across ্, ZWNJ and ZWJ, except that ্ + ZWNJ is a visible hasant and
// ends it. A sign with nothing before it, or met while another is still
// travelling, is kept where it stands rather than lost.
void move_pre_base_signs(const std::u32string& t, std::u32string& o) {
  o.resize(t.size());  // every place is written below
  std::size_t w = t.size();
  const auto put = [&](char32_t c) {
    o[--w] = c == U'\u201C' ? U'\u00D2' : c == U'\u201D' ? U'\u00D3' : c;
  };
  char32_t pending = 0;
  for (std::size_t i = t.size(); i-- > 0;) {
    const char32_t c = t[i];
    if (is_single_pre_base_sign(c)) {
      if (pending != 0) put(pending);
      pending = c;
      continue;
    }
    if (pending == 0) {
      put(c);
      continue;
    }
    if (i == 0) {
      put(c);
      put(pending);
      pending = 0;
    } else if (is_pure_consonant(c)) {
      const bool hasant = t[i - 1] == zwnj && i >= 2 && t[i - 2] == virama;
      put(c);
      if (!is_joiner_or_virama(t[i - 1]) || hasant) {
        put(pending);
        pending = 0;
      }
    } else if (is_joiner_or_virama(c)) {
      put(c);
    } else {
      put(pending);
      put(c);
      pending = 0;
    }
  }
  if (pending != 0) put(pending);
}

// Writes the reph glyph after the cluster that র্ stands before, and draws ে and
// ৈ in their word-initial shape at the start and after white space.
// Writes into `o` through a pointer: র্ gives at most the reph glyph, so the
// text never grows.
void reph_and_e(const std::u32string& t, std::u32string& o) {
  o.resize(t.size());
  char32_t* const begin = o.data();
  char32_t* w = begin;
  const auto emit = [&](char32_t c) {
    if (c == U'ে' || c == U'ৈ') {
      const char32_t prev = w == begin ? 0 : w[-1];
      const bool initial =
          w == begin || prev == U'\t' || prev == U'\n' || prev == U'\r' || prev == U' ';
      if (c == U'ে') {
        c = initial ? U'\u2020' : U'\u2021';  // † ‡
      } else {
        c = initial ? U'\u02C6' : U'\u2030';  // ˆ ‰
      }
    }
    *w++ = c;
  };
  const std::size_t n = t.size();
  if (n < 3) {
    for (const char32_t c : t) emit(c);
    o.resize(static_cast<std::size_t>(w - begin));
    return;
  }
  bool reph = false;
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = t[i];
    if (c == U'র' && i + 2 < n && t[i + 1] == virama && t[i + 2] != zwnj && t[i + 2] != zwj) {
      reph = true;
      ++i;
      continue;
    }
    if (!reph) {
      emit(c);
      continue;
    }
    const bool last = i + 1 == n;
    if (is_joiner_or_virama(c) || is_pure_consonant(c)) {
      emit(c);
      const bool goes_on = !last && (is_joiner_or_virama(c) || is_joiner_or_virama(t[i + 1]));
      if (!goes_on) {
        emit(reph_glyph);
        reph = false;
      }
    } else {
      emit(reph_glyph);
      emit(c);
      reph = false;
    }
  }
  o.resize(static_cast<std::size_t>(w - begin));
}

bool in_ra_list(char32_t c) {
  return std::u32string_view(U"শদগতজথধপবভমস").find(c) != std::u32string_view::npos;
}
bool in_la_list(char32_t c) {
  return std::u32string_view(U"গপবশস").find(c) != std::u32string_view::npos;
}

// The three characters before a sign are `list letter`, ্, `base`.
bool phala_cluster(std::u32string_view o, char32_t base, bool (*in_list)(char32_t)) {
  const std::size_t n = o.size();
  return n >= 3 && o[n - 1] == base && o[n - 2] == virama && in_list(o[n - 3]);
}

// ু and ূ under ল or র take the shape that leans on the cluster when the ল or
// র is the phala of one of the clusters drawn that way (or র stands alone).
bool leaning_shape(std::u32string_view o) {
  const char32_t base = o.back();
  if (base == U'ল') return phala_cluster(o, U'ল', in_la_list) || ends_with(o, U"স্প্ল");
  return phala_cluster(o, U'র', in_ra_list) || ends_with(o, U"ন্দ্র") || ends_with(o, U"ম্প্র") ||
         ends_with(o, U"ষ্প্র") || ends_with(o, U"স্প্র") || o.size() < 2 || o[o.size() - 2] != virama;
}

char32_t u_glyph(std::u32string_view o) {
  if (o.empty()) return U'z';
  const char32_t base = o.back();
  if (!base_line_right(base)) return base == U'\u09DC' || base == U'\u09DD' ? U'\u2013' : U'z';
  if (ends_with(o, U"ষ্ণ")) return U'z';
  if (base == U'ল' || base == U'র') return leaning_shape(o) ? U'\u201C' : U'y';
  return U'y';
}

char32_t uu_glyph(std::u32string_view o) {
  if (o.empty() || !base_line_right(o.back())) return U'\u201A';  // ‚
  const char32_t base = o.back();
  if (base == U'ল' || base == U'র') return leaning_shape(o) ? U'\u0192' : U'~';  // ƒ
  return U'~';
}

// The glyphs of the vowels and vowel signs drawn after their letter.
constexpr std::u32string_view vowel_glyph(char32_t c) {
  switch (c) {
    case U'া':
      return U"v";
    case U'ি':
      return U"w";
    case U'ী':
      return U"x";
    case U'\u09D7':
      return U"\u0160";  // Š
    case U'অ':
      return U"A";
    case U'আ':
      return U"Av";
    case U'ই':
      return U"B";
    case U'ঈ':
      return U"C";
    case U'উ':
      return U"D";
    case U'ঊ':
      return U"E";
    case U'ঋ':
      return U"F";
    case U'এ':
      return U"G";
    case U'ঐ':
      return U"H";
    case U'ও':
      return U"I";
    case U'ঔ':
      return U"J";
    default:
      return {};
  }
}

// ু ূ ৃ in their shapes, the ligatures গু শু হু হৃ and ্তু, and the vowels.
// The characters of the Bengali block (by code point - U+0980) that the vowel
// sign step rewrites or looks past; it copies every other character.
constexpr std::array<bool, 128> vowel_step_chars = [] {
  std::array<bool, 128> a{};
  for (char32_t c = U'\u0980'; c < U'\u0A00'; ++c) a[c - U'\u0980'] = !vowel_glyph(c).empty();
  for (const char32_t c : std::u32string_view(U"গশহ\u09CDুূৃ")) a[c - U'\u0980'] = true;
  return a;
}();

// Writes into `o` through a pointer: no rule gives more than two characters
// for one (আ: Av).
void vowel_signs(const std::u32string& t, std::u32string& o) {
  o.resize(2 * t.size());
  char32_t* const begin = o.data();
  char32_t* w = begin;
  const auto written = [&] {
    return std::u32string_view(begin, static_cast<std::size_t>(w - begin));
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char32_t c = t[i];
    if (c - U'\u0980' >= 128 || !vowel_step_chars[c - U'\u0980']) {
      *w++ = c;
      continue;
    }
    const char32_t next = at(t, i + 1);
    if (next == U'ু' && (c == U'গ' || c == U'শ' || c == U'হ')) {
      *w++ = c == U'গ' ? U'\u00B8' : c == U'শ' ? U'\u00EF' : U'\u00FB';  // ¸ ï û
      ++i;
    } else if (c == virama && next == U'ত' && at(t, i + 2) == U'ু') {
      *w++ = virama;
      *w++ = U'\u2018';  // ‘
      i += 2;
    } else if (c == U'হ' && next == U'ৃ') {
      *w++ = U'\u00FC';  // ü
      ++i;
    } else if (c == U'ু') {
      const char32_t glyph = u_glyph(written());
      *w++ = glyph;
    } else if (c == U'ূ') {
      const char32_t glyph = uu_glyph(written());
      *w++ = glyph;
    } else if (c == U'ৃ') {
      *w = w != begin && base_line_right(w[-1]) ? U'\u201E' : U'\u2026';  // „ …
      ++w;
    } else if (const auto glyph = vowel_glyph(c); !glyph.empty()) {
      for (const char32_t g : glyph) *w++ = g;
    } else {
      *w++ = c;
    }
  }
  o.resize(static_cast<std::size_t>(w - begin));
}

// ্র drawn after (or with) the letter it follows.
void ra_phala(std::u32string& o) {
  if (o.empty()) {
    o += U'\u00AA';  // ª
    return;
  }
  const char32_t base = o.back();
  const bool after_virama = o.size() >= 2 && o[o.size() - 2] == virama;
  switch (base) {
    case U'ক':
      o.back() = after_virama ? U'\u0152' : U'\u00B5';  // Œ µ
      return;
    case U'গ':
    case U'প':
      o += U'\u00D6';  // Ö
      return;
    case U'ত':
      if (!after_virama) {
        o.back() = U'\u00CE';  // Î
      } else if (o.size() >= 3 && (o[o.size() - 3] == U'ক' || o[o.size() - 3] == U'ত')) {
        o += U'\u00AB';  // «
      } else {
        o.back() = U'\u00BF';  // ¿
      }
      return;
    case U'ফ':
      o += U'\u00AB';  // «
      return;
    case U'ভ':
      o.back() = after_virama ? U'\u00A3' : U'\u00E5';  // £ å
      return;
    default:
      o += U'\u00AA';  // ª
  }
}

constexpr char32_t sign_or_digit_glyph(char32_t c) {
  if (c >= U'০' && c <= U'৯') return U'0' + (c - U'০');
  switch (c) {
    case U'৳':
      return U'$';
    case U'।':
      return U'|';
    case U'॥':
      return U'\\';
    case U'ৎ':
      return U'r';
    case U'ং':
      return U's';
    case U'ঃ':
      return U't';
    case U'ঁ':
      return U'u';
    default:
      return c;
  }
}

// ্য, the visible hasant, the ra-phala, digits and signs.
// True for the characters that phalas_and_signs rewrites or looks past; it
// copies every other character as it stands.
constexpr std::array<bool, 128> phala_step_chars = [] {
  std::array<bool, 128> a{};
  for (char32_t c = U'\u0980'; c < U'\u0A00'; ++c) {
    a[c - U'\u0980'] = c == virama || sign_or_digit_glyph(c) != c;
  }
  return a;
}();

bool phala_or_sign(char32_t c) {
  if (c - U'\u0980' < 128) return phala_step_chars[c - U'\u0980'];
  return c == U'\u0964' || c == U'\u0965';  // । ॥
}

void phalas_and_signs(const std::u32string& t, std::u32string& o) {
  o.clear();
  for (std::size_t i = 0; i < t.size(); ++i) {
    std::size_t j = i;
    while (j < t.size() && !phala_or_sign(t[j])) ++j;
    o.append(t, i, j - i);
    if (j == t.size()) break;
    i = j;
    const char32_t c = t[i];
    const char32_t next = at(t, i + 1);
    if (c == virama && next == U'য') {
      o += U'\u00A8';  // ¨
      ++i;
    } else if (c == virama && next == zwnj) {
      o += U'&';
      ++i;
    } else if (c == virama && next == U'র') {
      ra_phala(o);
      ++i;
    } else {
      o += sign_or_digit_glyph(c);
    }
  }
}

char32_t half_form(char32_t c) {
  switch (c) {
    case U'ম':
      return U'\u00A4';  // ¤
    case U'ষ':
      return U'\u00AE';  // ®
    case U'চ':
      return U'\u201D';  // ”
    case U'ঙ':
      return U'\u2022';  // •
    case U'স':
      return U'\u00AF';  // ¯
    default:
      return 0;
  }
}

// The first position from `i` on that holds ্ or stands just before one, or
// the end of `t`.
std::size_t next_before_virama(const std::u32string& t, std::size_t i) {
  std::size_t j = i;
  while (j < t.size() && t[j] != virama) ++j;
  return j == t.size() || j == i ? j : j - 1;
}

// Conjunct glyphs, then the half forms before ্. The conjunct table is applied
// entry by entry; its sequences alternate letter and ্, so each entry can only
// match inside a run "x ্ x ্ … x", and runs are rewritten one at a time. A run
// of two letters holds at most one entry, found directly.
void conjuncts(const std::u32string& t, std::u32string& o) {
  const auto& table = bijoy::tables();
  o.clear();
  const auto emit = [&](char32_t c) {
    if (c == virama && !o.empty()) {
      if (const char32_t half = half_form(o.back()); half != 0) o.back() = half;
    }
    o += c;
  };
  const std::size_t n = t.size();
  std::u32string run;
  for (std::size_t i = 0; i < n; ++i) {
    // Only ্ and the character before it are rewritten.
    const std::size_t stop = next_before_virama(t, i);
    o.append(t, i, stop - i);
    if (stop == n) break;
    i = stop;
    const char32_t c = t[i];
    if (c == virama || i + 2 >= n || t[i + 1] != virama || t[i + 2] == virama) {
      emit(c);
      continue;
    }
    std::size_t last = i + 2;
    while (last + 2 < n && t[last + 1] == virama && t[last + 2] != virama) last += 2;
    if (last == i + 2) {
      const auto hit = table.conjunct_pairs.find(bijoy::Tables::pair_key(c, t[i + 2]));
      if (hit != table.conjunct_pairs.end()) {
        emit(hit->second);
      } else {
        emit(c);
        emit(virama);
        emit(t[i + 2]);
      }
    } else {
      run.assign(t, i, last - i + 1);
      for (const auto& entry : table.conjuncts) {
        if (run.size() < entry.unicode.size()) continue;
        run = bijoy::replace(run, entry.unicode, std::u32string_view(&entry.glyph, 1));
      }
      for (const char32_t r : run) emit(r);
    }
    i = last;
  }
}

char32_t ba_phala(const std::u32string& o) {
  const char32_t b = o.empty() ? 0 : o.back();
  if (b == 0) return U'\u00A1';  // ¡
  if (std::u32string_view(U"দনমষস\u00A4\u00AE\u00AF\u0161\u2122").find(b) !=
      std::u32string_view::npos)
    return U'^';
  if (b == U'গ' || b == U'প' || b == U'শ') return U'\u00A6';  // ¦
  if (b == U'ধ' || b == U'ব' || b == U'হ') return U'\u0178';  // Ÿ
  return U'\u00A1';                                           // ¡
}

char32_t ma_phala(const std::u32string& o) {
  const char32_t b = o.empty() ? 0 : o.back();
  if (b != 0 && std::u32string_view(U"\u00A4\u00AE\u00AF\u0161\u201D\u203A\u2122").find(b) !=
                    std::u32string_view::npos)
    return U'\u00A7';  // §
  if (b == U'\u2022') return U'g';
  return U'\u00A5';  // ¥
}

// The glyph of ্ followed by `next` (ভ ত থ ক, or the ব, ম and ল phalas drawn
// after the text `o`), or 0 when ্ `next` has no glyph of its own.
char32_t phala_glyph(const std::u32string& o, char32_t next) {
  switch (next) {
    case U'ভ':
      return U'\u00A2';  // ¢
    case U'ত':
      return U'\u2014';  // —
    case U'থ':
      return U'\u2019';  // ’
    case U'ক':
      return U'\u2039';  // ‹
    case U'ব':
      return ba_phala(o);
    case U'ম':
      return ma_phala(o);
    case U'ল':
      return !o.empty() && base_line_right(o.back()) ? U'\u2212' : U'\u00AC';  // − ¬
    default:
      return 0;
  }
}

char32_t na_half(char32_t after) {
  switch (after) {
    case U'ত':
    case U'থ':
    case U'ব':
    case U'ল':
    case U'\u2018':      // ‘
    case U'\u00BF':      // ¿
      return U'\u0161';  // š
    case U'ন':
    case U'ম':
      return U'b';
    default:
      return U'\u203A';  // ›
  }
}

// দ্ and ন্ in the shape that suits the letter after them, then the phalas that
// follow ্: ভ ত থ ক, ব, ম, ল.
void half_letters_and_phalas(const std::u32string& t, std::u32string& o) {
  o.clear();
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Only ্ and the character before it are rewritten.
    const std::size_t stop = next_before_virama(t, i);
    o.append(t, i, stop - i);
    if (stop == t.size()) break;
    i = stop;
    const char32_t c = t[i];
    const char32_t next = at(t, i + 1);
    if (c == U'দ' && next == virama) {
      o += at(t, i + 2) == U'গ' ? U'\u02DC' : U'\u2122';  // ˜ ™
    } else if (c == U'ন' && next == virama) {
      o += i + 2 < t.size() ? na_half(t[i + 2]) : U'\u203A';
    } else if (const char32_t glyph = c == virama ? phala_glyph(o, next) : 0; glyph != 0) {
      o += glyph;
      ++i;
    } else {
      o += c;
    }
  }
}

// ্ণ and ্ন, the consonant letters, dropping the joiners and viramas left, and
// the জু shape (Rz drawn as Ry); appends the result to `out` as UTF-8.
void letters(const std::u32string& t, std::string& out) {
  const auto& table = bijoy::tables();
  const std::size_t start = out.size();
  out.resize(start + 4 * t.size());
  char* p = out.data() + start;
  char32_t last = 0;
  const auto emit = [&](char32_t c) {
    if (c == U'z' && last == U'R') c = U'y';
    last = c;
    p = legacy::put_utf8(p, c);
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char32_t c = t[i];
    if (c < 0x80) {  // most glyphs
      last = c == U'z' && last == U'R' ? U'y' : c;
      *p++ = static_cast<char>(last);
      continue;
    }
    if (c != virama && c - U'\u0980' < 128) {  // a letter drawn as one byte
      const char32_t letter = table.consonants[c - U'\u0980'];
      if (letter != 0 && letter < 0x80) {
        last = letter == U'z' && last == U'R' ? U'y' : letter;
        *p++ = static_cast<char>(last);
        continue;
      }
    }
    const char32_t next = at(t, i + 1);
    if (c == virama && next == U'ণ') {
      emit(U'\u00E8');  // è
      ++i;
    } else if (c == virama && next == U'ন') {
      emit(U'\u0153');  // œ
      ++i;
    } else if (const char32_t letter = table.consonant(c); letter != 0) {
      emit(letter);
    } else if (!is_joiner_or_virama(c)) {
      emit(c);
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void convert(std::string_view text, std::u32string& a, std::u32string& b, std::string& out) {
  decode_compose_and_split(text, b);
  move_pre_base_signs(b, a);
  reph_and_e(a, b);
  vowel_signs(b, a);
  phalas_and_signs(a, b);
  conjuncts(b, a);
  half_letters_and_phalas(a, b);
  letters(b, out);
}

bool is_break(char c) { return c == ' ' || c == '\n'; }

}  // namespace

namespace bijoy {

std::size_t unicode_piece_end(std::string_view text, std::size_t from, std::size_t size) {
  for (std::size_t k = from + std::max<std::size_t>(size, 1); k + 3 <= text.size(); ++k) {
    if (!is_break(text[k - 1])) continue;
    const auto b0 = static_cast<unsigned char>(text[k]);
    const auto b1 = static_cast<unsigned char>(text[k + 1]);
    const auto b2 = static_cast<unsigned char>(text[k + 2]);
    if (b0 != 0xE0 || (b1 != 0xA6 && b1 != 0xA7) || (b2 & 0xC0) != 0x80) continue;
    if (is_pure_consonant(char32_t{0x0980} + ((b1 & 0x01u) << 6) + (b2 & 0x3Fu))) return k;
  }
  return text.size();
}

std::string unicode_to_bijoy(std::string_view text, std::size_t piece_size) {
  std::string out;
  out.reserve(text.size());
  // The steps' texts are kept from call to call on a thread (a stream
  // converts piece by piece), unless a long piece has made them large.
  thread_local std::u32string a;
  thread_local std::u32string b;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = unicode_piece_end(text, from, piece_size);
    convert(text.substr(from, end - from), a, b, out);
    from = end;
  }
  if (a.capacity() + b.capacity() > 4 * piece_bytes) {
    std::u32string().swap(a);
    std::u32string().swap(b);
  }
  return out;
}

}  // namespace bijoy

std::string unicode_to_bijoy(std::string_view text) {
  return bijoy::unicode_to_bijoy(text, bijoy::piece_bytes);
}

}  // namespace varnel
