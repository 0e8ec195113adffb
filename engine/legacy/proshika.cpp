#include "engine/legacy/proshika.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

// The glyph strings of the reverse table by their first character, so that
// reading a glyph needs no hashing: for each character below U+2200 (every
// character of every glyph string), its reading alone and the longer glyph
// strings it starts, longest first.
struct GlyphIndex {
  static constexpr char32_t kSize = 0x2200;
  struct Longer {
    std::u32string_view glyphs;
    const std::u32string* text;
  };
  std::vector<const std::u32string*> alone = std::vector<const std::u32string*>(kSize, nullptr);
  std::vector<std::vector<Longer>> longer = std::vector<std::vector<Longer>>(kSize);
  // The characters below U+0100 (most of any Proshika text) that start no
  // longer glyph string: their reading (or themselves) held in place.
  struct Low {
    std::uint8_t size = 0;  // 0: see `alone` and `longer`
    char32_t text[7] = {};
  };
  std::array<Low, 256> low{};
  bool complete = true;  // false if some glyph string starts beyond the index
  // ' ' and '\n' are read as themselves and are in no longer glyph string.
  bool plain_breaks = true;
  // Characters that start or are in a glyph string whose reading holds a
  // reph; the placeholder itself is one too.
  std::vector<char> may_reph = std::vector<char>(kSize, 0);
};

const GlyphIndex& glyph_index() {
  static const GlyphIndex built = [] {
    GlyphIndex index;
    for (const auto& [glyphs, text] : reverse().entries) {
      if (glyphs.empty()) continue;
      const bool reph = text.find(kRephPlaceholder) != std::u32string::npos;
      for (const char32_t g : glyphs) {
        if (g == U' ' || g == U'\n') index.plain_breaks = false;
        if (reph && g < GlyphIndex::kSize) index.may_reph[g] = 1;
      }
      if (glyphs[0] >= GlyphIndex::kSize) {
        index.complete = false;
        continue;
      }
      if (glyphs.size() == 1) {
        index.alone[glyphs[0]] = &text;
      } else {
        index.longer[glyphs[0]].push_back({glyphs, &text});
      }
    }
    for (auto& strings : index.longer) {
      std::stable_sort(strings.begin(), strings.end(), [](const auto& x, const auto& y) {
        return x.glyphs.size() > y.glyphs.size();
      });
    }
    if (index.alone[U' '] || index.alone[U'\n']) index.plain_breaks = false;
    for (char32_t c = 0; c < 256; ++c) {
      GlyphIndex::Low& low = index.low[c];
      if (!index.longer[c].empty()) continue;
      const std::u32string* text = index.alone[c];
      if (!text) {
        low.size = 1;
        low.text[0] = c;
      } else if (!text->empty() && text->size() <= std::size(low.text)) {
        low.size = static_cast<std::uint8_t>(text->size());
        std::copy(text->begin(), text->end(), low.text);
      }
    }
    return index;
  }();
  return built;
}

// Whether a consonant `x` and the reading `next` after it would have been
// written joined, without a visible virama, had they formed a conjunct:
// `next` starts with a consonant that is not the start of a conjunct glyph,
// and is a phala letter (a joined one is written as its phala), or `x`
// starts its cluster (`x_first`) and has a conjunct glyph with it.
bool joins_without_virama(char32_t x, bool x_first, const char32_t* next, std::size_t size) {
  const char32_t y = next[0];
  if (!is_consonant(y) || (size > 1 && next[1] == kVirama)) return false;
  const Table& t = table();
  const char32_t phala[2] = {U'-', y};
  if (is_phala_letter(y) && t.find(std::u32string_view(phala, 2))) return true;
  const char32_t pair[3] = {x, kVirama, y};
  return x_first && t.find(std::u32string_view(pair, 3)) != nullptr;
}

