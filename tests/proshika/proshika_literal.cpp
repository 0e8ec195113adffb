#include "tests/proshika/proshika_literal.hpp"

#include <algorithm>
#include <iterator>
#include <list>
#include <vector>

#include "common/utf8.hpp"
#include "engine/legacy/proshika_table.hpp"

namespace varnel::proshika::literal {
namespace {

const std::u32string kPreBase = U"\u09BF\u09C7\u09C8";
const std::u32string kPostBase = U"\u09BE\u09C0\u09C1\u09C2\u09C3\u09D7";
const std::u32string kMarks = U"\u0981\u0982\u0983";
const std::u32string kPhala = U"\u09AF\u09B0\u09AC\u09B2\u09A8\u09AE";

bool has(const std::u32string& set, char32_t c) { return set.find(c) != std::u32string::npos; }

// Table bytes of a text, or the text itself.
std::u32string bytes_or_self(std::u32string_view key) {
  if (const std::string* glyphs = table().find(key)) return utf8::decode(*glyphs);
  return std::u32string(key);
}

std::u32string group(const std::u32string& c) {
  const Table& t = table();
  const std::size_t n = c.size();
  const std::size_t half = (t.longest + 1) / 2;
  std::u32string out;
  std::size_t i = 0;
  while (i < n) {
    bool hit = false;
    for (std::size_t k = std::min(n - i, half); k >= 2 && !hit; --k) {
      std::u32string joined(1, c[i]);
      for (std::size_t m = 1; m < k; ++m) joined += std::u32string{kVirama, c[i + m]};
      if (t.find(joined)) {
        if (i > 0) out += bytes_or_self(U"\u09CD");
        out += bytes_or_self(joined);
        i += k;
        hit = true;
      }
    }
    if (hit) continue;
    const std::u32string phala{U'-', c[i]};
    if (i > 0 && has(kPhala, c[i]) && t.find(phala)) {
      out += bytes_or_self(phala);
    } else {
      if (i > 0) out += bytes_or_self(U"\u09CD");
      out += bytes_or_self(std::u32string(1, c[i]));
    }
    ++i;
  }
  return out;
}

// Whether the visible virama reading `readings[j]`, after a consonant, is one
// that the grouping of a cluster never writes there, so that the text had a
// ZWNJ after it: before a pre-base sign that a consonant follows (the signs
// of a cluster come before it), before a phala letter that is not the start
// of a conjunct glyph (a joined one is its phala), or between a consonant
// that starts its cluster and one it has a conjunct glyph with.
bool explicit_virama(const std::vector<std::u32string>& readings, std::size_t j) {
  if (j == 0 || j + 1 >= readings.size()) return false;
  const std::u32string& before = readings[j - 1];
  const std::u32string& next = readings[j + 1];
  if (before.empty() || !is_consonant(before.back()) || next.empty()) return false;
  if (next.size() == 1 && has(kPreBase, next[0])) {
    return j + 2 < readings.size() && !readings[j + 2].empty() && is_consonant(readings[j + 2][0]);
  }
  const char32_t y = next[0];
  if (!is_consonant(y) || (next.size() > 1 && next[1] == kVirama)) return false;
  if (has(kPhala, y) && table().find(std::u32string{U'-', y})) return true;
  const bool starts_cluster = j < 2 || readings[j - 2].empty() || readings[j - 2].back() != kVirama;
  return before.size() == 1 && starts_cluster &&
         table().find(std::u32string{before[0], kVirama, y});
}

// The readings of a glyph text, one per glyph string matched greedily
// (longest first), with the length of the glyph string each came from; a ZWNJ
// is added after a visible virama that no conjunct would have given.
struct Reading {
  std::u32string text;
  std::size_t glyphs;
};

std::vector<Reading> read_glyphs(const std::u32string& in) {
  const Reverse& r = reverse();
  std::vector<Reading> readings;
  std::vector<std::u32string> texts;
  for (std::size_t i = 0; i < in.size();) {
    bool hit = false;
    for (std::size_t len = std::min(in.size() - i, r.longest); len >= 1; --len) {
      if (const std::u32string* u = r.find(in.substr(i, len))) {
        readings.push_back({*u, len});
        i += len;
        hit = true;
        break;
      }
    }
    if (!hit) readings.push_back({std::u32string(1, in[i++]), 1});
  }
  for (const Reading& reading : readings) texts.push_back(reading.text);
  for (std::size_t j = 0; j < readings.size(); ++j) {
    if (texts[j] == std::u32string(1, kVirama) && explicit_virama(texts, j)) {
      texts[j].push_back(kZwnj);
      readings[j].text = texts[j];
    }
  }
  return readings;
}

}  // namespace

std::string unicode_to_proshika(std::string_view text) {
  const std::u32string t = normalize(utf8::decode(text));
  const std::size_t n = t.size();
  std::u32string out;
  // Where a ZWNJ after a dangling virama stood before a consonant: it is
  // written only if reading the glyphs back would not put it there.
  std::vector<std::size_t> zwnj_at;
  std::size_t i = 0;
  while (i < n) {
    // 1. reph
    bool reph = false;
    if (t[i] == U'\u09B0' && i + 1 < n && t[i + 1] == kVirama && i + 2 < n &&
        is_consonant(t[i + 2])) {
      reph = true;
      i += 2;
    }
    // 2. not a consonant
    if (!is_consonant(t[i])) {
      const char32_t c = t[i];
      if (table().find(std::u32string(1, c))) {
        out += bytes_or_self(std::u32string(1, c));
      } else if (c != kZwnj && c != kZwj && c != kNukta) {
        out += c;
      }
      ++i;
      continue;
    }
    // 3. the cluster
    std::u32string cluster(1, t[i]);
    bool dangling = false;
    bool zwnj = false;
    ++i;
    while (true) {
      if (i < n && t[i] == kVirama) {
        std::size_t j = i + 1;
        if (j < n && t[j] == kZwj) ++j;
        if (j < n && is_consonant(t[j])) {
          cluster += t[j];
          i = j + 1;
          continue;
        }
        dangling = true;
        ++i;
        if (i < n && t[i] == kZwnj) {
          ++i;
          zwnj = i < n && is_consonant(t[i]);
        }
      }
      break;
    }
    // 4. the signs
    std::u32string pre, post, marks;
    while (i < n) {
      if (has(kPreBase, t[i])) {
        pre += t[i];
      } else if (has(kPostBase, t[i])) {
        post += t[i];
      } else if (has(kMarks, t[i])) {
        marks += t[i];
      } else if (t[i] != kNukta) {
        break;
      }
      ++i;
    }
    // 5. write
    for (const char32_t c : pre) out += bytes_or_self(std::u32string(1, c));
    if (cluster.size() == 1 && !dangling && !post.empty() &&
        table().find(std::u32string{cluster[0], post[0]})) {
      out += bytes_or_self(std::u32string{cluster[0], post[0]});
      post.erase(0, 1);
    } else {
      out += group(cluster);
    }
    if (reph) out += bytes_or_self(U"reph");
    if (dangling) out += bytes_or_self(U"\u09CD");
    if (zwnj) zwnj_at.push_back(out.size());
    for (const char32_t c : post) out += bytes_or_self(std::u32string(1, c));
    for (const char32_t c : marks) out += bytes_or_self(std::u32string(1, c));
  }
  // Each ZWNJ in turn, from the first: the text before it holds the ones
  // decided, the text after it none of the later ones. No glyph string holds
  // white space, so the word around the place reads as in the whole text.
  std::size_t shift = 0;
  for (const std::size_t at : zwnj_at) {
    const std::size_t place = at + shift;
    const auto blank = [](char32_t c) { return c == U' ' || c == U'\n'; };
    std::size_t from = place;
    while (from > 0 && !blank(out[from - 1])) --from;
    std::size_t to = place;
    while (to < out.size() && !blank(out[to])) ++to;
    std::size_t end = from;
    bool read_back = false;
    for (const Reading& reading : read_glyphs(out.substr(from, to - from))) {
      end += reading.glyphs;
      if (end == place) {
        read_back = reading.text.size() == 2 && reading.text[1] == kZwnj;
        break;
      }
      if (end > place) break;
    }
    if (!read_back) {
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(place), kZwnj);
      ++shift;
    }
  }
  return utf8::encode(out);
}

