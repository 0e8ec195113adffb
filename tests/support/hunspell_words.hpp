// The words of Debian's hunspell-bn list (/usr/share/hunspell/bn_BD.dic): the
// first line is a count, every other line a word with optional /flags.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace varnel::testing {

inline constexpr const char* hunspell_bn_path = "/usr/share/hunspell/bn_BD.dic";

inline std::vector<std::string> hunspell_bn_words() {
  std::vector<std::string> words;
  std::ifstream in(hunspell_bn_path);
  std::string line;
  if (!std::getline(in, line)) return words;  // the count
  while (std::getline(in, line)) {
    if (const auto slash = line.find('/'); slash != std::string::npos) line.resize(slash);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) words.push_back(line);
  }
  return words;
}

}  // namespace varnel::testing