// Proshika to Unicode in one walk, writing UTF-8 as it goes. The glyphs are
// read greedily, longest first (a ্ right after another ্ is written once),
// and handed through two stages that each hold only what the next character
// may still change:
//   - a reph goes to the start of the consonant cluster before it (consonants
//     joined by ্, rephs already placed there included), or stays where it is
//     when no consonant precedes it: the cluster still open is held, with the
//     rephs that wait in front of it counted;
//   - a ি ে ৈ before a consonant is held until that consonant's cluster has
//     gone by and written after it; ে with a following া or ৗ is ো or ৌ.
// ড় ঢ় য় are written decomposed. A visible virama that no cluster would
// have written where it stands (see joins_without_virama) is read with a
// ZWNJ after it.
class Reader {
 public:
  // Writes into `out`, which it sizes to `bytes` to begin with.
  Reader(std::string& out, std::size_t bytes) : out_(out) {
    const std::size_t at = out_.size();
    out_.resize(std::max(bytes, at));
    p_ = out_.data() + at;
    end_ = out_.data() + out_.size();
  }

  // The text of a reading, with `reph_stretch`: a reph may come before the
  // next white space (outside such stretches every cluster goes straight on).
  template <bool reph_stretch>
  void give(char32_t c) {
    if (c == kVirama && last_given_ == kVirama) return;
    last_given_ = c;
    if constexpr (reph_stretch) {
      place_reph(c);
    } else {
      order(c);
    }
  }

  // The end of the text.
  void finish() {
    flush();
    reserve(16);
    switch (order_) {
      case Order::Free:
        break;
      case Order::Sign:
      case Order::Cluster:
        write(sign_);
        break;
      case Order::ClusterVirama:
        write(sign_);
        write(kVirama);
        break;
    }
    order_ = Order::Free;
  }

  // Makes room for `bytes` more bytes of output. A character given writes
  // at most 6 bytes (ড় is two characters), plus the sign and ্ held before it.
  void reserve(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - p_) < bytes) grow(bytes);
  }

  void done() { out_.resize(static_cast<std::size_t>(p_ - out_.data())); }

 private:
  [[gnu::noinline]] void grow(std::size_t bytes) {
    const std::size_t at = static_cast<std::size_t>(p_ - out_.data());
    out_.resize(std::max(2 * out_.size(), at + bytes + 64));
    p_ = out_.data() + at;
    end_ = out_.data() + out_.size();
  }

  void place_reph(char32_t c) {
    if (c == kRephPlaceholder) {
      if (!run_.empty() && is_consonant(run_.back())) {
        ++rephs_;
      } else {
        run_ += kRa;
        run_ += kVirama;
      }
    } else if (is_consonant(c)) {
      if (run_.empty() || run_.back() != kVirama) flush();
      run_ += c;
    } else if (c == kVirama && !run_.empty() && is_consonant(run_.back())) {
      run_ += c;
    } else {
      flush();
      order(c);
    }
  }

  void flush() {
    if (rephs_ == 0 && run_.empty()) return;
    reserve(6 * (2 * rephs_ + run_.size()) + 16);
    for (; rephs_ > 0; --rephs_) {
      order(kRa);
      order(kVirama);
    }
    for (const char32_t c : run_) order(c);
    run_.clear();
  }

  enum class Order { Free, Sign, Cluster, ClusterVirama };

  void order(char32_t c) {
    if (order_ == Order::Free && !is_pre_base(c)) {
      write(c);
      return;
    }
    order_held(c);
  }

  void order_held(char32_t c) {
    switch (order_) {
      case Order::Free:
        if (is_pre_base(c)) {
          sign_ = c;
          order_ = Order::Sign;
        } else {
          write(c);
        }
        return;
      case Order::Sign:
        if (is_consonant(c)) {
          write(c);
          order_ = Order::Cluster;
          return;
        }
        write(sign_);
        break;
      case Order::Cluster:
        if (c == kVirama) {
          order_ = Order::ClusterVirama;
          return;
        }
        if (sign_ == U'\u09C7' && (c == U'\u09BE' || c == U'\u09D7')) {
          write(c == U'\u09BE' ? U'\u09CB' : U'\u09CC');
          order_ = Order::Free;
          return;
        }
        write(sign_);
        break;
      case Order::ClusterVirama:
        if (is_consonant(c)) {
          write(kVirama);
          write(c);
          order_ = Order::Cluster;
          return;
        }
        write(sign_);
        write(kVirama);
        break;
    }
    order_ = Order::Free;
    order(c);
  }

  // The Bengali block is written from a table of its UTF-8, ড় ঢ় য় already
  // decomposed; 8 bytes are copied whatever the length (there is room).
  void write(char32_t c) {
    if (c - U'\u0980' >= 128) {
      p_ = legacy::put_utf8(p_, c);
      return;
    }
    const Utf8& utf8 = bengali_utf8[c - U'\u0980'];
    std::memcpy(p_, utf8.bytes, sizeof utf8.bytes);
    p_ += utf8.size;
  }

  struct Utf8 {
    char bytes[8];
    std::size_t size;
  };
  static constexpr std::array<Utf8, 128> bengali_utf8 = [] {
    std::array<Utf8, 128> table{};
    const auto put = [](Utf8& u, char32_t c) {
      u.bytes[u.size++] = static_cast<char>(0xE0);
      u.bytes[u.size++] = static_cast<char>(0x80 | (c >> 6));
      u.bytes[u.size++] = static_cast<char>(0x80 | (c & 0x3F));
    };
    for (char32_t c = U'\u0980'; c < U'\u0A00'; ++c) {
      Utf8& u = table[c - U'\u0980'];
      switch (c) {
        case U'\u09DC':
          put(u, U'\u09A1');
          put(u, kNukta);
          break;
        case U'\u09DD':
          put(u, U'\u09A2');
          put(u, kNukta);
          break;
        case U'\u09DF':
          put(u, U'\u09AF');
          put(u, kNukta);
          break;
        default:
          put(u, c);
      }
    }
    return table;
  }();

  std::string& out_;
  char* p_ = nullptr;
  char* end_ = nullptr;
  char32_t last_given_ = 0;
  std::u32string run_;  // consonant (্ consonant)*, perhaps with a trailing ্
  std::size_t rephs_ = 0;
  Order order_ = Order::Free;
  char32_t sign_ = 0;
};

