#include "engine/legacy/cuts.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_tables.hpp"
#include "engine/legacy/bijoy_text.hpp"
#include "engine/legacy/cp1252.hpp"
#include "engine/legacy/proshika.hpp"
#include "engine/legacy/proshika_table.hpp"

namespace varnel::legacy {
namespace {

bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

// Characters that no rule of either reader joins to anything around them:
// they end every cluster, reph and sign, and nothing reaches past them.
bool bijoy_inert(char32_t c) {
  using namespace bijoy;
  return !is_pure_consonant(c) && c != virama && c != nukta && c != zwj && c != zwnj && c != U'অ' &&
         c != U'া' && c != U'ি' && !(c >= U'ী' && c <= U'ৃ') && c != U'ে' && c != U'ৈ' &&
         c != U'\u09D7' && c != U'\u00A9';
}

bool proshika_inert(char32_t c) {
  using namespace proshika;
  return !is_consonant(c) && c != kVirama && c != kNukta && c != kZwj && c != kZwnj &&
         c != kRephPlaceholder && !(c >= U'\u09BE' && c <= U'\u09CC') && c != U'\u09D7';
}

// Per ASCII character, what each reader makes of it.
struct Ascii {
  // Read as a text of inert characters, so a cut may follow it.
  std::array<bool, 128> bijoy_ends{};
  std::array<bool, 128> proshika_ends{};
};

const Ascii& ascii() {
  static const Ascii built = [] {
    Ascii a;
    const auto& bijoy_table = bijoy::tables();
    for (char32_t c = 0; c < 128; ++c) {
      std::u32string reading(1, c);
      if (c >= U'0' && c <= U'9') {
        reading = std::u32string(1, U'০' + (c - U'0'));
      } else if (const std::u32string* glyph = bijoy_table.glyph(c)) {
        reading = *glyph;
      }
      bool inert = !reading.empty();
      for (const char32_t r : reading) inert = inert && bijoy_inert(r);
      a.bijoy_ends[c] = inert;
    }
    // A Proshika character that is part of a longer glyph string may be read
    // together with its neighbours; only one that stands alone in every glyph
    // string ends a reading.
    std::array<bool, 128> in_longer{};
    const auto& reverse = proshika::reverse();
    for (const auto& [glyphs, text] : reverse.entries) {
      if (glyphs.size() < 2) continue;
      for (const char32_t g : glyphs) {
        if (g < 128) in_longer[g] = true;
      }
    }
    for (char32_t c = 0; c < 128; ++c) {
      const std::u32string key(1, c);
      const std::u32string* text = reverse.find(key);
      const std::u32string reading = text ? *text : key;
      bool inert = !in_longer[c] && !reading.empty();
      for (const char32_t r : reading) inert = inert && proshika_inert(r);
      a.proshika_ends[c] = inert;
    }
    return a;
  }();
  return built;
}

// The vowel signs whose Bijoy glyph (or first glyph, for ো and ৌ) the writer
// draws in front of the consonant they follow.
constexpr bool has_glyph_before_base(char32_t c) {
  return c == U'ি' || c == U'ে' || c == U'ৈ' || c == U'ো' || c == U'ৌ';
}

bool bijoy_writer_cut(char32_t before, char32_t after, char32_t next) {
  using namespace bijoy;
  // A sign that reaches the start of a piece (over joiners and viramas) moves
  // in front of whatever stands there; in the whole text, only in front of a
  // consonant.
  const bool joins = next == virama || next == zwj || next == zwnj;
  if ((has_glyph_before_base(next) || joins) && !is_pure_consonant(after)) return false;
  // After white space the writer starts afresh (ে and ৈ take their initial
  // shape either way) unless the next character joins back.
  if (is_space(before)) return after != virama && after != nukta && after != zwj && after != zwnj;
  // Between two ASCII characters nothing is drawn, except that R z is R y.
  return before != U'R' && after < 128;
}

}  // namespace

std::string convert(std::string_view text, Encoding from, Encoding to) {
  std::string unicode;
  std::string_view u = text;
  if (from == Encoding::Bijoy) {
    unicode = bijoy_to_unicode(text);
    u = unicode;
  } else if (from == Encoding::Proshika) {
    unicode = proshika_to_unicode(text);
    u = unicode;
  }
  if (to == Encoding::Bijoy) return unicode_to_bijoy(u);
  if (to == Encoding::Proshika) return unicode_to_proshika(u);
  if (from != Encoding::Unicode) return unicode;
  return std::string(u);
}

std::string convert_bytes(std::string_view bytes, Encoding from, Encoding to) {
  std::string unicode =
      from == Encoding::Bijoy ? bijoy_bytes_to_unicode(bytes) : proshika_bytes_to_unicode(bytes);
  if (to == Encoding::Bijoy) return unicode_to_bijoy(unicode);
  if (to == Encoding::Proshika) return unicode_to_proshika(unicode);
  return unicode;
}

bool cut_between(Encoding from, Encoding to, char32_t before, char32_t after, char32_t next) {
  if (before >= 128) return false;
  const Ascii& a = ascii();
  if (from == Encoding::Unicode && to == Encoding::Bijoy)
    return bijoy_writer_cut(before, after, next);
  // The Proshika writer starts each syllable at a consonant or reph and takes
  // only signs after it: an ASCII character is a syllable alone.
  if (from == Encoding::Unicode) return true;
  if (to != Encoding::Unicode) return false;
  return from == Encoding::Bijoy ? a.bijoy_ends[before] : a.proshika_ends[before];
}

std::size_t next_cut(Encoding from, Encoding to, std::string_view text, std::size_t from_byte) {
  // Not after the first character: the Bijoy writer moves a sign that reaches
  // the start of a text in front of the first character, whatever it is.
  for (std::size_t k = std::max<std::size_t>(from_byte, 2); k < text.size(); ++k) {
    const auto before = static_cast<unsigned char>(text[k - 1]);
    if (before >= 0x80) continue;
    const auto [after, length] = utf8::char_at(text, k);
    if (length == 0 || k + length >= text.size()) return std::string_view::npos;
    const auto [next, next_length] = utf8::char_at(text, k + length);
    if (next_length == 0) return std::string_view::npos;
    if (cut_between(from, to, before, after, next)) return k;
  }
  return std::string_view::npos;
}

namespace {

// Signs that stay after their consonant (of ো and ৌ, the right part does),
// and the marks after a vowel. Not ি, ে and ৈ: they move in front of their
// cluster, and what they leave behind may join (্ ি ভ is drawn as ্ভ).
bool ends_syllable(char32_t c) {
  return c == U'\u09BE' || (c >= U'\u09C0' && c <= U'\u09C4') || c == U'\u09CB' || c == U'\u09CC' ||
         c == U'\u09D7' || c == U'ং' || c == U'ঃ' || c == U'ঁ';
}

// Signs drawn after their consonant, and the marks after a vowel.
bool follows_consonant(char32_t c) {
  return c == U'\u09BE' || (c >= U'\u09C0' && c <= U'\u09C4') || c == U'ং' || c == U'ঃ' || c == U'ঁ';
}

}  // namespace

bool syllable_cut_between(char32_t before, char32_t after, char32_t next) {
  return ends_syllable(before) && bijoy::is_pure_consonant(after) &&
         (bijoy::is_pure_consonant(next) || follows_consonant(next));
}

std::size_t next_syllable_cut(Encoding to, std::string_view text, std::size_t from_byte) {
  if (to == Encoding::Unicode) return std::string_view::npos;
  // Not after the first character, as next_cut. The character before the
  // first place looked at holds byte from_byte - 1.
  const std::size_t first = std::max<std::size_t>(from_byte, 2) - 1;
  if (first >= text.size()) return std::string_view::npos;
  const std::size_t start = utf8::char_start(text, first);
  const utf8::Step step = utf8::char_at(text, start);
  if (step.length == 0) return std::string_view::npos;
  char32_t before = step.c;
  for (std::size_t k = start + step.length; k < text.size();) {
    const auto [after, length] = utf8::char_at(text, k);
    if (length == 0 || k + length >= text.size()) return std::string_view::npos;
    const auto [next, next_length] = utf8::char_at(text, k + length);
    if (next_length == 0) return std::string_view::npos;
    if (syllable_cut_between(before, after, next)) return k;
    before = after;
    k += length;
  }
  return std::string_view::npos;
}

std::size_t next_cut_bytes(Encoding from, Encoding to, std::string_view bytes,
                           std::size_t from_byte) {
  for (std::size_t k = std::max<std::size_t>(from_byte, 2); k + 1 < bytes.size(); ++k) {
    const auto before = static_cast<unsigned char>(bytes[k - 1]);
    if (before >= 0x80) continue;
    if (cut_between(from, to, before, cp1252_char(static_cast<unsigned char>(bytes[k])),
                    cp1252_char(static_cast<unsigned char>(bytes[k + 1])))) {
      return k;
    }
  }
  return std::string_view::npos;
}

}  // namespace varnel::legacy
