// A temporary user store holding `count` learned words of the hunspell-bn
// list (a fixed random choice), for benchmarks of typing with a real history.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "store/user_data.hpp"
#include "support/hunspell_words.hpp"

namespace varnel::testing {

class LearnedStore {
 public:
  explicit LearnedStore(std::int64_t count) {
    dir_ = std::filesystem::temp_directory_path() / ("varnel-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "user.sqlite").string();
    auto user = UserData::open(path_);
    if (!user) return;
    std::vector<std::string> words = hunspell_bn_words();
    std::mt19937 rng(7);
    std::shuffle(words.begin(), words.end(), rng);
    for (std::size_t i = 0; i < words.size() && user->learned_count() < count; ++i) {
      user->learn(words[i]);
    }
  }
  ~LearnedStore() { std::filesystem::remove_all(dir_); }
  LearnedStore(const LearnedStore&) = delete;
  LearnedStore& operator=(const LearnedStore&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace varnel::testing
