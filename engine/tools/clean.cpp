/*
 * Tidies text in two ways that must give the same bytes. clean() runs over the whole decoded text
 * in three passes: drop invisible characters, tidy spacing and joiners, then trim each line and
 * the whole. CleanStream does the same work one character at a time. feed() and finish() decode
 * into take(), which delays each character by one so that a joiner can see both of its neighbours.
 * place() then applies the spacing rules and the line trimming, keeping white space in held_ until
 * a visible character or a line feed decides whether it stays.
 */
#include "engine/tools/clean.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "common/utf8.hpp"

namespace varnel {
namespace {

bool is_white(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

bool is_invisible(char32_t c) {
  return c == U'\u00AD' || c == U'\u200B' || c == U'\u2060' || c == U'\uFEFF';
}

bool takes_no_space_before(char32_t c) {
  switch (c) {
    case U'\u0964':
    case U'\u0965':
    case U'!':
    case U',':
    case U':':
    case U';':
    case U'?':
      return true;
    default:
      return false;
  }
}

std::u32string_view trim(std::u32string_view s) {
  while (!s.empty() && is_white(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_white(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string clean(std::string_view text) {
  std::u32string filtered;
  for (char32_t c : utf8::decode(text)) {
    if (!is_invisible(c)) filtered += c;
  }

  std::u32string out;
  out.reserve(filtered.size());
  for (std::size_t i = 0; i < filtered.size(); ++i) {
    const char32_t c = filtered[i];
    if (takes_no_space_before(c)) {
      while (!out.empty() && out.back() == U' ') out.pop_back();
      out += c;
    } else if (c == U' ' || c == U'\t' || c == U'\u00A0') {
      if (out.empty() || out.back() != U' ') out += U' ';
    } else if (c == U'\u200C' || c == U'\u200D') {
      // The neighbours are read in the filtered text, before spaces are folded, so a joiner next
      // to a tab or a line feed is dropped too. A joiner at either end of the text always goes.
      const bool inside = i > 0 && i + 1 < filtered.size() && !is_white(filtered[i - 1]) &&
                          !is_white(filtered[i + 1]);
      if (inside) out += c;
    } else {
      out += c;
    }
  }

  std::u32string joined;
  joined.reserve(out.size());
  std::u32string_view rest = out;
  for (;;) {
    const std::size_t lf = rest.find(U'\n');
    // Each line is trimmed on its own and keeps its line feed, so an empty line inside the text
    // stays empty. The final trim then removes blank lines at the start and end.
    joined += trim(rest.substr(0, lf));
    if (lf == std::u32string_view::npos) break;
    joined += U'\n';
    rest.remove_prefix(lf + 1);
  }
  return utf8::encode(trim(joined));
}

CleanStream::CleanStream(Sink sink, std::size_t held_in_memory)
    : sink_(std::move(sink)), held_(held_in_memory) {}

void CleanStream::feed(std::string_view bytes) {
  const std::string_view whole = pieces_.next(bytes);
  const auto* s = reinterpret_cast<const std::uint8_t*>(whole.data());
  const auto n = static_cast<std::int32_t>(whole.size());
  for (std::int32_t i = 0; i < n;) {
    UChar32 c;
    // Ill-formed bytes become U+FFFD, which is what clean() is documented to read them as, so both
    // paths see the same characters.
    U8_NEXT_OR_FFFD(s, i, n, c);
    if (!is_invisible(static_cast<char32_t>(c))) take(static_cast<char32_t>(c));
  }
  flush();
}

void CleanStream::finish() {
  for (const char32_t c : utf8::decode(pieces_.held())) {
    if (!is_invisible(c)) take(c);
  }
  pieces_.clear();
  if (has_pending_) {
    // The last character: a joiner has nothing after it and goes.
    const char32_t c = pending_;
    has_pending_ = false;
    if (c != U'\u200C' && c != U'\u200D') place(c);
  }
  drop_held();  // white space at the end of the text
  flush();
}

void CleanStream::take(char32_t c) {
  if (has_pending_) {
    const char32_t p = pending_;
    if (p == U'\u200C' || p == U'\u200D') {
      // before_ is the previous character taken, even a joiner that was itself dropped. This
      // matches clean() looking at filtered[i - 1].
      if (has_before_ && !is_white(before_) && !is_white(c)) place(p);
    } else {
      place(p);
    }
    has_before_ = true;
    before_ = p;
  }
  has_pending_ = true;
  pending_ = c;
}

// The tidying of one character; the result goes on to the line-end trim,
// which sees a space only when the tidied stream holds one.
void CleanStream::place(char32_t c) {
  if (takes_no_space_before(c)) {
    // Only one space can end the stream: spaces are folded as they come.
    if (ends_with_space_) held_space_ = false;
    ends_with_space_ = false;
  } else if (c == U' ' || c == U'\t' || c == U'\u00A0') {
    if (ends_with_space_) return;
    ends_with_space_ = true;
    c = U' ';
  } else {
    ends_with_space_ = false;
  }

  if (is_white(c)) {
    if (!started_) return;  // the start of the text is trimmed
    if (c == U'\n') {
      ++line_feeds_;
      drop_held();  // the end of a line is trimmed
    } else if (line_feeds_ == 0) {
      hold(c);
    }  // else the start of a line: trimmed
    return;
  }
  if (started_) {
    if (line_feeds_ > 0) {
      // Only the line feeds are written, because the white space between them belongs to trimmed
      // line ends or line starts. They go out in chunks of at most 65536, flushed each time, so a
      // long run of blank lines never grows out_ without bound.
      while (line_feeds_ > 0) {
        const std::size_t n = std::min<std::size_t>(line_feeds_, 1 << 16);
        out_.append(n, '\n');
        line_feeds_ -= n;
        flush();
      }
    } else {
      // Held white space that spilled past the memory bound is sent straight to the sink after
      // out_ is flushed, so the bytes keep their order. The in-memory part and the kept final
      // space follow it.
      if (held_.spilled()) {
        flush();
        static_cast<void>(held_.read_back([this](std::string_view block) {
          sink_(block);
          return success();
        }));  // a failure stays in failed()
      }
      out_ += held_.in_memory();
      if (held_space_) out_ += ' ';
      drop_held();
    }
  }
  started_ = true;
  utf8::append(out_, c);
  // Output reaches the sink once it gathers 64 KiB, and otherwise at the end of each feed().
  if (out_.size() >= (1 << 16)) flush();
}

void CleanStream::hold(char32_t c) {
  std::string bytes;
  if (held_space_) bytes += ' ';
  // The latest space stays out of held_ until the next white space arrives, so a following
  // punctuation mark can still drop it. Any other white space character is stored directly.
  held_space_ = c == U' ';
  if (!held_space_) utf8::append(bytes, c);
  held_.append(bytes);
}

void CleanStream::drop_held() {
  held_.clear();
  held_space_ = false;
}

void CleanStream::flush() {
  if (out_.empty()) return;
  sink_(out_);
  out_.clear();
}

}  // namespace varnel
