// Fixed keyboard layouts: the "varnel-layout" JSON document (version 1) and
// its loader. A layout says, for each of the 47 unshifted character keys of a
// US keyboard and each of four shift levels, which text the key types.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/result.hpp"

namespace varnel {

// The texts one key types, from the levels "normal", "shift", "altgr" and
// "shiftAltgr"; any of them may be absent.
struct Levels {
  std::optional<std::string> normal;
  std::optional<std::string> shift;
  std::optional<std::string> altgr;
  std::optional<std::string> shift_altgr;
  bool operator==(const Levels&) const = default;
};

// A loaded, validated layout. Immutable once loaded.
struct Layout {
  std::string id;
  std::string name_en;
  std::optional<std::string> name_bn;
  std::unordered_map<char32_t, Levels> keys;

  // Reads and checks one layout document; the error is a message for the
  // person who wrote the document. Never returns a partial layout.
  static Result<Layout> from_json(std::string_view text);

  // The text of `key` at the level chosen by the two flags; empty when the
  // key or that level is not defined (no fallback to another level).
  std::optional<std::string> lookup(char32_t key, bool shift, bool altgr) const;

  bool operator==(const Layout&) const = default;
};

// Largest document the loader reads, in bytes.
inline constexpr std::size_t max_layout_bytes = 65536;

// The characters a layout may define, one per key: letters, digits and
// punctuation of a US keyboard, unshifted.
inline constexpr std::string_view layout_key_characters =
    "abcdefghijklmnopqrstuvwxyz0123456789`-=[]\\;',./";

}  // namespace varnel