std::string proshika_to_unicode(std::string_view text) {
  const std::u32string in = utf8::decode(text);
  // 1. greedy match, and the ZWNJ after a visible virama
  std::u32string matched;
  for (const Reading& reading : read_glyphs(in)) matched += reading.text;
  // Steps 2 to 4 edit the text in place, one rewrite after another, on a
  // linked list so that long texts stay cheap to check.
  std::list<char32_t> t(matched.begin(), matched.end());
  const auto consonant_at = [&t](std::list<char32_t>::iterator it) {
    return it != t.end() && is_consonant(*it);
  };
  // 2. doubled virama
  for (auto it = t.begin(); it != t.end();) {
    if (*it == kVirama && it != t.begin() && *std::prev(it) == kVirama) {
      it = t.erase(it);
    } else {
      ++it;
    }
  }
  // 3. reph
  for (auto it = t.begin(); it != t.end();) {
    if (*it != kRephPlaceholder) {
      ++it;
      continue;
    }
    it = t.erase(it);
    auto at = it;
    if (at != t.begin() && is_consonant(*std::prev(at))) {
      --at;
      while (at != t.begin() && *std::prev(at) == kVirama && std::prev(at) != t.begin() &&
             is_consonant(*std::prev(at, 2))) {
        std::advance(at, -2);
      }
    }
    t.insert(at, {U'\u09B0', kVirama});
  }
  // 4. pre-base signs
  for (auto it = t.begin(); it != t.end();) {
    const char32_t sign = *it;
    const auto first = std::next(it);
    if (!has(kPreBase, sign) || !consonant_at(first)) {
      ++it;
      continue;
    }
    auto after = std::next(first);
    while (after != t.end() && *after == kVirama && consonant_at(std::next(after))) {
      std::advance(after, 2);
    }
    t.erase(it);
    if (sign == U'\u09C7' && after != t.end() && (*after == U'\u09BE' || *after == U'\u09D7')) {
      *after = *after == U'\u09BE' ? U'\u09CB' : U'\u09CC';
      it = std::next(after);
    } else {
      t.insert(after, sign);
      it = after;
    }
  }
  // 5. decomposed nukta letters
  std::u32string out;
  for (const char32_t c : t) {
    if (c == U'\u09DC') {
      out += U"\u09A1\u09BC";
    } else if (c == U'\u09DD') {
      out += U"\u09A2\u09BC";
    } else if (c == U'\u09DF') {
      out += U"\u09AF\u09BC";
    } else {
      out += c;
    }
  }
  return utf8::encode(out);
}

}  // namespace varnel::proshika::literal
