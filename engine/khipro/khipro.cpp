#include "engine/khipro/khipro.hpp"

#include <algorithm>

#include "common/utf8.hpp"

namespace varnel {

KeyResult Khipro::key(char32_t c) {
  if (c < 33 || c > 126 || im_ == nullptr || !im_->takes(c)) {
    reset();
    return std::nullopt;
  }
  input_.push_back(c);
  std::u32string text = im_->convert(input_);
  const auto differ = std::mismatch(output_.begin(), output_.end(), text.begin(), text.end());
  const auto shared = static_cast<std::size_t>(differ.first - output_.begin());
  KeyEdit edit{utf8::encode(std::u32string_view(text).substr(shared)), output_.size() - shared};
  output_ = std::move(text);
  return edit;
}

void Khipro::reset() {
  input_.clear();
  output_.clear();
}

}  // namespace varnel
