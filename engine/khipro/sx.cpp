/*
 * Turns definition text into a tree of lists, strings and atoms: the text is decoded to code
 * points, then one left-to-right walk keeps a stack of open lists whose bottom entry collects the
 * top-level items. Lists nested too deep are only counted, not built, so their contents are
 * dropped. Items inside lists still open at the end are lost too.
 */
#include "engine/khipro/sx.hpp"

#include <unicode/uchar.h>

#include <utility>

#include "common/utf8.hpp"

namespace varnel::khipro {
namespace {

bool is_space(char32_t c) {
  // ASCII white space is the space and tab through carriage return; other code points use ICU's
  // White_Space property.
  if (c < 0x80) return c == U' ' || (c >= U'\t' && c <= U'\r');
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0;
}

class Reader {
 public:
  explicit Reader(std::u32string_view text) : text_(text) { open_.emplace_back(); }

  std::vector<Sx> run() {
    while (i_ < text_.size()) step();
    // Empty only after an unmatched ')' has popped the bottom entry, so then nothing is returned.
    if (open_.empty()) return {};
    return std::move(open_.front());
  }

 private:
  void step() {
    const char32_t c = text_[i_];
    if (is_space(c)) {
      ++i_;
    } else if (c == U';') {
      while (i_ < text_.size() && text_[i_] != U'\n') ++i_;
    } else if (c == U'(') {
      ++i_;
      // open_ includes the bottom entry, so with kMaxSxDepth 256 at most 255 nested lists are
      // kept; once skipping, every inner '(' is counted so its ')' is matched.
      if (skipped_ > 0 || open_.size() >= kMaxSxDepth) {
        ++skipped_;
      } else {
        open_.emplace_back();
      }
    } else if (c == U')') {
      ++i_;
      close();
    } else if (c == U'"') {
      ++i_;
      add(Sx{Sx::Str{string()}});
    } else if (c == U'?' && i_ + 1 < text_.size() && !is_space(text_[i_ + 1]) &&
               text_[i_ + 1] != U')') {
      char32_t literal = text_[i_ + 1];
      i_ += 2;
      // "?\)" yields ")"; a backslash at the very end stays a backslash.
      if (literal == U'\\' && i_ < text_.size()) literal = text_[i_++];
      add(Sx{Sx::Str{utf8::encode(literal)}});
    } else {
      add(Sx{Sx::Sym{atom()}});
    }
  }

  void close() {
    if (skipped_ > 0) {
      --skipped_;
      return;
    }
    if (open_.empty()) return;
    std::vector<Sx> items = std::move(open_.back());
    open_.pop_back();
    // Closing the outermost list throws it away with all it holds.
    if (!open_.empty()) open_.back().push_back(Sx{Sx::Seq{std::move(items)}});
  }

  void add(Sx item) {
    if (skipped_ == 0 && !open_.empty()) open_.back().push_back(std::move(item));
  }

  // After the opening quote: up to the next unescaped quote or the end.
  std::string string() {
    std::string out;
    while (i_ < text_.size()) {
      char32_t c = text_[i_++];
      if (c == U'"') break;
      if (c == U'\\') {
        // A trailing backslash is dropped.
        if (i_ == text_.size()) break;
        c = text_[i_++];
      }
      utf8::append(out, c);
    }
    return out;
  }

  std::string atom() {
    std::string out;
    while (i_ < text_.size()) {
      const char32_t c = text_[i_];
      // ';' and '"' do not end an atom, so "a;b" is one symbol.
      if (c == U'(' || c == U')' || is_space(c)) break;
      utf8::append(out, c);
      ++i_;
    }
    return out;
  }

  std::u32string_view text_;
  std::size_t i_ = 0;
  std::vector<std::vector<Sx>> open_;  // the open lists, outermost first
  std::size_t skipped_ = 0;            // open lists too deep to keep
};

}  // namespace

std::vector<Sx> read_sx(std::string_view text) {
  const std::u32string chars = utf8::decode(text);
  return Reader(chars).run();
}

}  // namespace varnel::khipro
