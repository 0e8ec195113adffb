// The four editable lists of a user database (own words, autocorrections,
// shortcuts, choices), the rules an entry must satisfy before it is stored,
// and the eligibility of a word for donation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.hpp"

namespace varnel {

// Selects one of the four editable tables. A table name reaches SQL only
// through `table()`, a fixed four-entry table; `parse` is the only way from
// text to a List.
struct List {
  enum Value : std::uint8_t { Words, Autocorrect, Shortcuts, Choices };

  constexpr List(Value v) : value(v) {}  // NOLINT: implicit, so List::Words is a List

  // Exact, case-sensitive "words", "autocorrect", "shortcuts" or "choices".
  static std::optional<List> parse(std::string_view name);

  std::string_view table() const;

  friend constexpr bool operator==(List a, List b) { return a.value == b.value; }

  Value value;
};

// The most entries a list holds, and the most words `learned` holds.
inline constexpr std::size_t kListCapacity = 50'000;

// `n` with a comma between each group of three digits: "50,000".
std::string with_thousands(std::size_t n);

struct ImportCounts {
  std::size_t added = 0;
  std::size_t rejected = 0;
  std::map<std::string, std::size_t> reasons;  // rejections by the reason `check` or `add` gives
};

// What a rejection reason of `check` (or "full") means, for people: the
// reason, a colon and the rule it breaks.
std::string explain_rejection(std::string_view reason);

// Trims key and value of Unicode whitespace and applies the entry rules of
// `list` in order; returns the trimmed pair (the value is empty for Words) or
// the first rule's error: "key", "value", "comment", "latin" or "bangla".
// Text that is not valid UTF-8 fails as "key" or "value". A key that the list
// text would read back as something else fails as "comment": one beginning
// with "#" (in Choices also "//"), or with U+FEFF (a byte-order mark).
Result<std::pair<std::string, std::string>> check(List list, std::string_view key,
                                                  std::string_view value);

// 1 to 40 Bengali characters, none of them a Bengali digit; not trimmed.
bool donatable(std::string_view word);

}  // namespace varnel
