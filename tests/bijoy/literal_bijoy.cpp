/*
 * Converts Unicode Bengali text to Bijoy glyph text and back by applying numbered rewriting rules,
 * one after another, to UTF-32 strings, using the replace, pos, stuff and mid_is helpers and the
 * glyph tables. unicode_to_bijoy composes the nukta letters and splits ো and ৌ. It then moves
 * pre-base vowel signs in front of their cluster and turns র্ into a reph mark after the cluster.
 * After that it maps signs, conjuncts and letters to glyphs and finally drops joiners and viramas.
 * bijoy_to_unicode maps glyphs back, puts র্ before the cluster a reph follows and moves pre-base
 * signs after their cluster, then recomposes the two-part signs. Helper positions are 1-based, and
 * ch gives 0 outside the text, so lookbehind and lookahead at either end need no bounds checks.
 */
#include "literal_bijoy.hpp"

#include <vector>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy_tables.hpp"
#include "engine/legacy/bijoy_text.hpp"

namespace varnel::literal {
namespace {

using namespace varnel::bijoy;
using Text = std::u32string;
using P = std::ptrdiff_t;

bool joiner_or_virama(char32_t c) { return c == zwnj || c == zwj || c == virama; }
bool one_of(std::u32string_view set, char32_t c) {
  return set.find(c) != std::u32string_view::npos;
}

// 1-based character access; 0 outside the text.
char32_t ch(const Text& t, P p) { return p >= 1 && p <= P(t.size()) ? t[std::size_t(p - 1)] : 0; }

// Scans from the end and holds a pre-base sign until its cluster's first consonant is reached;
// because the result is built backwards, the sign lands in front of the cluster. For ক্ষি, ি is
// held while ষ, ্ and ক are written, and the result reads িক্ষ. With mend, a ্ followed by ZWNJ
// ends the cluster, so the sign stops at the consonant after it.
Text step3_pre_base(const Text& t, bool mend) {
  Text result;  // built reversed, turned round at the end
  char32_t pending = 0;
  const auto put = [&](char32_t c) { result += c; };
  for (P i = P(t.size()); i >= 1; --i) {
    const char32_t c = ch(t, i);
    if (one_of(U"িেৈ", c)) {
      // A second sign in a row leaves the held one at its own place, so neither is lost: কিে
      // becomes িকে.
      if (pending != 0) put(pending);  // kept, not dropped
      pending = c;
      continue;
    }
    if (pending == 0) {
      put(c);
    } else if (i == 1) {
      put(c);
      put(pending);
      pending = 0;
    } else if (is_pure_consonant(c) && joiner_or_virama(ch(t, i - 1)) &&
               !(mend && ch(t, i - 1) == zwnj && ch(t, i - 2) == virama)) {
      put(c);
    } else if (is_pure_consonant(c)) {
      put(c);
      put(pending);
      pending = 0;
    } else if (joiner_or_virama(c)) {
      put(c);
    } else {
      // Before anything else, such as a space or a vowel, the sign stays right after that
      // character.
      put(pending);
      put(c);
      pending = 0;
    }
  }
  // Only reached when the text starts with a pre-base sign; it stays where it is.
  if (pending != 0) put(pending);
  return Text(result.rbegin(), result.rend());
}

// Drops র plus virama (when not followed by a joiner) and writes © after the cluster that follows.
// For কর্ম, ম is the last character, so the result is কম©.
Text step5_reph(const Text& t) {
  if (t.size() < 3) return t;
  Text out;
  bool pending = false;
  const P n = P(t.size());
  for (P i = 1; i <= n; ++i) {
    const char32_t c = ch(t, i);
    if (c == U'র' && i + 2 <= n && ch(t, i + 1) == virama && ch(t, i + 2) != zwnj &&
        ch(t, i + 2) != zwj) {
      pending = true;
      // Together with the loop's ++i, this skips the virama as well.
      ++i;
      continue;
    }
    if (!pending) {
      out += c;
      continue;
    }
    if (i == n && (is_pure_consonant(c) || joiner_or_virama(c))) {
      out += c;
      out += U'©';
      pending = false;
    } else if (joiner_or_virama(c)) {
      out += c;
    } else if (is_pure_consonant(c) && joiner_or_virama(ch(t, i + 1))) {
      out += c;
    } else if (is_pure_consonant(c)) {
      out += c;
      out += U'©';
      pending = false;
    } else {
      // When no consonant follows, the mark goes before the character it meets.
      out += U'©';
      out += c;
      pending = false;
    }
  }
  return out;
}

bool is_space(char32_t c) { return c == U'\t' || c == U'\n' || c == U'\r' || c == U' '; }

// The three characters before position p are a letter of `list`, ্, `base`;
// or the five before are one of `clusters`.
bool leaning(const Text& t, P p, char32_t base, std::u32string_view list,
             std::vector<std::u32string_view> clusters) {
  for (const char32_t l : list) {
    const char32_t seq[] = {l, virama, base};
    if (mid_is(t, p - 3, 3, std::u32string_view(seq, 3))) return true;
  }
  for (const auto c : clusters) {
    if (mid_is(t, p - 5, 5, c)) return true;
  }
  // A র base also counts when the character before it is not a virama, that is, when it ends no
  // conjunct; রু matches because ch(t, 0) is 0.
  return base == U'র' && ch(t, p - 2) != virama;
}

// Chooses the glyph for the ু at p from the letter before it, with separate forms for ড়/ঢ় and
// for the ল and র clusters listed in leaning.
char32_t u_shape(const Text& t, P p) {
  if (p == 1) return U'z';
  const char32_t base = ch(t, p - 1);
  if (!base_line_right(base)) return base == U'\u09DC' || base == U'\u09DD' ? U'–' : U'z';
  if (mid_is(t, p - 3, 3, U"ষ্ণ")) return U'z';
  if (base == U'ল') return leaning(t, p, base, U"গপবশস", {U"স্প্ল"}) ? U'“' : U'y';
  if (base == U'র')
    return leaning(t, p, base, U"শদগতজথধপবভমস", {U"ন্দ্র", U"ম্প্র", U"ষ্প্র", U"স্প্র"}) ? U'“' : U'y';
  return U'y';
}

char32_t uu_shape(const Text& t, P p) {
  const char32_t base = ch(t, p - 1);
  if (p == 1 || !base_line_right(base)) return U'‚';
  if (base == U'ল') return leaning(t, p, base, U"গপবশস", {U"স্প্ল"}) ? U'ƒ' : U'~';
  if (base == U'র')
    return leaning(t, p, base, U"শদগতজথধপবভমস", {U"ন্দ্র", U"ম্প্র", U"ষ্প্র", U"স্প্র"}) ? U'ƒ' : U'~';
  return U'~';
}

}  // namespace

std::u32string unicode_to_bijoy(std::u32string t, bool mend) {
  // 1, 2
  t = replace(t, U"য\u09BC", U"\u09DF");
  t = replace(t, U"ড\u09BC", U"\u09DC");
  t = replace(t, U"ঢ\u09BC", U"\u09DD");
  // Split so that step 3 moves the ে half in front of the cluster; step 5 of bijoy_to_unicode
  // joins the halves again.
  t = replace(t, U"\u09CB", U"\u09C7\u09BE");
  t = replace(t, U"\u09CC", U"\u09C7\u09D7");
  // 3, 4
  t = step3_pre_base(t, mend);
  t = replace(t, U"\u201C", U"\u00D2");
  t = replace(t, U"\u201D", U"\u00D3");
  // 5
  t = step5_reph(t);
  // 6
  for (P p; (p = P(pos(t, U"ে"))) != 0;)
    stuff(t, p, 1, p == 1 || is_space(ch(t, p - 1)) ? U'†' : U'‡');
  for (P p; (p = P(pos(t, U"ৈ"))) != 0;)
    stuff(t, p, 1, p == 1 || is_space(ch(t, p - 1)) ? U'ˆ' : U'‰');
  // 7
  t = replace(t, U"গু", U"¸");
  t = replace(t, U"শু", U"ï");
  t = replace(t, U"হু", U"û");
  t = replace(t, U"্তু", U"্‘");
  // 8, 9, 10
  for (P p; (p = P(pos(t, U"ু"))) != 0;) stuff(t, p, 1, u_shape(t, p));
  for (P p; (p = P(pos(t, U"ূ"))) != 0;) stuff(t, p, 1, uu_shape(t, p));
  // Comes before the general ৃ rule so that হৃ gets its own glyph.
  t = replace(t, U"হৃ", U"ü");
  for (P p; (p = P(pos(t, U"ৃ"))) != 0;)
    stuff(t, p, 1, p == 1 || !base_line_right(ch(t, p - 1)) ? U'…' : U'„');
  // 11
  const std::pair<std::u32string_view, std::u32string_view> vowels[] = {
      {U"া", U"v"},  {U"ি", U"w"}, {U"ী", U"x"}, {U"\u09D7", U"Š"}, {U"অ", U"A"},
      {U"আ", U"Av"}, {U"ই", U"B"}, {U"ঈ", U"C"}, {U"উ", U"D"},      {U"ঊ", U"E"},
      {U"ঋ", U"F"},  {U"এ", U"G"}, {U"ঐ", U"H"}, {U"ও", U"I"},      {U"ঔ", U"J"}};
  for (const auto& [from, to] : vowels) t = replace(t, from, to);
  // 12
  t = replace(t, U"্য", U"¨");
  t = replace(t, U"্\u200C", U"&");
  // 13
  for (P p; (p = P(pos(t, U"্র"))) != 0;) {
    // A ্র at the very start has no base letter to look at.
    if (p == 1) {
      stuff(t, p, 2, U'ª');
      continue;
    }
    const char32_t base = ch(t, p - 1);
    const bool base_after_virama = ch(t, p - 2) == virama;
    if (base == U'ক') {
      // This replaces the base together with ্র. In ক্রিকেট, ি has already become w, so ক is not
      // after a virama and ক্র becomes µ.
      stuff(t, p - 1, 3, base_after_virama ? U'Œ' : U'µ');
    } else if (base == U'গ' || base == U'প') {
      stuff(t, p, 2, U'Ö');
    } else if (base == U'ত') {
      if (!base_after_virama) {
        stuff(t, p - 1, 3, U'Î');
      } else if (ch(t, p - 3) == U'ক' || ch(t, p - 3) == U'ত') {
        stuff(t, p, 2, U'«');
      } else {
        stuff(t, p - 1, 3, U'¿');
      }
    } else if (base == U'ফ') {
      stuff(t, p, 2, U'«');
    } else if (base == U'ভ') {
      stuff(t, p - 1, 3, base_after_virama ? U'£' : U'å');
    } else {
      stuff(t, p, 2, U'ª');
    }
  }
  // 14, 15
  for (char32_t d = 0; d < 10; ++d) t = replace(t, Text(1, U'০' + d), Text(1, U'0' + d));
  const std::pair<std::u32string_view, std::u32string_view> signs[] = {
      {U"৳", U"$"}, {U"।", U"|"}, {U"॥", U"\\"}, {U"ৎ", U"r"},
      {U"ং", U"s"}, {U"ঃ", U"t"}, {U"ঁ", U"u"}};
  for (const auto& [from, to] : signs) t = replace(t, from, to);
  // 16
  for (const auto& entry : tables().conjuncts)
    t = replace(t, entry.unicode, std::u32string_view(&entry.glyph, 1));
  // 17
  t = replace(t, U"ম্", U"¤্");
  t = replace(t, U"ষ্", U"®্");
  t = replace(t, U"চ্", U"”্");
  t = replace(t, U"ঙ্", U"•্");
  t = replace(t, U"স্", U"¯্");
  // 18, 19
  for (P p; (p = P(pos(t, U"দ্"))) != 0;) stuff(t, p, 1, ch(t, p + 2) == U'গ' ? U'˜' : U'™');
  for (P p; (p = P(pos(t, U"ন্"))) != 0;) {
    const char32_t after = ch(t, p + 2);
    const bool any = p + 2 <= P(t.size());
    // The set after ন includes glyphs that earlier steps wrote in place of ্তু and ্ত্র.
    stuff(t, p, 1,
          any && one_of(U"তথবল‘¿", after) ? U'š'
          : any && one_of(U"নম", after)   ? U'b'
                                          : U'›');
  }
  // 20
  t = replace(t, U"্ভ", U"¢");
  t = replace(t, U"্ত", U"—");
  t = replace(t, U"্থ", U"’");
  t = replace(t, U"্ক", U"‹");
  // 21, 22, 23
  for (P p; (p = P(pos(t, U"্ব"))) != 0;) {
    const char32_t b = ch(t, p - 1);
    // The base may already be a half form written by steps 17 to 19.
    stuff(t, p, 2,
          p > 1 && one_of(U"দনমষস¤®¯š™", b) ? U'^'
          : p > 1 && one_of(U"গপশ", b)      ? U'¦'
          : p > 1 && one_of(U"ধবহ", b)      ? U'Ÿ'
                                            : U'¡');
  }
  for (P p; (p = P(pos(t, U"্ম"))) != 0;) {
    const char32_t b = ch(t, p - 1);
    stuff(t, p, 2, p > 1 && one_of(U"¤®¯š”›™", b) ? U'§' : p > 1 && b == U'•' ? U'g' : U'¥');
  }
  for (P p; (p = P(pos(t, U"্ল"))) != 0;)
    stuff(t, p, 2, p > 1 && base_line_right(ch(t, p - 1)) ? U'−' : U'¬');
  // 24
  t = replace(t, U"্ণ", U"è");
  t = replace(t, U"্ন", U"œ");
  // 25
  for (auto& c : t) {
    // The consonant table gives 0 for characters that are not consonants, and those stay
    // unchanged.
    if (const char32_t letter = tables().consonant(c); letter != 0) c = letter;
  }
  // 26
  Text kept;
  // Comes last because every earlier rule looks at the joiners and viramas.
  for (const char32_t c : t) {
    if (!joiner_or_virama(c)) kept += c;
  }
  // 27
  return replace(kept, U"Rz", U"Ry");
}

std::u32string bijoy_to_unicode(std::u32string_view in) {
  // The reph placeholder; outside Unicode, so no input character can be taken
  // for it.
  constexpr char32_t reph = 0x110000;
  // 1
  Text t;
  // Digits map directly, © becomes the placeholder, and a glyph with a table entry expands to its
  // Unicode; anything else passes through.
  for (const char32_t c : in) {
    if (c >= U'0' && c <= U'9') {
      t += U'০' + (c - U'0');
    } else if (c == U'©') {
      t += reph;
    } else if (const auto* unicode = tables().glyph(c)) {
      t += *unicode;
    } else {
      t += c;
    }
  }
  // 2
  t = replace(t, U"্্", U"্");
  // 3
  Text a;
  // For each placeholder, walks back over vowel signs and then over consonant-virama chains, and
  // inserts র্ before the cluster. For Kg©, কম ends in ম and ক has no virama after it, so the
  // result is কর্ম.
  for (const char32_t c : t) {
    if (c != reph) {
      a += c;
      continue;
    }
    P k = P(a.size());  // 1-based index of the character reached
    while (k >= 1 &&
           (ch(a, k) == U'া' || (ch(a, k) >= U'ী' && ch(a, k) <= U'ৃ') || ch(a, k) == U'\u09D7'))
      --k;
    P at;  // insert before this 1-based position
    if (k < 1) {
      at = 1;
    } else if (!is_pure_consonant(ch(a, k))) {
      at = k + 1;
    } else {
      while (ch(a, k - 1) == virama && k - 2 >= 1 && is_pure_consonant(ch(a, k - 2))) k -= 2;
      at = k;
    }
    a.insert(std::size_t(at - 1), U"র্");
  }
  // 4
  Text b;
  const P n = P(a.size());
  // Moves a pre-base sign after the consonant cluster that follows it, plus a trailing nukta; wµ
  // gives ি ক ্ র, which becomes ক্রি.
  for (P i = 1; i <= n; ++i) {
    const char32_t c = ch(a, i);
    if (!one_of(U"িেৈ", c)) {
      b += c;
      continue;
    }
    P start = i + 1;
    if (mid_is(a, i + 1, 1, U"র") && ch(a, i + 2) == virama && is_pure_consonant(ch(a, i + 3)))
      start = i + 1;
    if (start > n || !is_pure_consonant(ch(a, start))) {
      b += c;
      continue;
    }
    P end = start;
    while (ch(a, end + 1) == virama && end + 2 <= n && is_pure_consonant(ch(a, end + 2))) end += 2;
    if (ch(a, end + 1) == nukta && end + 1 <= n) ++end;
    for (P k = start; k <= end; ++k) b += ch(a, k);
    b += c;
    i = end;
  }
  // 5
  b = replace(b, U"\u09C7\u09BE", U"\u09CB");
  b = replace(b, U"\u09C7\u09D7", U"\u09CC");
  // The glyph for আ maps back as অ plus া.
  b = replace(b, U"অ\u09BE", U"আ");
  // 6
  Text out;
  for (const char32_t c : b) {
    if (c != reph) out += c;
  }
  return out;
}

// UTF-8 wrapper: decodes the input, converts it and encodes the result.
std::string unicode_to_bijoy(std::string_view text, bool mend) {
  return utf8::encode(unicode_to_bijoy(utf8::decode(text), mend));
}

std::string bijoy_to_unicode(std::string_view text) {
  return utf8::encode(bijoy_to_unicode(utf8::decode(text)));
}

}  // namespace varnel::literal