// The stretches of a text where a reph may have to be placed: from the white
// space before each character that may read as a reph to the white space after
// it. White space ends every cluster, so outside these stretches the reph
// placement passes the characters on unchanged and can be skipped.
template <class Text>
class RephStretches {
 public:
  RephStretches(const Text& text, const GlyphIndex& index) : text_(text), index_(index) {
    if (!index.plain_breaks) {
      start_ = 0;
      end_ = npos;
      return;
    }
    next(0);
  }

  // Whether character `i` lies in a stretch; `i` only grows from call to call.
  bool at(std::size_t i) {
    if (i >= end_) next(i);
    return i >= start_;
  }

 private:
  static bool is_break(char32_t c) { return c == U' ' || c == U'\n'; }

  bool may_reph(char32_t c) const {
    return c < GlyphIndex::kSize ? index_.may_reph[c] != 0
                                 : c == kRephPlaceholder || !index_.complete;
  }

  void next(std::size_t from) {
    std::size_t reph = from;
    while (reph < text_.size() && !may_reph(text_[reph])) ++reph;
    if (reph == text_.size()) {
      start_ = end_ = npos;
      return;
    }
    start_ = reph;
    while (start_ > from && !is_break(text_[start_ - 1])) --start_;
    end_ = reph + 1;
    while (end_ < text_.size() && !is_break(text_[end_])) ++end_;
    end_ = std::min(end_ + 1, text_.size());
  }

  static constexpr std::size_t npos = ~std::size_t{0};
  const Text& text_;
  const GlyphIndex& index_;
  std::size_t start_ = 0, end_ = 0;
};

// Proshika bytes as the characters they stand for.
struct ProshikaBytes {
  std::string_view bytes;
  std::size_t size() const { return bytes.size(); }
  char32_t operator[](std::size_t i) const { return cp1252(static_cast<unsigned char>(bytes[i])); }
};

// The reading of one glyph string: its text, and how many characters of the
// glyph text it takes.
struct Reading {
  const char32_t* text;
  std::size_t size;
  std::size_t length;
};

