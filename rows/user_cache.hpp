// What the user store said during one composition: the user's words
// starting with it and the history of the words the rows showed. Nothing is
// learned while a word is composed, so the answers hold until the next
// commit, when the session clears them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "rows/query.hpp"
#include "store/user_data.hpp"

namespace varnel::rank {

class UserCache {
 public:
  // At most `limit` of the user's words starting with `typed`. Fewer than
  // `limit` are all the words starting with that text, so a text extending
  // it takes those of them that start with it: a long word asks the store
  // once or twice, not on every key.
  std::vector<std::string> words_starting_with(const UserData& user, const std::string& typed,
                                               std::size_t limit);
  HistoryCache& history() { return history_; }
  void clear();

 private:
  struct AllWords {
    std::string text;
    std::vector<std::string> words;
  };
  std::optional<AllWords> all_words_;
  HistoryCache history_;
};

}  // namespace varnel::rank
