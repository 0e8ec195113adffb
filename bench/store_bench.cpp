// Word store benchmarks on the real default dictionary (hunspell-bn):
//  - the dictionary work of one keystroke: 23 exact lookups (the typed word
//    and its spelling variants) and one completion starting_with(prefix, 10),
//    over every prefix of 2,000 random dictionary words, reported as p50/p99
//    per keystroke (run with --benchmark_repetitions=5 for the median);
//  - Dictionary::open;
//  - Dictionary::frequency (one lookup) and a full for_each_frequency scan;
//  - UserData::words_starting_with on a store holding 10,000 learned words;
//  - UserData::import_list of 50,000 and of 200,000 lines.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/utf8.hpp"
#include "store/dictionary.hpp"
#include "store/user_data.hpp"

namespace {

constexpr const char* kDictionary = VARNEL_BINARY_DIR "/data/words.sqlite";
constexpr int kLookupsPerKey = 23;

// Letters that stand for one another in common misspellings; substituting
// them gives the spelling variants a ranking looks up.
const std::u32string_view kGroups[] = {U"িী", U"ুূ",   U"ইঈ", U"উঊ", U"সশষ",
                                       U"নণ", U"জয", U"রড়", U"তৎ", U"ংঙ"};

std::vector<std::string> variants(const std::string& word) {
  std::vector<std::string> out{word};
  const std::u32string chars = varnel::utf8::decode(word);
  for (std::size_t i = 0; i < chars.size() && out.size() < kLookupsPerKey; ++i) {
    for (const auto group : kGroups) {
      if (group.find(chars[i]) == std::u32string_view::npos) continue;
      for (const char32_t other : group) {
        if (other == chars[i] || out.size() == kLookupsPerKey) continue;
        std::u32string changed = chars;
        changed[i] = other;
        out.push_back(varnel::utf8::encode(changed));
      }
    }
  }
  // Pad with one-letter extensions, mostly misses, as a long word would give.
  for (const char32_t extra : std::u32string_view(U"কখগঘচছজঝটঠডঢতথদধনপফবভমযরলশসহ")) {
    if (out.size() == kLookupsPerKey) break;
    out.push_back(word + varnel::utf8::encode(extra));
  }
  return out;
}

struct Keystroke {
  std::string prefix;
  std::vector<std::string> lookups;
};

// Every dictionary word in a fixed random order.
const std::vector<std::string>& shuffled_words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> all;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(kDictionary, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(db, "SELECT word FROM words", -1, &statement, nullptr);
      while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        all.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
      }
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    std::mt19937 random(20261216);
    std::shuffle(all.begin(), all.end(), random);
    return all;
  }();
  return words;
}

// Every prefix of 2,000 random dictionary words.
const std::vector<Keystroke>& keystrokes() {
  static const std::vector<Keystroke> keys = [] {
    const auto& words = shuffled_words();
    std::vector<Keystroke> out;
    for (std::size_t w = 0; w < std::min<std::size_t>(words.size(), 2000); ++w) {
      const std::u32string chars = varnel::utf8::decode(words[w]);
      for (std::size_t n = 1; n <= chars.size(); ++n) {
        const std::string prefix = varnel::utf8::encode(chars.substr(0, n));
        out.push_back({prefix, variants(prefix)});
      }
    }
    return out;
  }();
  return keys;
}

double thread_cpu_micros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void BM_DictionaryKeystroke(benchmark::State& state) {
  auto opened = varnel::Dictionary::open(kDictionary);
  if (!opened) {
    state.SkipWithError(opened.error().c_str());
    return;
  }
  const varnel::Dictionary& dictionary = opened.value();
  const auto& keys = keystrokes();
  // Wall time per key, and the thread's CPU time (steadier on a busy machine).
  std::vector<double> micros(keys.size());
  std::vector<double> cpu(keys.size());
  std::size_t found = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const double cpu_start = thread_cpu_micros();
      const auto start = std::chrono::steady_clock::now();
      for (const auto& word : keys[k].lookups) found += dictionary.contains(word);
      auto words = dictionary.starting_with(keys[k].prefix, 10);
      benchmark::DoNotOptimize(words);
      micros[k] =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count();
      cpu[k] = thread_cpu_micros() - cpu_start;
    }
  }
  benchmark::DoNotOptimize(found);
  std::sort(micros.begin(), micros.end());
  std::sort(cpu.begin(), cpu.end());
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["cpu_p50_us"] = cpu[cpu.size() / 2];
  state.counters["cpu_p99_us"] = cpu[cpu.size() * 99 / 100];
}
BENCHMARK(BM_DictionaryKeystroke)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DictionaryOpen(benchmark::State& state) {
  for (auto _ : state) {
    auto dictionary = varnel::Dictionary::open(kDictionary);
    benchmark::DoNotOptimize(dictionary);
  }
}
BENCHMARK(BM_DictionaryOpen)->Unit(benchmark::kMicrosecond);

