#include "sutali/editor.hpp"

#include <algorithm>
#include <utility>

namespace sutali {

namespace {

bool continuation(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

}  // namespace

Editor Editor::new_phonetic() { return Editor(Parser::new_phonetic()); }

Edit Editor::put_char(char32_t c) {
  if (c < 33 || c > 126) return put_non_char();
  input_.push_back(static_cast<char>(c));
  parser_.convert_into(input_, scratch_);

  // The longest common prefix in whole characters of the old output.
  const std::string& old = output_;
  const std::size_t shorter = std::min(old.size(), scratch_.size());
  std::size_t cut = 0;
  while (cut < shorter && old[cut] == scratch_[cut]) ++cut;
  while (cut > 0 && cut < old.size() && continuation(old[cut])) --cut;

  const std::size_t remove_bytes = old.size() - cut;
  const auto remove_chars =
      static_cast<std::size_t>(std::count_if(old.begin() + static_cast<std::ptrdiff_t>(cut),
                                             old.end(), [](char ch) { return !continuation(ch); }));
  std::swap(output_, scratch_);
  return Edit{std::string_view(output_).substr(cut), remove_bytes, remove_chars, false};
}

Edit Editor::put_non_char() {
  input_.clear();
  output_.clear();
  return Edit{{}, 0, 0, true};
}

}  // namespace sutali
