// Loose typing through the C interface, as a front end pays for it: the cost
// of each key with the default dictionary and a user store of 10,000 learned
// words (typing real roman spellings), of opening a session, and the memory
// each further session adds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "loose/index.hpp"
#include "rows/index_cache.hpp"
#include "store/dictionary.hpp"
#include "support/learned_store.hpp"
#include "support/process_memory.hpp"
#include "varnel.h"

namespace {

constexpr const char* kLoose = R"({"typing.loose": true, "typing.learn": false})";

// Chat spellings of everyday words, 2 to 13 keys each.
constexpr std::string_view kWords[] = {
    "ami",      "tumi",    "amar",       "shonar",   "bangla",   "bhalobashi", "tomay",    "kotha",
    "bolchi",   "jabo",    "korechilam", "shongbad", "prothom",  "manush",     "desh",     "bhasha",
    "ekhon",    "somoy",   "onek",       "gaan",     "shikkhok", "chhatro",    "porikkha", "bazar",
    "rasta",    "gari",    "ghor",       "khabar",   "pani",     "akash",      "nodi",     "sagor",
    "pahar",    "shohor",  "kaj",        "kormo",    "jibon",    "shopno",     "shanti",   "dukkho",
    "bondhu",   "poribar", "kobita",     "itihash",  "biggan",   "rajniti",    "boltey",   "dokani",
    "valobasa", "kemon",   "acho",       "kalke",    "ashbo",    "hobe",       "na",       "ki",
};

std::string dictionary_path() {
  if (const char* env = std::getenv("VARNEL_DICTIONARY")) return env;
  return VARNEL_BINARY_DIR "/data/words.sqlite";
}

// Types every word key by key (each ended by a space); reports p50 and p99
// of the per-key latency in microseconds.
void BM_LooseKey(benchmark::State& state) {
  static const varnel::testing::LearnedStore store(10000);
  VarnelSession* s = varnel_session_new();
  varnel_session_apply_settings(s, kLoose);
  if (varnel_session_load_dictionary(s, dictionary_path().c_str()) == 0 ||
      varnel_session_open_user_data(s, store.path().c_str()) == 0) {
    state.SkipWithError("the default dictionary is not built");
    varnel_session_free(s);
    return;
  }
  const char* commit = nullptr;
  const char* preedit = nullptr;
  std::vector<double> micros;
  for (auto _ : state) {
    micros.clear();
    for (int round = 0; round < 20; ++round) {
      for (std::string_view w : kWords) {
        for (char c : w) {
          const auto t0 = std::chrono::steady_clock::now();
          varnel_session_key(s, static_cast<unsigned char>(c), &commit, &preedit);
          const auto t1 = std::chrono::steady_clock::now();
          micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        varnel_session_key(s, U' ', &commit, &preedit);
      }
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["keys"] = static_cast<double>(micros.size());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  varnel_session_free(s);
}
BENCHMARK(BM_LooseKey)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// A new session with loose typing and the dictionary, while another session
// of the process has it open (as in a front end with several fields).
void BM_LooseNewSessionAndLoad(benchmark::State& state) {
  const std::string path = dictionary_path();
  VarnelSession* first = varnel_session_new();
  varnel_session_load_dictionary(first, path.c_str());
  for (auto _ : state) {
    VarnelSession* s = varnel_session_new();
    varnel_session_apply_settings(s, kLoose);
    if (varnel_session_load_dictionary(s, path.c_str()) == 0) state.SkipWithError("no dictionary");
    varnel_session_free(s);
  }
  varnel_session_free(first);
}
BENCHMARK(BM_LooseNewSessionAndLoad)->Unit(benchmark::kMillisecond);

// The first session of a process: reads the word index from the file.
void BM_LooseFirstSessionAndLoad(benchmark::State& state) {
  const std::string path = dictionary_path();
  for (auto _ : state) {
    VarnelSession* s = varnel_session_new();
    varnel_session_apply_settings(s, kLoose);
    if (varnel_session_load_dictionary(s, path.c_str()) == 0) state.SkipWithError("no dictionary");
    varnel_session_free(s);
  }
}
BENCHMARK(BM_LooseFirstSessionAndLoad)->Unit(benchmark::kMillisecond);

// Reading the word index from the dictionary file (in place, with its
// checks), and checking the same bytes from memory: the parts of the first
// session's cost that are the index's own. The memory is reused from one
// iteration to the next, so fresh pages are not counted here (see
// bench/first_load.sh for a fresh process).
void BM_LooseIndexRead(benchmark::State& state) {
  auto dictionary = varnel::Dictionary::open(dictionary_path());
  if (!dictionary || !varnel::rank::read_loose_index(*dictionary)) {
    state.SkipWithError("the default dictionary is not built");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(varnel::rank::read_loose_index(*dictionary));
}
BENCHMARK(BM_LooseIndexRead)->Unit(benchmark::kMillisecond);

void BM_LooseIndexCheck(benchmark::State& state) {
  auto dictionary = varnel::Dictionary::open(dictionary_path());
  if (!dictionary || !varnel::rank::read_loose_index(*dictionary)) {
    state.SkipWithError("the default dictionary is not built");
    return;
  }
  const std::string bytes = varnel::rank::read_loose_index(*dictionary)->bytes();
  for (auto _ : state) benchmark::DoNotOptimize(varnel::loose::Index::from_bytes(bytes));
}
BENCHMARK(BM_LooseIndexCheck)->Unit(benchmark::kMillisecond);

// Memory each session adds beyond the first: 100 sessions with the
// dictionary loaded and a word typed loosely.
void BM_LooseSessionResident(benchmark::State& state) {
  const std::string path = dictionary_path();
  const char* commit = nullptr;
  const char* preedit = nullptr;
  for (auto _ : state) {
    VarnelSession* first = varnel_session_new();
    varnel_session_apply_settings(first, kLoose);
    varnel_session_load_dictionary(first, path.c_str());
    const long before = varnel::testing::resident_kib();
    std::vector<VarnelSession*> sessions;
    for (int i = 0; i < 100; ++i) {
      VarnelSession* s = varnel_session_new();
      varnel_session_apply_settings(s, kLoose);
      varnel_session_load_dictionary(s, path.c_str());
      for (char c : std::string_view("bhalobashi")) varnel_session_key(s, c, &commit, &preedit);
      sessions.push_back(s);
    }
    state.counters["per_session_KiB"] =
        static_cast<double>(varnel::testing::resident_kib() - before) / 100.0;
    for (VarnelSession* s : sessions) varnel_session_free(s);
    varnel_session_free(first);
  }
}
BENCHMARK(BM_LooseSessionResident)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
