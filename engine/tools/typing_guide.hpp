// The typing guide: the roman keys that the phonetic converter turns into a
// given Bengali word.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnel {

// The keys for `word` (trimmed of white space, at most 40 characters), found
// through the typing-guide table and confirmed by converting them back; the
// nukta letters ড় ঢ় য় may be written precomposed or decomposed. Nothing when
// the word has a character without a guide entry or neither candidate
// converts back to it.
std::optional<std::string> how_to_type(std::string_view word);

namespace detail {

// `text` with ড় ঢ় য় written as the single letters U+09DC, U+09DD, U+09DF,
// the form the phonetic converter writes.
std::u32string compose_nukta(std::u32string_view text);

}  // namespace detail
}  // namespace varnel
