// Bijoy to Unicode in one walk over the text, writing UTF-8 as it goes. Three
// stages hand characters on, each keeping only what the next may still change:
//   - the glyphs are read and each reph put before the cluster it follows:
//     the open tail (the last consonant cluster, the rephs waiting in front of
//     it, the vowel signs after it) is held until the next character settles
//     it, so placing a reph never rescans or moves the text before the cluster;
//   - a pre-base sign (ি ে ৈ) is held until the cluster drawn after it has
//     gone by, and then written after that cluster;
//   - ে া, ে ৗ and অ া are joined as they are written, by rewriting the last
//     byte of the character already written.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_chunks.hpp"
#include "engine/legacy/bijoy_tables.hpp"
#include "engine/legacy/bijoy_text.hpp"
#include "engine/legacy/cp1252.hpp"
#include "engine/legacy/utf8_fast.hpp"

namespace varnel {
namespace {

using bijoy::nukta;
using bijoy::virama;

// Letter classes of the Bengali block, looked up rather than compared.
enum : std::uint8_t { kPure = 1, kPostSign = 2, kPreSign = 4 };

constexpr std::array<std::uint8_t, 128> bengali_classes = [] {
  std::array<std::uint8_t, 128> classes{};
  for (char32_t c = U'\u0980'; c < U'\u0A00'; ++c) {
    std::uint8_t k = 0;
    if (bijoy::is_pure_consonant(c)) k |= kPure;
    // The vowel signs drawn after their cluster, which a reph steps over.
    if (c == U'া' || (c >= U'ী' && c <= U'ৃ') || c == U'\u09D7') k |= kPostSign;
    if (c == U'ি' || c == U'ে' || c == U'ৈ') k |= kPreSign;
    classes[c - U'\u0980'] = k;
  }
  return classes;
}();

inline std::uint8_t classes_of(char32_t c) {
  return c - U'\u0980' < 128 ? bengali_classes[c - U'\u0980'] : 0;
}
inline bool is_pure(char32_t c) { return (classes_of(c) & kPure) != 0; }

// What the reader makes of each character below U+0100 (most of any Bijoy
// text); the others are looked up in the glyph table.
struct Reading {
  std::uint8_t size = 0;  // characters in `text`; `reph` for the reph glyph
  char32_t text[5] = {};
  static constexpr std::uint8_t reph = 0xFF;
};

std::size_t utf8_bytes(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

struct LowReadings {
  std::array<Reading, 256> of;
  // The most UTF-8 bytes one byte of UTF-8 text can become: 3 for a digit,
  // the reph (© is র্) or an ill-formed byte (U+FFFD), more for some glyphs.
  std::size_t growth = 3;
  // The same for one character of text (one byte of Bijoy bytes).
  std::size_t growth_per_char = 6;
};

const LowReadings& low_readings() {
  static const LowReadings built = [] {
    LowReadings r;
    const auto& table = bijoy::tables();
    for (char32_t c = 0; c < 256; ++c) {
      Reading& reading = r.of[c];
      if (c >= U'0' && c <= U'9') {
        reading.size = 1;
        reading.text[0] = U'০' + (c - U'0');
      } else if (c == U'\u00A9') {
        reading.size = Reading::reph;
      } else if (const std::u32string* unicode = table.glyph(c);
                 unicode && unicode->size() <= std::size(reading.text)) {
        reading.size = static_cast<std::uint8_t>(unicode->size());
        std::copy(unicode->begin(), unicode->end(), reading.text);
      } else if (!unicode) {
        reading.size = 1;
        reading.text[0] = c;
      } else {
        reading.size = 0;  // too long to hold here: read from the table
      }
    }
    for (const auto& [glyph, unicode] : table.glyphs) {
      const std::size_t in = utf8_bytes(glyph);
      std::size_t out = 0;
      for (const char32_t u : unicode) out += utf8_bytes(u);
      r.growth = std::max(r.growth, (out + in - 1) / in);
      r.growth_per_char = std::max(r.growth_per_char, out);
    }
    return r;
  }();
  return built;
}

class Reader {
 public:
  // Writes from `out`, which has room for what the text can give.
  explicit Reader(char* out) : p_(out) {}

  // The input character `c`. `rephs`: a reph may come before the next white
  // space; without one, the reph placement passes every character straight on.
  template <bool rephs>
  void read(char32_t c) {
    if (c < 256) {
      const Reading& reading = low_.of[c];
      if (reading.size == 1) {
        give<rephs>(reading.text[0]);
        return;
      }
      if (reading.size == Reading::reph) {
        lone_virama_ = false;
        push_reph();
        return;
      }
      if (reading.size != 0) {
        for (std::uint8_t i = 0; i < reading.size; ++i) give<rephs>(reading.text[i]);
        return;
      }
    }
    if (const std::u32string* unicode = table_.glyph(c)) {
      for (const char32_t u : *unicode) give<rephs>(u);
    } else {
      give<rephs>(c);
    }
  }

  // The end of the text; returns the end of what was written.
  char* finish() {
    settle();
    switch (order_) {
      case Order::Free:
        break;
      case Order::Sign:
      case Order::Cluster:
        write(sign_);
        break;
      case Order::ClusterVirama:
        write(sign_);
        write(virama);
        break;
    }
    order_ = Order::Free;
    return p_;
  }

 private:
  // A doubled ্ is one.
  template <bool rephs>
  void give(char32_t c) {
    if (c == virama) {
      lone_virama_ = !lone_virama_;
      if (!lone_virama_) return;
    } else {
      lone_virama_ = false;
    }
    if constexpr (rephs) {
      push(c);
    } else {
      order(c);
    }
  }

  // Reph placement: the open tail.
  void push(char32_t c) {
    const std::uint8_t k = classes_of(c);
    if (k & kPostSign) {
      signs_ += c;
      return;
    }
    if (!signs_.empty()) settle();
    if (k & kPure) {
      if (cluster_.empty() || cluster_.back() != virama) settle();
      cluster_ += c;
    } else if (c == virama && !cluster_.empty() && is_pure(cluster_.back())) {
      cluster_ += c;
    } else {
      settle();
      order(c);
    }
  }

  // র্ before the cluster that ends the text, stepping over the vowel signs
  // after it; when the text past its vowel signs ends in anything but a
  // consonant, র্ goes right after that character.
  void push_reph() {
    if (!cluster_.empty() && is_pure(cluster_.back())) {
      ++leading_;
    } else if (!signs_.empty()) {
      ++before_signs_;
    } else {
      cluster_ += U'র';
      cluster_ += virama;
    }
  }

  // Moves the open tail on.
  void settle() {
    if (leading_ == 0 && cluster_.empty() && before_signs_ == 0 && signs_.empty()) return;
    for (; leading_ > 0; --leading_) {
      order(U'র');
      order(virama);
    }
    for (const char32_t c : cluster_) order(c);
    for (; before_signs_ > 0; --before_signs_) {
      order(U'র');
      order(virama);
    }
    for (const char32_t c : signs_) order(c);
    cluster_.clear();
    signs_.clear();
  }

  // Sign order: a pre-base sign before a consonant goes after its cluster
  // (consonant, then ্ consonant as long as they come, then a nukta).
  enum class Order { Free, Sign, Cluster, ClusterVirama };

  void order(char32_t c) {
    if (order_ == Order::Free) {
      if (classes_of(c) & kPreSign) {
        sign_ = c;
        order_ = Order::Sign;
      } else {
        write(c);
      }
      return;
    }
    switch (order_) {
      case Order::Free:
        break;
      case Order::Sign:
        if (is_pure(c)) {
          write(c);
          order_ = Order::Cluster;
          return;
        }
        write(sign_);
        break;
      case Order::Cluster:
        if (c == virama) {
          order_ = Order::ClusterVirama;
          return;
        }
        if (c == nukta) {
          write(c);
          write(sign_);
          order_ = Order::Free;
          return;
        }
        write(sign_);
        break;
      case Order::ClusterVirama:
        if (is_pure(c)) {
          write(virama);
          write(c);
          order_ = Order::Cluster;
          return;
        }
        write(sign_);
        write(virama);
        break;
    }
    order_ = Order::Free;
    if (classes_of(c) & kPreSign) {
      sign_ = c;
      order_ = Order::Sign;
    } else {
      write(c);
    }
  }

  // Joins ে া, ে ৗ and অ া with the character written last. ে, ো, ৌ, অ and
  // আ are all three bytes and differ in the last.
  void write(char32_t c) {
    if (c - U'\u0980' >= 128) {
      p_ = legacy::put_utf8(p_, c);
      last_ = c;
      return;
    }
    if (c == U'া' || c == U'\u09D7') {
      if (last_ == U'ে') {
        last_ = c == U'া' ? U'ো' : U'ৌ';
        p_[-1] = static_cast<char>(0x80 | (last_ & 0x3F));
        return;
      }
      if (c == U'া' && last_ == U'অ') {
        last_ = U'আ';
        p_[-1] = static_cast<char>(0x80 | (last_ & 0x3F));
        return;
      }
    }
    p_[0] = static_cast<char>(0xE0);
    p_[1] = static_cast<char>(0x80 | (c >> 6));
    p_[2] = static_cast<char>(0x80 | (c & 0x3F));
    p_ += 3;
    last_ = c;
  }

  const LowReadings& low_ = low_readings();
  const bijoy::Tables& table_ = bijoy::tables();
  char* p_;
  char32_t last_ = 0;         // the character written last; 0 before the first
  bool lone_virama_ = false;  // the last character given was a ্ not yet paired
  std::size_t leading_ = 0;   // rephs before the cluster
  std::u32string cluster_;    // consonant (্ consonant)*, maybe with a ্ after it
  std::size_t before_signs_ = 0;
  std::u32string signs_;  // the vowel signs after the cluster
  Order order_ = Order::Free;
  char32_t sign_ = 0;  // the pre-base sign held
};

// The stretches of a text where a reph may have to be placed: from the white
// space before each © to the white space after it. White space settles every
// tail, so outside these stretches the reph placement passes the characters on
// unchanged and can be skipped.
class RephStretches {
 public:
  // `reph`: the bytes of © in the text.
  RephStretches(std::string_view text, std::string_view reph) : text_(text), reph_(reph) {
    next(0);
  }

  // Whether byte `i` lies in a stretch; `i` only grows from call to call.
  bool at(std::size_t i) {
    if (i >= end_) next(i);
    return i >= start_;
  }

 private:
  static bool is_break(char c) { return c == ' ' || c == '\n'; }

  void next(std::size_t from) {
    const std::size_t reph = text_.find(reph_, from);
    if (reph == std::string_view::npos) {
      start_ = end_ = std::string_view::npos;
      return;
    }
    start_ = reph;
    while (start_ > from && !is_break(text_[start_ - 1])) --start_;
    end_ = reph + reph_.size();
    while (end_ < text_.size() && !is_break(text_[end_])) ++end_;
    end_ = std::min(end_ + 1, text_.size());
  }

  std::string_view text_;
  std::string_view reph_;
  std::size_t start_ = 0, end_ = 0;
};

// Converts `text` into `out`; returns the end of what was written.
char* convert(std::string_view text, char* out) {
  Reader reader(out);
  RephStretches stretches(text, "\xC2\xA9");
  const auto read = [&](std::size_t i, char32_t c) {
    if (stretches.at(i)) {
      reader.read<true>(c);
    } else {
      reader.read<false>(c);
    }
  };
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      read(i, b);
      ++i;
      continue;
    }
    char32_t c;
    if (const std::size_t length = legacy::read_short(s, i, n, c)) {
      read(i, c);
      i += length;
      continue;
    }
    // Four bytes, or ill-formed: the shared decoder reads the rest.
    for (const char32_t c : utf8::decode(text.substr(i))) reader.read<true>(c);
    break;
  }
  return reader.finish();
}

// The same from the bytes of the glyphs.
char* convert_bytes(std::string_view bytes, char* out) {
  Reader reader(out);
  RephStretches stretches(bytes, "\xA9");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char32_t c = cp1252_char(static_cast<unsigned char>(bytes[i]));
    if (stretches.at(i)) {
      reader.read<true>(c);
    } else {
      reader.read<false>(c);
    }
  }
  return reader.finish();
}

