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
  const std::optional<std::string_view> text = builtin_layout_text(id);
  if (!text) return fail("no built-in layout \"" + std::string(id) + "\"");
  return Layout::from_json(*text);
}

}  // namespace varnel
