// The words of Debian's hunspell-bn list (first line a count, "/flags" after
// a word), the real Bengali text the benchmarks run on.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace varnel::bench {

inline constexpr const char* kHunspellBn = "/usr/share/hunspell/bn_BD.dic";

inline std::vector<std::string> hunspell_words(const char* path = kHunspellBn) {
  std::vector<std::string> words;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // the count
  while (std::getline(in, line)) {
    if (const auto slash = line.find('/'); slash != std::string::npos) line.resize(slash);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) words.push_back(line);
  }
  return words;
}

}  // namespace varnel::bench
