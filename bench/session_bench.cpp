// Per-keystroke cost through the C interface, as a front end pays it.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "varnel.h"

namespace {

// Everyday roman spellings, 3 to 12 keys each.
constexpr std::string_view kWords[] = {
    "ami",      "tumi",    "amar",     "sOnar",      "bangla",         "bhalObasi", "tOmay",
    "kotha",    "bolchi",  "jabo",     "korechilam", "bishwobidyaloy", "shongbad",  "prothom",
    "manush",   "desh",    "bhasha",   "ekhon",      "shomoy",         "onek",      "gan",
    "shikkhok", "chhatro", "porikkha", "bazar",      "rasta",          "gari",      "ghor",
    "khabar",   "pani",    "akash",    "nodi",       "sagor",          "pahar",     "bon",
    "shohor",   "gram",    "kaj",      "kormo",      "jibon",          "moron",     "shopno",
    "shanti",   "ananda",  "dukkho",   "bondhu",     "poribar",        "shishu",    "kobita",
    "uponnash", "itihash", "bigyan",   "gonit",      "rajniti",        "orthoniti", "shongskriti",
};

std::u32string realistic_text() {
  std::u32string keys;
  for (int round = 0; round < 4; ++round) {
    for (std::string_view w : kWords) {
      for (char c : w) keys.push_back(static_cast<char32_t>(c));
      keys.push_back(U' ');
    }
  }
  return keys;
}

void BM_KeyPhoneticNoDictionary(benchmark::State& state) {
  const std::u32string keys = realistic_text();
  VarnelSession* s = varnel_session_new();
  const char* commit = nullptr;
  const char* preedit = nullptr;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(varnel_session_key(s, keys[i], &commit, &preedit));
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  varnel_session_free(s);
}
BENCHMARK(BM_KeyPhoneticNoDictionary);

}  // namespace

BENCHMARK_MAIN();
