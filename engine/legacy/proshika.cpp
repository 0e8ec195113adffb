#include "engine/legacy/proshika.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "common/utf8.hpp"
#include "engine/legacy/proshika_table.hpp"
#include "engine/legacy/utf8_fast.hpp"

namespace varnel {

namespace proshika {
namespace {

constexpr char32_t kRa = U'\u09B0';

constexpr bool is_pre_base(char32_t c) {
  return c == U'\u09BF' || c == U'\u09C7' || c == U'\u09C8';
}

constexpr bool is_post_base(char32_t c) {
  return c == U'\u09BE' || c == U'\u09C0' || c == U'\u09C1' || c == U'\u09C2' || c == U'\u09C3' ||
         c == U'\u09D7';
}

constexpr bool is_mark(char32_t c) { return c == U'\u0981' || c == U'\u0982' || c == U'\u0983'; }

constexpr bool is_phala_letter(char32_t c) {
  return c == U'\u09AF' || c == kRa || c == U'\u09AC' || c == U'\u09B2' || c == U'\u09A8' ||
         c == U'\u09AE';
}

// The glyphs of each Bengali character alone, looked up without hashing.
struct BengaliIndex {
  static constexpr char32_t kFirst = 0x0980, kLast = 0x09FF;
  std::array<const std::string*, kLast - kFirst + 1> alone{};
};

const BengaliIndex& bengali_index() {
  static const BengaliIndex built = [] {
    BengaliIndex index;
    for (const auto& [what, glyphs] : table().entries) {
      if (what.size() == 1 && what[0] >= BengaliIndex::kFirst && what[0] <= BengaliIndex::kLast) {
        index.alone[what[0] - BengaliIndex::kFirst] = &glyphs;
      }
    }
    return index;
  }();
  return built;
}

const std::string* find_alone(const Table& table, char32_t c) {
  if (c >= BengaliIndex::kFirst && c <= BengaliIndex::kLast && &table == &proshika::table()) {
    return bengali_index().alone[c - BengaliIndex::kFirst];
  }
  return table.find(std::u32string_view(&c, 1));
}

// The glyphs of one character, or the character itself when it has none.
void put(const Table& table, char32_t c, std::string& out) {
  if (const std::string* glyphs = find_alone(table, c)) {
    out += *glyphs;
  } else {
    legacy::append_char(out, c);
  }
}

void put_all(const Table& table, std::u32string_view text, std::string& out) {
  for (const char32_t c : text) put(table, c, out);
}

void put_reph(const Table& table, std::string& out) {
  if (const std::string* glyphs = table.find(U"reph")) {
    out += *glyphs;
  } else {
    legacy::append_char(out, kRa);
    legacy::append_char(out, kVirama);
  }
}

// For each character that glyphs are made of (all are below U+2200), the
// longest glyph string starting with it and the reading of it alone, so that
// most positions need no hash lookup.
struct GlyphIndex {
  static constexpr char32_t kSize = 0x2200;
  std::vector<std::size_t> longest_from = std::vector<std::size_t>(kSize, 0);
  std::vector<const std::u32string*> alone = std::vector<const std::u32string*>(kSize, nullptr);
  // The characters that follow it in the glyph strings of two or more.
  std::vector<std::u32string> second_of = std::vector<std::u32string>(kSize);
  bool complete = true;  // false if some glyph string starts beyond the index
};

const GlyphIndex& glyph_index() {
  static const GlyphIndex built = [] {
    GlyphIndex index;
    for (const auto& [glyphs, text] : reverse().entries) {
      if (glyphs.empty()) continue;
      if (glyphs[0] >= GlyphIndex::kSize) {
        index.complete = false;
        continue;
      }
      std::size_t& longest = index.longest_from[glyphs[0]];
      longest = std::max(longest, glyphs.size());
      if (glyphs.size() == 1) index.alone[glyphs[0]] = &text;
      std::u32string& seconds = index.second_of[glyphs[0]];
      if (glyphs.size() >= 2 && seconds.find(glyphs[1]) == std::u32string::npos) {
        seconds += glyphs[1];
      }
    }
    return index;
  }();
  return built;
}

// Greedy longest match of glyph strings; a ্ right after another ্ (two
// glyphs that both end in a virama) is written once.
std::u32string read_glyphs(const Reverse& reverse, std::u32string_view s) {
  const GlyphIndex& index = glyph_index();
  std::u32string out;
  out.reserve(s.size() + s.size() / 2);
  const auto add = [&out](char32_t c) {
    if (c == kVirama && !out.empty() && out.back() == kVirama) return;
    out.push_back(c);
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const char32_t c = s[i];
    const bool indexed = c < GlyphIndex::kSize;
    std::size_t len = std::min(s.size() - i, indexed ? index.longest_from[c] : reverse.longest);
    const std::u32string* text = nullptr;
    if (indexed && len >= 2 && index.second_of[c].find(s[i + 1]) == std::u32string::npos) {
      len = 1;  // no longer glyph string starts here
    }
    if (indexed || !index.complete) {
      for (; len >= 2; --len) {
        if ((text = reverse.find(s.substr(i, len)))) break;
      }
      if (!text && len == 1) text = indexed ? index.alone[c] : reverse.find(s.substr(i, 1));
    }
    if (text) {
      for (const char32_t u : *text) add(u);
      i += len;
    } else {
      add(c);
      ++i;
    }
  }
  return out;
}

// Each reph placeholder becomes র্ at the start of the consonant cluster
// before it (consonants joined by ্, including rephs already placed there),
// or stays where it is when no consonant precedes it. The cluster still open
// at the end of the text is kept apart, with its pending rephs counted, so
// that no text is ever shifted more than once.
std::u32string place_rephs(std::u32string_view s) {
  // A placeholder becomes two characters, anything else one: written by index.
  std::u32string out(2 * s.size(), U'\0');
  std::size_t w = 0;
  std::u32string run;  // consonant (্ consonant)*, perhaps with a trailing ্
  std::size_t rephs = 0;
  const auto flush = [&] {
    for (; rephs > 0; --rephs) {
      out[w++] = kRa;
      out[w++] = kVirama;
    }
    for (const char32_t c : run) out[w++] = c;
    run.clear();
  };
  for (const char32_t c : s) {
    if (c == kRephPlaceholder) {
      if (!run.empty() && is_consonant(run.back())) {
        ++rephs;
      } else {
        run.push_back(kRa);
        run.push_back(kVirama);
      }
    } else if (is_consonant(c)) {
      if (run.empty() || run.back() != kVirama) flush();
      run.push_back(c);
    } else if (c == kVirama && !run.empty() && is_consonant(run.back())) {
      run.push_back(c);
    } else {
      flush();
      out[w++] = c;
    }
  }
  flush();
  out.resize(w);
  return out;
}

// A ি ে ৈ before a consonant goes behind that consonant's cluster; ে with a
// following া or ৗ becomes ো or ৌ.
std::u32string place_pre_base(std::u32string_view s) {
  // Never longer than its input: written by index.
  std::u32string out(s.size(), U'\0');
  std::size_t w = 0;
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const char32_t c = s[i];
    if (!is_pre_base(c) || i + 1 >= n || !is_consonant(s[i + 1])) {
      out[w++] = c;
      ++i;
      continue;
    }
    std::size_t end = i + 2;
    while (end + 1 < n && s[end] == kVirama && is_consonant(s[end + 1])) end += 2;
    for (std::size_t k = i + 1; k < end; ++k) out[w++] = s[k];
    if (c == U'\u09C7' && end < n && (s[end] == U'\u09BE' || s[end] == U'\u09D7')) {
      out[w++] = s[end] == U'\u09BE' ? U'\u09CB' : U'\u09CC';
      i = end + 1;
    } else {
      out[w++] = c;
      i = end;
    }
  }
  out.resize(w);
  return out;
}

}  // namespace

void render_group(const Table& table, std::u32string_view consonants, std::string& out) {
  const std::size_t n = consonants.size();
  const std::size_t widest = (table.longest + 1) / 2;
  std::u32string joined;
  std::size_t i = 0;
  while (i < n) {
    bool hit = false;
    for (std::size_t k = std::min(n - i, widest); k >= 2; --k) {
      joined.assign(1, consonants[i]);
      for (std::size_t m = 1; m < k; ++m) {
        joined.push_back(kVirama);
        joined.push_back(consonants[i + m]);
      }
      if (const std::string* glyphs = table.find(joined)) {
        if (i > 0) put(table, kVirama, out);
        out += *glyphs;
        i += k;
        hit = true;
        break;
      }
    }
    if (hit) continue;
    const char32_t c = consonants[i];
    const char32_t phala[2] = {U'-', c};
    const std::string* glyphs =
        i > 0 && is_phala_letter(c) ? table.find(std::u32string_view(phala, 2)) : nullptr;
    if (glyphs) {
      out += *glyphs;
    } else {
      if (i > 0) put(table, kVirama, out);
      put(table, c, out);
    }
    ++i;
  }
}

}  // namespace proshika

