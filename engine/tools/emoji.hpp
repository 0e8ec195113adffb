// Emoji by name: a Bengali name typed in roman letters, or an English name,
// looked up in the built-in emoji table (data/emoji/emoji.tsv, built from
// the Unicode CLDR annotations).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace varnel {

// The emoji for `name` (1 to 30 bytes of ASCII letters, digits, "-" and "_"):
// first its phonetic reading in the Bengali rows, compared in loose form;
// then the English rows, the name lowered. The text lives as long as the
// process.
std::optional<std::string_view> by_name(std::string_view name);

// The two lookup maps over the emoji table, built once per process on first
// use. Views point into the built-in table text.
struct EmojiMaps {
  // "language\tword" -> emoji, every row; a later equal key replaces an
  // earlier one.
  std::unordered_map<std::string_view, std::string_view> table;
  // loose form of a bn word -> emoji; exact spellings enter first and a key
  // once present is kept.
  std::unordered_map<std::string, std::string_view> loose_table;
};

const EmojiMaps& emoji_maps();

// The built-in table text: lines of language TAB word TAB emoji.
std::string_view emoji_table_text();

namespace detail {

// Folds a Bengali word so that common spelling variants meet: ঈ->ই, ঊ->উ,
// ণ->ন, য->জ, শ/ষ->স, ী->ি, ূ->ু, the nukta dropped. The precomposed ড় ঢ় য়
// fold as their decomposed forms do (to ড, ঢ, জ).
std::string loose(std::string_view text);

// Builds the maps from a table text (the built-in one or any other).
EmojiMaps build_emoji_maps(std::string_view text);

}  // namespace detail
}  // namespace varnel
