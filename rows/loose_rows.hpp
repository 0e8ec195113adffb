// The candidate rows of loose typing: the dictionary words the roman keys
// could plausibly mean, the exact conversion, the dictionary's
// autocorrection and the user's own words, in one order by how well the keys
// match, how common the word is and what the user typed before. The first
// row is the one to preselect.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "loose/index.hpp"
#include "store/dictionary.hpp"
#include "store/rank.hpp"
#include "store/user_data.hpp"

namespace varnel {

// What the user store said of words during one composition: their learned
// uses and the uses of (previous word, word). Nothing is learned while a word
// is composed, so the answers hold until the next commit; the session clears
// the cache then.
using HistoryCache = std::unordered_map<std::string, double>;

struct LooseQuery {
  std::string_view keys;   // the roman keys of the word
  std::string_view typed;  // their exact conversion
  std::optional<std::string> autocorrection;
  std::vector<std::string> user_words;  // the user's words starting with `typed`
  const loose::Index* index = nullptr;  // none: only the rows above
  const UserData* user = nullptr;       // for learned words and word pairs
  std::string_view previous;            // the word committed just before, if any
  HistoryCache* history = nullptr;      // answers of `user` for this composition
  std::size_t limit = 5;
};

std::vector<rank::Candidate> loose_rows(const LooseQuery& query);

// The index stored in `dictionary` (opened from `path`), shared by every
// session of the process that opens the same file: it is immutable and a few
// megabytes, so it is read once. Null when the file has none or it is damaged.
std::shared_ptr<const loose::Index> shared_loose_index(std::string_view path,
                                                       const Dictionary& dictionary);

}  // namespace varnel
