#include "sutali/editor.hpp"

namespace sutali {
Editor Editor::new_phonetic() { return Editor(Parser::new_phonetic()); }
Edit Editor::put_char(char32_t c) {
  if (c < 33 || c > 126) return put_non_char();
  const std::size_t old = output_.size();
  input_.push_back(static_cast<char>(c));
  output_ = parser_.convert(input_);
  return Edit{std::string_view(output_).substr(old), 0, 0, false};
}
Edit Editor::put_non_char() {
  input_.clear();
  output_.clear();
  return Edit{{}, 0, 0, true};
}
}  // namespace sutali
