// The two layouts built into the engine, Jatiya (id "jatiya") and Probhat
// (id "probhat"), kept as layout documents and loaded like any other.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "common/result.hpp"
#include "engine/fixed/layout.hpp"

namespace varnel {

inline constexpr std::array<std::string_view, 2> builtin_layout_ids = {"jatiya", "probhat"};

// The document of the built-in layout `id` (compared byte for byte, so
// "Jatiya" is not one), or empty.
std::optional<std::string_view> builtin_layout_text(std::string_view id);

// The built-in layout `id`: what Layout::from_json gives for its document
// (parsed once per process, then copied).
Result<Layout> builtin_layout(std::string_view id);

}  // namespace varnel
