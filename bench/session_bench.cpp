// Per-keystroke cost through the C interface, as a front end pays it: with
// no dictionary, and with the default dictionary and a user store of 10,000
// learned words over the prefixes of 2,000 real dictionary words. Also the
// cost of opening a session with the dictionary, and the memory of 100 such
// sessions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"
#include "engine/phonetic.hpp"
#include "engine/tools/typing_guide.hpp"
#include "support/hunspell_words.hpp"
#include "support/learned_store.hpp"
#include "support/process_memory.hpp"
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

std::string dictionary_path() {
  if (const char* env = std::getenv("VARNEL_DICTIONARY")) return env;
  return VARNEL_BINARY_DIR "/data/words.sqlite";
}

void BM_KeyPhoneticNoDictionary(benchmark::State& state) {
  std::u32string keys;
  for (std::string_view w : kWords) {
    for (char c : w) keys.push_back(static_cast<char32_t>(c));
    keys.push_back(U' ');
  }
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

// 2,000 random dictionary words with the roman keys that type them.
std::vector<std::string> typed_words() {
  std::vector<std::string> words = varnel::testing::hunspell_bn_words();
  std::mt19937 rng(20261216);
  std::shuffle(words.begin(), words.end(), rng);
  std::vector<std::string> keys;
  for (const std::string& w : words) {
    if (keys.size() == 2000) break;
    if (auto roman = varnel::how_to_type(w)) keys.push_back(std::move(*roman));
  }
  return keys;
}

// Each iteration types the prefixes of all 2,000 words; reports p50 and p99
// of the per-key latency in microseconds.
void BM_KeyWithDictionaryAndUserStore(benchmark::State& state) {
  static const std::vector<std::string> words = typed_words();
  static const varnel::testing::LearnedStore store(10000);
  VarnelSession* s = varnel_session_new();
  if (varnel_session_load_dictionary(s, dictionary_path().c_str()) == 0 ||
      varnel_session_open_user_data(s, store.path().c_str()) == 0) {
    state.SkipWithError("the default dictionary is not built");
    varnel_session_free(s);
    return;
  }
  // Learning would change the store as the benchmark runs.
  varnel_session_apply_settings(s, R"({"typing.learn": false})");
  const char* commit = nullptr;
  const char* preedit = nullptr;
  std::vector<double> micros;
  for (auto _ : state) {
    micros.clear();
    for (const std::string& w : words) {
      for (char c : w) {
        const auto t0 = std::chrono::steady_clock::now();
        varnel_session_key(s, static_cast<unsigned char>(c), &commit, &preedit);
        const auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      }
      varnel_session_cancel(s, &commit, &preedit);
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["keys"] = static_cast<double>(micros.size());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  varnel_session_free(s);
}
BENCHMARK(BM_KeyWithDictionaryAndUserStore)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// One word of `n` keys without a break: the everyday words above run together.
std::u32string long_word(std::size_t n) {
  std::u32string keys;
  while (keys.size() < n) {
    for (std::string_view w : kWords) {
      for (char c : w) keys.push_back(static_cast<char32_t>(c));
    }
  }
  keys.resize(n);
  return keys;
}

// The cost of the key at position range(0) of one long word, and of the
// backspace that takes it back, with each engine: phonetic without and with
// the default dictionary (range(1) 0 and 1), the Jatiya layout (2), and
// loose typing with the default dictionary (3, as `varnel type` types).
// Each iteration times one key and one backspace, so the word keeps its
// length; "backspace_us" is the mean backspace.
void BM_KeyAtPosition(benchmark::State& state) {
  const auto position = static_cast<std::size_t>(state.range(0));
  VarnelSession* s = varnel_session_new();
  const bool dictionary = state.range(1) == 1 || state.range(1) == 3;
  if (dictionary && varnel_session_load_dictionary(s, dictionary_path().c_str()) == 0) {
    state.SkipWithError("the default dictionary is not built");
    varnel_session_free(s);
    return;
  }
  if (state.range(1) == 2) varnel_session_apply_settings(s, R"({"layout": "jatiya"})");
  if (state.range(1) == 3) varnel_session_apply_settings(s, R"({"typing.loose": true})");
  const char* commit = nullptr;
  const char* preedit = nullptr;
  const std::u32string keys = long_word(position + 1);
  for (std::size_t i = 0; i < position; ++i) varnel_session_key(s, keys[i], &commit, &preedit);
  double backspace_seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    varnel_session_key(s, keys[position], &commit, &preedit);
    const auto t1 = std::chrono::steady_clock::now();
    varnel_session_backspace(s, &commit, &preedit);
    const auto t2 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    backspace_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["backspace_us"] =
      benchmark::Counter(backspace_seconds * 1e6 / static_cast<double>(state.iterations()));
  varnel_session_free(s);
}
BENCHMARK(BM_KeyAtPosition)
    ->ArgsProduct({{10, 39, 1000, 8000, 64000}, {0, 1, 2, 3}})
    ->ArgNames({"position", "engine"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_NewSessionAndLoadDictionary(benchmark::State& state) {
  const std::string path = dictionary_path();
  for (auto _ : state) {
    VarnelSession* s = varnel_session_new();
    if (varnel_session_load_dictionary(s, path.c_str()) == 0) state.SkipWithError("no dictionary");
    varnel_session_free(s);
  }
}
BENCHMARK(BM_NewSessionAndLoadDictionary)->Unit(benchmark::kMillisecond);

// Resident memory of 100 sessions, each with the dictionary loaded and a word typed.
void BM_HundredSessionsResident(benchmark::State& state) {
  const std::string path = dictionary_path();
  for (auto _ : state) {
    const long before = varnel::testing::resident_kib();
    std::vector<VarnelSession*> sessions;
    for (int i = 0; i < 100; ++i) {
      VarnelSession* s = varnel_session_new();
      varnel_session_load_dictionary(s, path.c_str());
      for (char c : std::string_view("kolkata")) varnel_session_key(s, c, nullptr, nullptr);
      sessions.push_back(s);
    }
    state.counters["resident_MiB"] =
        static_cast<double>(varnel::testing::resident_kib() - before) / 1024.0;
    for (VarnelSession* s : sessions) varnel_session_free(s);
  }
}
BENCHMARK(BM_HundredSessionsResident)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