// Greedy reading of a glyph text, longest glyph string first; a character
// that starts none reads as itself.
template <class Text>
class Glyphs {
 public:
  explicit Glyphs(const Text& s) : s_(s), index_(glyph_index()), table_(reverse()) {}

  std::size_t size() const { return s_.size(); }

  // The reading at `at`; `alone` holds the character when it reads as itself.
  Reading read_at(std::size_t at, char32_t* alone) {
    const std::size_t n = s_.size();
    const char32_t c = s_[at];
    if (c < 256 && index_.low[c].size != 0) return {index_.low[c].text, index_.low[c].size, 1};
    const std::u32string* reading = nullptr;
    std::size_t length = 1;
    if (c < GlyphIndex::kSize) {
      for (const auto& longer : index_.longer[c]) {
        const std::size_t size = longer.glyphs.size();
        if (size > n - at) continue;
        std::size_t k = 1;
        while (k < size && s_[at + k] == longer.glyphs[k]) ++k;
        if (k == size) {
          reading = longer.text;
          length = size;
          break;
        }
      }
      if (!reading) reading = index_.alone[c];
    } else if (!index_.complete) {
      for (length = std::min(n - at, table_.longest); length >= 1; --length) {
        key_.clear();
        for (std::size_t k = 0; k < length; ++k) key_ += s_[at + k];
        if ((reading = table_.find(key_))) break;
      }
      length = std::max<std::size_t>(length, 1);
    }
    if (reading) return {reading->data(), reading->size(), length};
    *alone = c;
    return {alone, 1, 1};
  }

  // Whether the visible virama read at `at` (a reading of ্ alone, taking
  // `length` characters) after a consonant `x` stood before a ZWNJ: what
  // follows it is what no cluster writes after a virama there. `x_first`:
  // `x` was read alone and starts its cluster.
  bool explicit_virama(std::size_t at, std::size_t length, char32_t x, bool x_first) {
    if (!is_consonant(x) || at + length >= s_.size()) return false;
    const std::size_t next_at = at + length;
    char32_t alone[2] = {};
    const Reading next = read_at(next_at, alone);
    if (next.size == 1 && is_pre_base(next.text[0])) {
      // The signs of a cluster are written before it.
      if (next_at + next.length >= s_.size()) return false;
      const Reading after = read_at(next_at + next.length, alone + 1);
      return is_consonant(after.text[0]);
    }
    return joins_without_virama(x, x_first, next.text, next.size);
  }

 private:
  const Text& s_;
  const GlyphIndex& index_;
  const Reverse& table_;
  std::u32string key_;
};

// What a reader of glyphs remembers of the readings before: the last
// character of the last one (a ZWNJ when one is added after it) and of the
// one before it, and whether the last one was a single character.
struct Behind {
  char32_t last = 0, last_but_one = 0;
  bool last_single = false;

  bool virama_alone(const Reading& r) const { return r.size == 1 && r.text[0] == kVirama; }
  bool after_first_consonant() const { return last_single && last_but_one != kVirama; }
  void take(char32_t end, bool single) {
    last_but_one = last;
    last = end;
    last_single = single;
  }
};

// Reads the glyphs of `s` (a text of characters) into `out`.
template <class Text>
void read_text(const Text& s, std::string& out) {
  const GlyphIndex& index = glyph_index();
  Reader reader(out, out.size() + 3 * s.size() + 64);
  RephStretches<Text> stretches(s, index);
  const auto give = [&](std::size_t at, char32_t c) {
    if (stretches.at(at)) {
      reader.give<true>(c);
    } else {
      reader.give<false>(c);
    }
  };
  Glyphs<Text> glyphs(s);
  Behind behind;
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const char32_t c = s[i];
    if (c < 256 && index.low[c].size != 0 && index.low[c].text[0] != kVirama) {
      const GlyphIndex::Low& low = index.low[c];
      reader.reserve(6 * low.size + 16);
      for (std::uint8_t k = 0; k < low.size; ++k) give(i, low.text[k]);
      behind.take(low.text[low.size - 1], low.size == 1);
      ++i;
      continue;
    }
    char32_t alone = 0;
    const Reading reading = glyphs.read_at(i, &alone);
    reader.reserve(6 * reading.size + 16);
    for (std::size_t k = 0; k < reading.size; ++k) give(i, reading.text[k]);
    char32_t end = reading.text[reading.size - 1];
    if (behind.virama_alone(reading) &&
        glyphs.explicit_virama(i, reading.length, behind.last, behind.after_first_consonant())) {
      give(i, kZwnj);
      end = kZwnj;
    }
    behind.take(end, reading.size == 1);
    i += reading.length;
  }
  reader.finish();
  reader.done();
}