// Converts `text` piece by piece with `convert_piece`; one byte of the text
// gives at most `growth` bytes.
template <class ConvertPiece>
std::string convert_pieces(std::string_view text, std::size_t piece_size, std::size_t growth,
                           ConvertPiece convert_piece) {
  const auto room_for = [growth](std::size_t bytes) { return growth * bytes + 16; };
  std::string out;
  std::size_t room = 0;
  std::unique_ptr<char[]> scratch;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = bijoy::bijoy_piece_end(text, from, piece_size);
    if (room < room_for(end - from)) {
      room = room_for(end - from);
      scratch.reset(new char[room]);
    }
    const char* written = convert_piece(text.substr(from, end - from), scratch.get());
    if (out.empty()) out.reserve(text.size() * 5 / 2);
    out.append(scratch.get(), static_cast<std::size_t>(written - scratch.get()));
    from = end;
  }
  return out;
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
  return convert_pieces(text, piece_size, low_readings().growth, convert);
}

}  // namespace bijoy

std::string bijoy_to_unicode(std::string_view text) {
  return bijoy::bijoy_to_unicode(text, bijoy::piece_bytes);
}

std::string bijoy_bytes_to_unicode(std::string_view bytes) {
  return convert_pieces(bytes, bijoy::piece_bytes, low_readings().growth_per_char, convert_bytes);
}

}  // namespace varnel
