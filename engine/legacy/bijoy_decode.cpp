// Bijoy to Unicode in one walk over the glyphs plus one over the result. The
// reph is placed as the glyphs are read: the text built so far is kept as a
// finished part and an open tail (the last consonant cluster, the rephs waiting
// in front of it, and the vowel signs after it), so placing a reph never
// rescans or moves the text before the cluster it belongs to.
#include <algorithm>
#include <string>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_chunks.hpp"
#include "engine/legacy/bijoy_tables.hpp"
#include "engine/legacy/bijoy_text.hpp"
#include "engine/legacy/utf8_fast.hpp"

namespace varnel {
namespace {

using bijoy::is_pure_consonant;
using bijoy::nukta;
using bijoy::virama;

// The vowel signs drawn after their cluster, which a reph steps over.
bool is_post_sign(char32_t c) { return c == U'া' || (c >= U'ী' && c <= U'ৃ') || c == U'\u09D7'; }

bool is_pre_base_sign(char32_t c) { return c == U'ি' || c == U'ে' || c == U'ৈ'; }

// The text read so far, with each reph put before the cluster it follows.
class RephText {
 public:
  // Writes into `done` from its start; finish() trims it to what was written.
  explicit RephText(std::u32string& done) : done_(done) { done_.resize(256); }

  void finish() {
    settle();
    done_.resize(w_);
  }

  void push(char32_t c) {
    if (is_post_sign(c)) {
      signs_ += c;
      return;
    }
    if (!signs_.empty()) settle();
    if (is_pure_consonant(c) && !cluster_.empty() && cluster_.back() == virama) {
      cluster_ += c;
    } else if (is_pure_consonant(c)) {
      settle();
      cluster_ += c;
    } else if (c == virama && !cluster_.empty() && is_pure_consonant(cluster_.back())) {
      cluster_ += c;
    } else {
      settle();
      put(c);
    }
  }

  // র্ before the cluster that ends the text, stepping over the vowel signs
  // after it; when the text past its vowel signs ends in anything but a
  // consonant, র্ goes right after that character.
  void push_reph() {
    if (!cluster_.empty() && is_pure_consonant(cluster_.back())) {
      ++leading_;
    } else if (!signs_.empty()) {
      ++before_signs_;
    } else if (!cluster_.empty()) {
      cluster_ += U"র্";
    } else {
      cluster_ = U"র্";
    }
  }

  // Moves the open tail into the finished text.
  void settle() {
    if (leading_ == 0 && cluster_.empty() && before_signs_ == 0 && signs_.empty()) return;
    for (; leading_ > 0; --leading_) put(U"র্");
    put(cluster_);
    for (; before_signs_ > 0; --before_signs_) put(U"র্");
    put(signs_);
    cluster_.clear();
    signs_.clear();
  }

 private:
  void put(char32_t c) {
    if (w_ == done_.size()) done_.resize(2 * w_);
    done_[w_++] = c;
  }
  void put(std::u32string_view text) {
    for (const char32_t c : text) put(c);
  }

  std::u32string& done_;
  std::size_t w_ = 0;        // written so far
  std::size_t leading_ = 0;  // rephs before the cluster
  std::u32string cluster_;   // consonant (্ consonant)*, maybe with a ্ after it
  std::size_t before_signs_ = 0;
  std::u32string signs_;  // the vowel signs after the cluster
};

// Glyphs to Unicode; a doubled ্ becomes one; rephs placed.
void read_glyphs(const std::u32string& in, std::u32string& out) {
  const auto& table = bijoy::tables();
  out.clear();
  RephText text(out);
  bool lone_virama = false;  // the last character given was a ্ not yet paired
  const auto give = [&](char32_t c) {
    if (c == virama) {
      lone_virama = !lone_virama;
      if (!lone_virama) return;
    } else {
      lone_virama = false;
    }
    text.push(c);
  };
  for (const char32_t c : in) {
    if (c >= U'0' && c <= U'9') {
      give(U'০' + (c - U'0'));
    } else if (c == U'\u00A9') {
      lone_virama = false;
      text.push_reph();
    } else if (const std::u32string* unicode = table.glyph(c)) {
      for (const char32_t u : *unicode) give(u);
    } else {
      give(c);
    }
  }
  text.finish();
}

// Puts each pre-base sign after the cluster it is drawn before, then joins ে া,
// ে ৗ and অ া.
void order_signs(const std::u32string& t, std::u32string& o) {
  // Never longer than its input: written in place, one index.
  o.resize(t.size());
  std::size_t w = 0;
  const auto emit = [&](char32_t c) {
    if (w > 0 && (c == U'া' || c == U'\u09D7')) {
      if (o[w - 1] == U'ে') {
        o[w - 1] = c == U'া' ? U'ো' : U'ৌ';
        return;
      }
      if (c == U'া' && o[w - 1] == U'অ') {
        o[w - 1] = U'আ';
        return;
      }
    }
    o[w++] = c;
  };
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = t[i];
    if (!is_pre_base_sign(c) || i + 1 >= n || !is_pure_consonant(t[i + 1])) {
      emit(c);
      continue;
    }
    std::size_t last = i + 1;
    while (last + 2 < n && t[last + 1] == virama && is_pure_consonant(t[last + 2])) last += 2;
    if (last + 1 < n && t[last + 1] == nukta) ++last;
    for (std::size_t k = i + 1; k <= last; ++k) emit(t[k]);
    emit(c);
    i = last;
  }
  o.resize(w);
}

void convert(std::string_view text, std::u32string& a, std::u32string& b, std::string& out) {
  legacy::decode_utf8(text, b);
  read_glyphs(b, a);
  order_signs(a, b);
  legacy::append_utf8(out, b);
}

}  // namespace

namespace bijoy {

std::size_t bijoy_piece_end(std::string_view text, std::size_t from, std::size_t size) {
  for (std::size_t k = from + std::max<std::size_t>(size, 1); k < text.size(); ++k) {
    if (text[k - 1] == ' ' || text[k - 1] == '\n') return k;
  }
  return text.size();
}

std::string bijoy_to_unicode(std::string_view text, std::size_t piece_size) {
  std::string out;
  out.reserve(text.size() * 2);
  std::u32string a;
  std::u32string b;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = bijoy_piece_end(text, from, piece_size);
    convert(text.substr(from, end - from), a, b, out);
    from = end;
  }
  return out;
}

}  // namespace bijoy

std::string bijoy_to_unicode(std::string_view text) {
  return bijoy::bijoy_to_unicode(text, bijoy::piece_bytes);
}

}  // namespace varnel