std::string unicode_to_proshika(std::string_view text) {
  using namespace proshika;
  const Table& table = proshika::table();
  std::u32string decoded;
  legacy::decode_utf8(text, decoded);
  const std::u32string s = normalize(decoded);
  const std::size_t n = s.size();
  std::string out;
  out.reserve(text.size());
  std::u32string cluster, pre, post, marks;
  std::size_t i = 0;
  while (i < n) {
    bool reph = false;
    if (s[i] == kRa && i + 2 < n && s[i + 1] == kVirama && is_consonant(s[i + 2])) {
      reph = true;
      i += 2;
    }
    const char32_t first = s[i];
    if (!is_consonant(first)) {
      if (const std::string* glyphs = find_alone(table, first)) {
        out += *glyphs;
      } else if (first != kZwnj && first != kZwj && first != kNukta) {
        legacy::append_char(out, first);
      }
      ++i;
      continue;
    }

    cluster.assign(1, first);
    ++i;
    bool dangling = false;
    while (i < n && s[i] == kVirama) {
      std::size_t next = i + 1;
      if (next < n && s[next] == kZwj) ++next;
      if (next < n && is_consonant(s[next])) {
        cluster.push_back(s[next]);
        i = next + 1;
        continue;
      }
      dangling = true;
      ++i;
      if (i < n && s[i] == kZwnj) ++i;
      break;
    }

    pre.clear();
    post.clear();
    marks.clear();
    for (; i < n; ++i) {
      const char32_t c = s[i];
      if (is_pre_base(c)) {
        pre.push_back(c);
      } else if (is_post_base(c)) {
        post.push_back(c);
      } else if (is_mark(c)) {
        marks.push_back(c);
      } else if (c != kNukta) {
        break;
      }
    }

    put_all(table, pre, out);
    std::size_t post_from = 0;
    const std::string* fused = nullptr;
    if (cluster.size() == 1 && !dangling && !post.empty()) {
      const char32_t key[2] = {cluster[0], post[0]};
      fused = table.find(std::u32string_view(key, 2));
    }
    if (fused) {
      out += *fused;
      post_from = 1;
    } else {
      render_group(table, cluster, out);
    }
    if (dangling) put(table, kVirama, out);
    if (reph) put_reph(table, out);
    put_all(table, std::u32string_view(post).substr(post_from), out);
    put_all(table, marks, out);
  }
  return out;
}

std::string proshika_to_unicode(std::string_view text) {
  using namespace proshika;
  std::u32string decoded;
  legacy::decode_utf8(text, decoded);
  const std::u32string s = place_pre_base(place_rephs(read_glyphs(reverse(), decoded)));
  std::string out(s.size() * 6, '\0');  // ড় and its like become two characters
  char* p = out.data();
  for (const char32_t c : s) {
    switch (c) {
      case U'\u09DC':
        p = legacy::put_utf8(legacy::put_utf8(p, U'\u09A1'), kNukta);
        break;
      case U'\u09DD':
        p = legacy::put_utf8(legacy::put_utf8(p, U'\u09A2'), kNukta);
        break;
      case U'\u09DF':
        p = legacy::put_utf8(legacy::put_utf8(p, U'\u09AF'), kNukta);
        break;
      default:
        p = legacy::put_utf8(p, c);
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

}  // namespace varnel
