#include "engine/fixed/builtin.hpp"

#include <string>

namespace varnel {

namespace embedded {
std::string_view layout_jatiya();
std::string_view layout_probhat();
}  // namespace embedded

std::optional<std::string_view> builtin_layout_text(std::string_view id) {
  if (id == "jatiya") return embedded::layout_jatiya();
  if (id == "probhat") return embedded::layout_probhat();
  return std::nullopt;
}

Result<Layout> builtin_layout(std::string_view id) {
  // The session builds a new engine on every backspace; each built-in
  // document is parsed once per process and the immutable result copied.
  if (id == "jatiya") {
    static const Result<Layout> jatiya = Layout::from_json(embedded::layout_jatiya());
    return jatiya;
  }
  if (id == "probhat") {
    static const Result<Layout> probhat = Layout::from_json(embedded::layout_probhat());
    return probhat;
  }
  return fail("no built-in layout \"" + std::string(id) + "\"");
}

}  // namespace varnel
