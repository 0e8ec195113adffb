// Speed of the text tools: every number, money and date function, clean,
// the typing guide, key replay and emoji lookup; the one-time build of the
// emoji maps; and how much of the Bengali hunspell word list the typing guide
// can spell (counters "answered" and "answered_without_nukta_letters").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/tools/clean.hpp"
#include "engine/tools/emoji.hpp"
#include "engine/tools/numbers.hpp"
#include "engine/tools/type_keys.hpp"
#include "engine/tools/typing_guide.hpp"
#include "support/hunspell_words.hpp"

namespace {

void BM_NumberWords(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(varnel::number_words(12345678));
}
BENCHMARK(BM_NumberWords);

void BM_Taka(benchmark::State& state) {
  // Bengali digits with comma grouping, a decimal part and the taka sign.
  for (auto _ : state) benchmark::DoNotOptimize(varnel::taka("৳ ১২,৩৪,৫৬৭.৫০"));
}
BENCHMARK(BM_Taka);

void BM_Bangabda(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(varnel::bangabda(2024, 12, 31));
}
BENCHMARK(BM_Bangabda);

void BM_BnDigits(benchmark::State& state) {
  // Latin digits in a phone number and a year, inside Bengali text.
  for (auto _ : state) benchmark::DoNotOptimize(varnel::bn_digits("ফোন 01712-345678, 2024"));
}
BENCHMARK(BM_BnDigits);

void BM_Numbers(benchmark::State& state) {
  for (auto _ : state) {
    // Mixes Bengali-digit and Latin-digit numbers in one sentence.
    benchmark::DoNotOptimize(varnel::numbers("সভা হবে ১২-০৫-২০২৪ তারিখে, সকাল 10.30 টায়"));
  }
}
BENCHMARK(BM_Numbers);

void BM_Clean(benchmark::State& state) {
  // Holds doubled spaces, spaces before punctuation, no-break spaces, a zero-width space, a soft
  // hyphen, a tab and a CRLF ending.
  const std::string text =
      "  আমি  ভাত   খাই ।  তুমি কি খাবে ?\u00A0\u00A0বলো !\u200B\n  পরের\u00AD লাইন\t\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(varnel::clean(text));
}
BENCHMARK(BM_Clean);

void BM_HowToType(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(varnel::how_to_type("বাংলাদেশ"));
}
BENCHMARK(BM_HowToType);

void BM_TypeKeys(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(varnel::type_keys("ami banglay gan gai."));
}
BENCHMARK(BM_TypeKeys);

void BM_ByNameBengali(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(varnel::by_name("biRal"));
}
BENCHMARK(BM_ByNameBengali);

void BM_ByNameEnglish(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(varnel::by_name("TEA"));
}
BENCHMARK(BM_ByNameEnglish);

void BM_EmojiMapsBuild(benchmark::State& state) {
  for (auto _ : state) {
    // Builds the maps from the table text on each iteration, timing the build alone; the
    // first_by_name_ms context also includes a lookup.
    benchmark::DoNotOptimize(varnel::detail::build_emoji_maps(varnel::emoji_table_text()));
  }
}
BENCHMARK(BM_EmojiMapsBuild)->Unit(benchmark::kMillisecond);

// True when the word holds one of the precomposed letters U+09DC, U+09DD or U+09DF, or a letter
// followed by the nukta U+09BC; both spellings are checked.
bool has_nukta_letter(const std::string& word) {
  for (const char* letter :
       {"\u09DC", "\u09DD", "\u09DF", "\u09A1\u09BC", "\u09A2\u09BC", "\u09AF\u09BC"}) {
    if (word.find(letter) != std::string::npos) return true;
  }
  return false;
}

void BM_HowToTypeHunspell(benchmark::State& state) {
  const std::vector<std::string> words = varnel::testing::hunspell_bn_words();
  // An empty list is taken to mean the file is missing, so the run is skipped instead of reporting
  // ratios of zero.
  if (words.empty()) {
    state.SkipWithError("/usr/share/hunspell/bn_BD.dic not installed");
    return;
  }
  std::size_t answered = 0, without_nukta = 0;
  for (auto _ : state) {
    answered = without_nukta = 0;
    for (const auto& word : words) {
      // A word counts as answered only when how_to_type gives a result.
      if (!varnel::how_to_type(word)) continue;
      ++answered;
      // Before the nukta letters were handled, every word with one failed.
      if (!has_nukta_letter(word)) ++without_nukta;
    }
  }
  state.counters["words"] = static_cast<double>(words.size());
  // Fractions of the whole list: 9,000 answered out of 10,000 gives 0.9; the second counter also
  // divides by the whole list.
  state.counters["answered"] = static_cast<double>(answered) / words.size();
  state.counters["answered_without_nukta_letters"] =
      static_cast<double>(without_nukta) / words.size();
}
// One pass over the list yields the counts, so more iterations add nothing.
BENCHMARK(BM_HowToTypeHunspell)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The first lookup builds the emoji maps; time it once, before anything
  // else has touched them.
  const auto start = std::chrono::steady_clock::now();
  // Runs before Initialize, so no benchmark, including the by_name ones, has built the maps yet.
  benchmark::DoNotOptimize(varnel::by_name("biRal"));
  const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
  benchmark::AddCustomContext("first_by_name_ms", std::to_string(first.count()));

  benchmark::Initialize(&argc, argv);
  // Any flag the library does not know stops the run with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