// The slowest completion: a one-letter prefix reads and ranks 400 rows (the
// first time; the dictionary keeps such answers).
void BM_DictionaryStartingWithOneLetter(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto dictionary = varnel::Dictionary::open(kDictionary);
    state.ResumeTiming();
    auto words = dictionary->starting_with("ক", 10);
    benchmark::DoNotOptimize(words);
  }
}
BENCHMARK(BM_DictionaryStartingWithOneLetter)->Unit(benchmark::kMicrosecond);

// One frequency lookup of a dictionary word, or (every other call) of a word
// with a letter added, mostly a miss.
void BM_DictionaryFrequency(benchmark::State& state) {
  auto dictionary = varnel::Dictionary::open(kDictionary);
  if (!dictionary || !dictionary->has_frequencies()) {
    state.SkipWithError("the dictionary has no frequency table");
    return;
  }
  const auto& words = shuffled_words();
  std::vector<std::string> asked;
  for (std::size_t i = 0; i < std::min<std::size_t>(words.size(), 4000); ++i) {
    asked.push_back(i % 2 == 0 ? words[i] : words[i] + "ক");
  }
  std::size_t i = 0;
  for (auto _ : state) {
    auto count = dictionary->frequency(asked[i++ % asked.size()]);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_DictionaryFrequency)->Unit(benchmark::kMicrosecond);

// Reading the whole frequency table (what building an index in memory at
// load time would cost).
void BM_DictionaryForEachFrequency(benchmark::State& state) {
  auto dictionary = varnel::Dictionary::open(kDictionary);
  if (!dictionary || !dictionary->has_frequencies()) {
    state.SkipWithError("the dictionary has no frequency table");
    return;
  }
  std::int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    dictionary->for_each_frequency([&](std::string_view, std::int64_t, int) { ++rows; });
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DictionaryForEachFrequency)->Unit(benchmark::kMillisecond);

class UserStore {
 public:
  UserStore() {
    std::string name = (std::filesystem::temp_directory_path() / "varnel-bench-XXXXXX").string();
    if (::mkdtemp(name.data()) != nullptr) folder_ = name;
  }
  ~UserStore() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  std::string path() const { return (folder_ / "user.sqlite").string(); }

 private:
  std::filesystem::path folder_;
};

void BM_UserWordsStartingWith(benchmark::State& state) {
  UserStore store;
  auto user = varnel::UserData::open(store.path());
  if (!user) {
    state.SkipWithError(user.error().c_str());
    return;
  }
  // 10,000 learned dictionary words, used 1 to 3 times; the prefixes typed
  // are their first one to three characters.
  const auto& words = shuffled_words();
  std::vector<std::string> prefixes;
  for (std::size_t w = 0; w < words.size() && user->learned_count() < 10000; ++w) {
    for (std::size_t i = 0; i < 1 + w % 3; ++i) user->learn(words[w]);
    const std::u32string chars = varnel::utf8::decode(words[w]);
    prefixes.push_back(varnel::utf8::encode(chars.substr(0, 1 + w % 3)));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    auto words = user->words_starting_with(prefixes[i++ % prefixes.size()], 10);
    benchmark::DoNotOptimize(words);
  }
  state.counters["learned"] = static_cast<double>(user->learned_count());
}
BENCHMARK(BM_UserWordsStartingWith)->Unit(benchmark::kMicrosecond);

// `varnel user import` of 50,000 shortcuts into a fresh store (the goal is at
// most 2 s), and of 200,000 lines into a list with room for 50,000: the
// write lock is held only while the rows are written.
void BM_UserImport(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += "key" + std::to_string(i) + "\tvalue " + std::to_string(i) + "\n";
  for (auto _ : state) {
    state.PauseTiming();
    UserStore store;
    auto user = varnel::UserData::open(store.path());
    state.ResumeTiming();
    if (!user) {
      state.SkipWithError(user.error().c_str());
      return;
    }
    const auto counts = user->import_list(varnel::List::Shortcuts, text);
    if (!counts) {
      state.SkipWithError(counts.error().c_str());
      return;
    }
    state.counters["added"] = static_cast<double>(counts->added);
    state.counters["rejected"] = static_cast<double>(counts->rejected);
  }
}
BENCHMARK(BM_UserImport)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
