// How often typing a native speaker's roman spelling gives the intended word:
// each pair "Bengali word<TAB>roman spelling" of a development set is typed
// through the C interface letter by letter (the keys, then a space), as a new
// user would. Reports top-1 (the space committed the word), top-5 (the word
// was among the rows after the last key), early (the word was among the rows
// before the last key) and the keystrokes saved by picking the word as soon
// as it shows (a pick is one key, as the space is), over all pairs, the pairs
// whose word the dictionary holds and the others, each also for each half of
// the set (split by a hash of the Bengali word): tune on one half, check that
// the other moves with it.
//
//   varnel_loose_eval [--no-loose] [--dictionary FILE] [--misses] [PAIRS.tsv]
//
// The set defaults to ../shared/romanized/crowd-bn.tsv beside the checkout;
// when it is absent there is nothing to measure and the program says so.
#include <cstddef>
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

struct Typed {
  bool first = false;     // the space committed the word
  bool among = false;     // among the rows after the last key
  std::size_t shown = 0;  // keys typed when it first showed before the last key; 0: never
  std::size_t keys = 0;
};

struct Tally {
  int pairs = 0;
  int top1 = 0;
  int top5 = 0;
  int early = 0;
  // Keystrokes: the keys and the space of every pair, and those a pick as
  // soon as the word shows saves.
  long strokes = 0;
  long saved = 0;
  void add(const Typed& t) {
    ++pairs;
    top1 += t.first;
    top5 += t.among;
    early += t.shown != 0;
    strokes += static_cast<long>(t.keys) + 1;
    if (t.shown != 0) saved += static_cast<long>(t.keys - t.shown);
  }
  void print(const char* what) const {
    if (pairs == 0) return;
    std::printf("%-26s %5d pairs  top-1 %5.1f%%  top-5 %5.1f%%  early %5.1f%%  saved %5.1f%%\n",
                what, pairs, 100.0 * top1 / pairs, 100.0 * top5 / pairs, 100.0 * early / pairs,
                100.0 * static_cast<double>(saved) / static_cast<double>(strokes));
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
  // By kind (all, in the dictionary, not in it) and half (both, 0, 1).
  Tally tallies[3][3];
  const char* commit = nullptr;
  const char* preedit = nullptr;
  auto among_rows = [&](const std::string& word, std::string* rows) {
    bool among = false;
    for (int i = 0; i < varnel_session_row_count(s); ++i) {
      const char* row = varnel_session_row(s, i);
      among = among || (row && word == row);
      if (rows) *rows += std::string(" ") + (row ? row : "");
    }
    return among;
  };
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string word = line.substr(0, tab);
    const std::string roman = line.substr(tab + 1);
    varnel_session_cancel(s, &commit, &preedit);
    const std::u32string keys = varnel::utf8::decode(roman);
    Typed t;
    t.keys = keys.size();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      varnel_session_key(s, keys[i], &commit, &preedit);
      if (t.shown == 0 && i + 1 < keys.size() && among_rows(word, nullptr)) t.shown = i + 1;
    }
    std::string rows;
    t.among = among_rows(word, &rows);
    varnel_session_key(s, U' ', &commit, &preedit);
    t.first = commit && std::string(commit) == word + " ";
    t.among = t.among || t.first;
    const bool in_dictionary = dict->frequency(word).has_value() || dict->contains(word);
    const int half = half_of(word);
    for (const int kind : {0, in_dictionary ? 1 : 2}) {
      tallies[kind][0].add(t);
      tallies[kind][1 + half].add(t);
    }
    if (misses && in_dictionary && !t.first) {
      std::printf("%s\t%s\t%s\n", roman.c_str(), word.c_str(), rows.c_str());
    }
  }
  varnel_session_free(s);
  std::printf("%s typing, %s\n", loose ? "loose" : "exact", dictionary.c_str());
  const char* kinds[] = {"all pairs", "word in the dictionary", "word not in it"};
  for (int kind = 0; kind < 3; ++kind) {
    tallies[kind][0].print(kinds[kind]);
    tallies[kind][1].print("  half 0");
    tallies[kind][2].print("  half 1");
  }
  return 0;
}
