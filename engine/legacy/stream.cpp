#include "engine/legacy/stream.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "engine/legacy/cp1252.hpp"
#include "engine/legacy/utf8_fast.hpp"

namespace varnel::legacy {
namespace {

std::size_t count_lines(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Moves a (line, column) place over `text`: columns count characters since
// the last line feed.
void advance(std::size_t& line, std::size_t& column, std::string_view text) {
  const auto nl = text.rfind('\n');
  if (nl == std::string_view::npos) {
    column += utf8::length(text);
    return;
  }
  line += count_lines(text);
  column = utf8::length(text.substr(nl + 1));
}

}  // namespace

ConvertStream::ConvertStream(Encoding from, Encoding to, bool bytes, std::size_t piece,
                             std::size_t bound)
    : from_(from),
      to_(to),
      bytes_(bytes),
      piece_(std::max<std::size_t>(piece, 1)),
      bound_(std::max(bound, piece_)) {
  if (from != Encoding::Unicode && to != Encoding::Unicode) {
    to_ = Encoding::Unicode;
    then_ = std::unique_ptr<ConvertStream>(new ConvertStream(Then{}, to, bytes, piece, bound));
  }
}

ConvertStream::ConvertStream(Then, Encoding to, bool bytes, std::size_t piece, std::size_t bound)
    : ConvertStream(Encoding::Unicode, to, bytes, piece, bound) {
  inner_ = true;
  start_ = false;
}

ConvertStream::~ConvertStream() = default;
ConvertStream::ConvertStream(ConvertStream&&) noexcept = default;
ConvertStream& ConvertStream::operator=(ConvertStream&&) noexcept = default;

void ConvertStream::use_for_each(ForEach for_each) {
  if (then_) then_->use_for_each(for_each);
  for_each_ = std::move(for_each);
}

bool ConvertStream::feed(std::string_view input, std::string& out) {
  if (error_) return false;
  if (bytes_in()) {
    text_ += input;
  } else if (inner_) {
    text_ += input;
  } else if (!take_utf8(input, false)) {
    return false;
  }
  return convert_pieces(false, out);
}

bool ConvertStream::finish(std::string& out) {
  if (error_) return false;
  if (!bytes_in() && !inner_ && !take_utf8({}, true)) return false;
  if (!convert_pieces(true, out)) return false;
  if (then_ && !then_->finish(out)) return pass_on_failure();
  return true;
}

bool ConvertStream::take_utf8(std::string_view input, bool last) {
  std::string_view all = input;
  if (!raw_.empty()) {
    raw_ += input;
    all = raw_;
  }
  const std::size_t keep = last ? all.size() : utf8::complete_prefix(all);
  const std::string_view checked = all.substr(0, keep);
  if (const auto at = first_invalid(checked)) {
    error_ = StreamError{StreamError::Kind::IllFormed, raw_done_ + *at};
    return false;
  }
  text_ += checked;
  raw_done_ += keep;
  raw_ = std::string(all.substr(keep));
  return true;
}

bool ConvertStream::convert_pieces(bool last, std::string& out) {
  if (start_) {
    // A byte-order mark is a signature of the file, not text; legacy bytes
    // have no place for it.
    if (!last && text_.size() < 3) return true;
    if (from_ == Encoding::Unicode) {
      text_.erase(0, text_.size() - utf8::without_signature(text_).size());
    }
    start_ = false;
  }
  // Where the pieces end is decided first (it does not depend on what they
  // convert to); then they are converted, through the caller's for_each when
  // given, and taken in order: the first that fails stops the stream, as it
  // would one piece at a time.
  const bool cut = find_pieces(last);
  bool ok = true;
  if (for_each_ && pieces_.size() > 1) {
    prepared_.resize(pieces_.size());
    for_each_(pieces_.size(), [this](std::size_t i) { prepared_[i] = prepare(pieces_[i]); });
    for (std::size_t i = 0; ok && i < pieces_.size(); ++i) {
      ok = convert_piece(pieces_[i], prepared_[i], out);
    }
    prepared_.clear();
  } else {
    for (std::size_t i = 0; ok && i < pieces_.size(); ++i) {
      Prepared prepared = prepare(pieces_[i]);
      ok = convert_piece(pieces_[i], prepared, out);
    }
  }
  std::size_t at = 0;
  for (const std::string_view piece : pieces_) at += piece.size();
  text_.erase(0, at);
  scanned_ = scanned_ > at ? scanned_ - at : 0;
  if (ok && !cut) {
    error_ = StreamError{StreamError::Kind::NoCut, text_.size()};
    // The line that runs on is the one the text held ends in.
    error_->line = (inner_ ? out_line_ : line_) + count_lines(text_);
    error_->in_converted_text = inner_;
    return false;
  }
  return ok;
}

bool ConvertStream::find_pieces(bool last) {
  pieces_.clear();
  std::size_t at = 0;
  while (text_.size() - at >= piece_) {
    const std::size_t from = std::max(at + piece_, scanned_);
    std::size_t end =
        bytes_in() ? next_cut_bytes(from_, to_, text_, from) : next_cut(from_, to_, text_, from);
    if (end == std::string_view::npos) {
      scanned_ = text_.size();
      if (text_.size() - at < bound_) break;
      end = bytes_in() ? std::string_view::npos : next_syllable_cut(to_, text_, at + piece_);
      // At the end what is left is converted whole: it is no more than the
      // bound and the last block.
      if (end == std::string_view::npos && last) break;
      if (end == std::string_view::npos) return false;
    }
    pieces_.push_back(std::string_view(text_).substr(at, end - at));
    at = end;
  }
  if (last && at < text_.size()) pieces_.push_back(std::string_view(text_).substr(at));
  return true;
}

// The second half failed. The character it names came from the first half's
// glyphs, not from the input, so its place is known in the converted text only.
bool ConvertStream::pass_on_failure() {
  error_ = then_->error_;
  return false;
}

namespace {

// Proshika glyph text: the virama glyph (byte 0xDA), then a ZWNJ.
void drop_zwnj_after_virama(std::string& glyphs) {
  constexpr std::string_view kPair = "\u00DA\u200C";
  constexpr std::size_t kVirama = 2;  // bytes of U+00DA
  std::size_t at = glyphs.find(kPair);
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(glyphs.size());
  std::size_t from = 0;
  for (; at != std::string::npos; at = glyphs.find(kPair, from)) {
    out.append(glyphs, from, at + kVirama - from);
    from = at + kPair.size();
  }
  out.append(glyphs, from);
  glyphs = std::move(out);
}

}  // namespace

ConvertStream::Prepared ConvertStream::prepare(std::string_view piece) const {
  Prepared p;
  p.converted = bytes_in() ? convert_bytes(piece, from_, to_) : convert(piece, from_, to_);
  // Bijoy text carries the ল-phala drawn under right-stem letters as U+2212,
  // which no Windows-1252 byte has. Written as bytes it becomes 0xAC (¬), the
  // byte of the other ল-phala glyph: read back, both are the same ্ল.
  if (!then_ && bytes_out()) {
    // A ZWNJ the Proshika writer passes after a virama (one a byte cannot
    // hold apart from a conjunct) is left out of the bytes, as the encoding
    // always did: the text converts, the virama reads back as a conjunct.
    if (to_ == Encoding::Proshika) drop_zwnj_after_virama(p.converted);
    p.encoded = to_ == Encoding::Bijoy ? cp1252_encode(p.converted, U'\u2212', 0xAC)
                                       : cp1252_encode(p.converted);
  }
  return p;
}

bool ConvertStream::convert_piece(std::string_view piece, Prepared& prepared, std::string& out) {
  converted_ = std::move(prepared.converted);
  if (then_) return then_->feed(converted_, out) || pass_on_failure();
  if (!bytes_out()) {
    out += converted_;
    return true;
  }
  Cp1252Encoded& encoded = prepared.encoded;
  if (encoded.unencodable) {
    const std::size_t index = encoded.unencodable->position;
    const char32_t c = encoded.unencodable->character;
    // Characters without a glyph pass through the converters unchanged and in
    // order, so the same occurrence of it on the same line of the input is the
    // one to name; failing that, the place in the converted text is named.
    const std::u32string converted = utf8::decode(converted_);
    std::size_t line = 0, line_start = 0;
    for (std::size_t i = 0; i < index; ++i) {
      if (converted[i] == U'\n') {
        ++line;
        line_start = i + 1;
      }
    }
    std::size_t occurrence = 0;
    for (std::size_t i = line_start; i <= index; ++i) occurrence += converted[i] == c;
    StreamError error{StreamError::Kind::Unencodable, 0, c};
    if (!inner_ && count_lines(piece) == count_lines(converted_)) {
      const std::u32string input = utf8::decode(piece);
      std::size_t in_line = 0, column = 0;
      for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == U'\n') {
          ++in_line;
          column = 0;
          continue;
        }
        ++column;
        if (in_line == line && input[i] == c && --occurrence == 0) {
          error.line = line_ + in_line;
          error.column = (in_line == 0 ? column_ : 0) + column;
          error_ = error;
          return false;
        }
      }
    }
    error.line = out_line_ + line;
    error.column = (line == 0 ? out_column_ : 0) + index - line_start + 1;
    error.in_converted_text = true;
    error_ = error;
    return false;
  }
  if (bytes_in()) {
    const auto nl = piece.rfind('\n');
    line_ += count_lines(piece);
    column_ = nl == std::string_view::npos ? column_ + piece.size() : piece.size() - nl - 1;
  } else {
    advance(line_, column_, piece);
  }
  advance(out_line_, out_column_, converted_);
  out += encoded.bytes;
  return true;
}

}  // namespace varnel::legacy
