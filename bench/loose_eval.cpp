// How often typing a native speaker's roman spelling gives the intended word:
// each pair "Bengali word<TAB>roman spelling" of a development set is typed
// through the C interface (the keys, then a space), as a new user would.
// Reports top-1 (the space committed the word) and top-5 (the word was among
// the rows), over all pairs and over the pairs whose word the dictionary
// holds, and the latter again for each half of the set (split by a hash of
// the Bengali word): tune on one half, check that the other moves with it.
//
//   varnel_loose_eval [--no-loose] [--dictionary FILE] [--misses] [PAIRS.tsv]
//
// The set defaults to ../shared/romanized/crowd-bn.tsv beside the checkout;
// when it is absent there is nothing to measure and the program says so.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/utf8.hpp"
#include "store/dictionary.hpp"
#include "varnel.h"

namespace {

struct Tally {
  int pairs = 0;
  int top1 = 0;
  int top5 = 0;
  void add(bool first, bool among) {
    ++pairs;
    top1 += first;
    top5 += among;
  }
  void print(const char* what) const {
    if (pairs == 0) return;
    std::printf("%-28s %5d pairs  top-1 %5.1f%%  top-5 %5.1f%%\n", what, pairs,
                100.0 * top1 / pairs, 100.0 * top5 / pairs);
  }
};

// FNV-1a: a split of the set that does not depend on its order.
int half_of(const std::string& word) {
  std::uint32_t h = 2166136261u;
  for (const unsigned char c : word) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h & 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::string pairs_path = VARNEL_SOURCE_DIR "/../shared/romanized/crowd-bn.tsv";
  std::string dictionary = VARNEL_BINARY_DIR "/data/words.sqlite";
  bool loose = true;
  bool misses = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-loose") == 0) {
      loose = false;
    } else if (std::strcmp(argv[i], "--misses") == 0) {
      misses = true;
    } else if (std::strcmp(argv[i], "--dictionary") == 0 && i + 1 < argc) {
      dictionary = argv[++i];
    } else {
      pairs_path = argv[i];
    }
  }
  std::ifstream in(pairs_path);
  if (!in) {
    std::printf("no development set at %s: nothing to measure\n", pairs_path.c_str());
    return 0;
  }
  auto dict = varnel::Dictionary::open(dictionary);
  VarnelSession* s = varnel_session_new();
  varnel_session_apply_settings(
      s, loose ? R"({"typing.loose": true, "typing.learn": false})" : R"({"typing.learn": false})");
  if (!dict || varnel_session_load_dictionary(s, dictionary.c_str()) == 0) {
    std::fprintf(stderr, "cannot open the dictionary %s\n", dictionary.c_str());
    return 1;
  }
  Tally all;
  Tally known;
  Tally halves[2];
  const char* commit = nullptr;
  const char* preedit = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string word = line.substr(0, tab);
    const std::string roman = line.substr(tab + 1);
    varnel_session_cancel(s, &commit, &preedit);
    for (char32_t c : varnel::utf8::decode(roman)) varnel_session_key(s, c, &commit, &preedit);
    bool among = false;
    std::string rows;
    for (int i = 0; i < varnel_session_row_count(s); ++i) {
      const char* row = varnel_session_row(s, i);
      among = among || (row && word == row);
      rows += std::string(" ") + (row ? row : "");
    }
    varnel_session_key(s, U' ', &commit, &preedit);
    const bool first = commit && std::string(commit) == word + " ";
    among = among || first;
    const bool in_dictionary = dict->frequency(word).has_value() || dict->contains(word);
    all.add(first, among);
    if (in_dictionary) {
      known.add(first, among);
      halves[half_of(word)].add(first, among);
    }
    if (misses && in_dictionary && !first) {
      std::printf("%s\t%s\t%s\n", roman.c_str(), word.c_str(), rows.c_str());
    }
  }
  varnel_session_free(s);
  std::printf("%s typing, %s\n", loose ? "loose" : "exact", dictionary.c_str());
  all.print("all pairs");
  known.print("word in the dictionary");
  halves[0].print("  half 0");
  halves[1].print("  half 1");
  return 0;
}
