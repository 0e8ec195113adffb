/*
 * Caches the user's words starting with the composition. When the store returns fewer than limit,
 * that is every such word, so a later text extending it filters the saved list instead of asking
 * the store; clear drops both caches.
 */
#include "rows/user_cache.hpp"

#include <string_view>

namespace varnel::rank {

std::vector<std::string> UserCache::words_starting_with(const UserData& user,
                                                        const std::string& typed,
                                                        std::size_t limit) {
  if (all_words_ && typed.starts_with(all_words_->text)) {
    std::vector<std::string> words;
    for (const std::string& word : all_words_->words) {
      if (std::string_view(word).starts_with(typed)) words.push_back(word);
    }
    return words;
  }
  std::vector<std::string> words = user.words_starting_with(typed, limit);
  if (words.size() < limit) all_words_ = AllWords{typed, words};
  return words;
}

void UserCache::clear() {
  history_.clear();
  all_words_.reset();
}

}  // namespace varnel::rank