// Puts a ZWNJ back after each visible virama of the glyph text `out` that
// ends at one of `places` (ascending, in characters) where reading the text
// would not give one: there the encoding cannot hold it, and it passes
// through like any character without a glyph.
void keep_zwnj(std::u32string& out, const std::vector<std::size_t>& places) {
  std::u32string text;
  text.reserve(out.size() + places.size());
  Glyphs<std::u32string> glyphs(out);
  Behind behind;
  std::size_t next_place = 0;
  std::size_t i = 0;
  while (i < out.size()) {
    char32_t alone = 0;
    const Reading reading = glyphs.read_at(i, &alone);
    text.append(out, i, reading.length);
    char32_t end = reading.text[reading.size - 1];
    const bool single = reading.size == 1;
    i += reading.length;
    while (next_place < places.size() && places[next_place] < i) ++next_place;
    const bool placed = next_place < places.size() && places[next_place] == i;
    if (behind.virama_alone(reading)) {
      if (glyphs.explicit_virama(i - reading.length, reading.length, behind.last,
                                 behind.after_first_consonant())) {
        end = kZwnj;
      } else if (placed) {
        behind.take(end, single);
        text.push_back(kZwnj);
        end = kZwnj;
      }
    }
    behind.take(end, single);
  }
  out = std::move(text);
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

namespace proshika {
namespace {

// Unicode to Proshika.
std::string write_text(std::string_view text) {
  const Table& table = proshika::table();
  std::u32string decoded;
  legacy::decode_utf8(text, decoded);
  const std::u32string s = normalize(decoded);
  const std::size_t n = s.size();
  std::string out;
  out.reserve(text.size());
  std::u32string cluster, pre, post, marks;
  // Where a ZWNJ after a dangling virama stood before a consonant: after
  // which byte of the output.
  std::vector<std::size_t> zwnj_at;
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
    bool zwnj = false;  // a ZWNJ after the dangling virama, before a consonant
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
      if (i < n && s[i] == kZwnj) {
        ++i;
        zwnj = i < n && is_consonant(s[i]);
      }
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
    // A reph goes right after its consonants: after a dangling ্ it would
    // read as a র্ of its own.
    if (reph) put_reph(table, out);
    if (dangling) put(table, kVirama, out);
    if (zwnj) zwnj_at.push_back(out.size());
    put_all(table, std::u32string_view(post).substr(post_from), out);
    put_all(table, marks, out);
  }
  if (!zwnj_at.empty()) {
    // A ZWNJ the glyphs read back give needs no character of its own.
    std::u32string glyphs;
    std::vector<std::size_t> places;
    std::size_t byte = 0;
    for (const std::size_t at : zwnj_at) {
      for (; byte < at; ++byte) {
        if ((static_cast<unsigned char>(out[byte]) & 0xC0) != 0x80) glyphs.push_back(0);
      }
      places.push_back(glyphs.size());
    }
    glyphs.clear();
    legacy::decode_utf8(out, glyphs);
    keep_zwnj(glyphs, places);
    out.clear();
    for (const char32_t c : glyphs) legacy::append_char(out, c);
  }
  return out;
}

}  // namespace
}  // namespace proshika

std::string unicode_to_proshika(std::string_view text) { return proshika::write_text(text); }

std::string proshika_to_unicode(std::string_view text) {
  std::u32string s;
  legacy::decode_utf8(text, s);
  std::string out;
  proshika::read_text(s, out);
  return out;
}

std::string proshika_bytes_to_unicode(std::string_view bytes) {
  std::string out;
  proshika::read_text(proshika::ProshikaBytes{bytes}, out);
  return out;
}

}  // namespace varnel
