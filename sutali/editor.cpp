/*
 * Implements the incremental editor. Each key updates the typed and case-folded buffers together,
 * then convert_tail converts only the folded text after the last kept Mark and reports how the
 * result differs from output_. marks_ holds token ends that later keys cannot change; pop_char
 * drops each mark whose token start has come back within lookahead_ of the end.
 */
#include "sutali/editor.hpp"

#include <algorithm>

namespace sutali {

namespace {

// True for UTF-8 continuation bytes (10xxxxxx).
bool continuation(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

}  // namespace

Editor Editor::new_phonetic() { return Editor(Parser::new_phonetic()); }

Edit Editor::put_char(char32_t c) {
  if (c < 33 || c > 126) return put_non_char();
  input_.push_back(static_cast<char>(c));
  folded_.push_back(fold(static_cast<char>(c)));
  return convert_tail();
}

Edit Editor::pop_char() {
  if (input_.empty()) return Edit{};
  input_.pop_back();
  folded_.pop_back();
  // A kept token may now lie within the lookahead of the end again.
  const std::size_t n = folded_.size();
  while (!marks_.empty()) {
    // The last mark's token starts at the previous mark, or at 0. The mark stays once that start
    // is lookahead_ bytes or more before the end.
    const std::size_t start = marks_.size() > 1 ? marks_[marks_.size() - 2].input_end : 0;
    if (start + lookahead_ <= n) break;
    marks_.pop_back();
  }
  return convert_tail();
}

Edit Editor::convert_tail() {
  const Mark base = kept();
  const std::size_t n = folded_.size();
  scratch_.clear();
  char32_t prev = base.prev;
  for (std::size_t i = base.input_end; i < n;) {
    // With lookahead_ 5 and 7 folded keys, a token starting at 2 is kept, while one starting at 3
    // is converted again next time.
    const bool final = i + lookahead_ <= n;
    i = parser_.convert_token(folded_, i, prev, scratch_);
    if (final) marks_.push_back(Mark{i, base.output_end + scratch_.size(), prev});
  }

  // The longest common prefix in whole characters of the old output; both
  // outputs hold the kept text before base.output_end.
  const std::string& old = output_;
  const std::size_t shorter = std::min(old.size(), base.output_end + scratch_.size());
  // cut starts after the kept text and grows over equal bytes. It then backs up to a lead byte, so
  // the reported tail holds whole characters.
  std::size_t cut = base.output_end;
  while (cut < shorter && old[cut] == scratch_[cut - base.output_end]) ++cut;
  while (cut > 0 && cut < old.size() && continuation(old[cut])) --cut;

  const std::size_t remove_bytes = old.size() - cut;
  const auto remove_chars =
      static_cast<std::size_t>(std::count_if(old.begin() + static_cast<std::ptrdiff_t>(cut),
                                             old.end(), [](char ch) { return !continuation(ch); }));
  output_.resize(cut);
  output_.append(scratch_, cut - base.output_end);
  return Edit{std::string_view(output_).substr(cut), remove_bytes, remove_chars, false};
}

Edit Editor::put_non_char() {
  input_.clear();
  folded_.clear();
  output_.clear();
  marks_.clear();
  return Edit{{}, 0, 0, true};
}

}  // namespace sutali
