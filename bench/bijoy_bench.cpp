// Throughput of the Bijoy conversions on 1, 10 and 100 MB of real Bengali (the
// hunspell-bn words in a shuffled order, a few to a line) and on its Bijoy
// form, plus texts built to defeat any search that restarts from the start of
// the text or from the start of a cluster. The time should grow in step with
// the size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/cp1252.hpp"
#include "support/hunspell_words.hpp"

namespace {

// Real Bengali of about `bytes` bytes (UTF-8).
const std::string& bengali(std::size_t bytes) {
  static std::map<std::size_t, std::string> texts;
  auto& text = texts[bytes];
  if (!text.empty()) return text;
  auto words = varnel::testing::hunspell_bn_words();
  if (words.empty()) words.push_back("আমার সোনার বাংলা");
  std::mt19937 rng(7);
  std::shuffle(words.begin(), words.end(), rng);
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += words[i % words.size()];
    text += i % 10 == 9 ? '\n' : ' ';
  }
  return text;
}

const std::string& bijoy(std::size_t bytes) {
  static std::map<std::size_t, std::string> texts;
  auto& text = texts[bytes];
  if (text.empty()) text = varnel::unicode_to_bijoy(bengali(bytes));
  return text;
}

std::string repeated(std::string_view unit, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += unit;
  return text;
}

constexpr std::size_t megabyte = 1 << 20;

void BM_UnicodeToBijoy(benchmark::State& state) {
  const std::string& text = bengali(state.range(0) * megabyte);
  for (auto _ : state) benchmark::DoNotOptimize(varnel::unicode_to_bijoy(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_UnicodeToBijoy)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_BijoyToUnicode(benchmark::State& state) {
  const std::string& text = bijoy(state.range(0) * megabyte);
  for (auto _ : state) benchmark::DoNotOptimize(varnel::bijoy_to_unicode(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BijoyToUnicode)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The same text as the bytes of its glyphs (what `varnel convert` reads from
// files); the ল-phala under right-stem letters is the byte 0xAC there.
const std::string& bijoy_bytes(std::size_t bytes) {
  static std::map<std::size_t, std::string> texts;
  auto& text = texts[bytes];
  if (text.empty()) {
    for (const char32_t c : varnel::utf8::decode(bijoy(bytes))) {
      const auto byte = varnel::cp1252_byte(c);
      text += static_cast<char>(byte ? *byte : 0xAC);
    }
  }
  return text;
}

void BM_BijoyBytesToUnicode(benchmark::State& state) {
  const std::string& text = bijoy_bytes(state.range(0) * megabyte);
  for (auto _ : state) benchmark::DoNotOptimize(varnel::bijoy_bytes_to_unicode(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BijoyBytesToUnicode)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Hostile shapes: one endless cluster, a sign travelling over it, a run of
// rephs after a long run of vowel signs, rephs after a growing cluster.
const char* const hostile_unicode[] = {"ক্", "র্", "ক্\u200C", "ি"};
const char* const hostile_bijoy[] = {"v", "©", "‹©", "K"};

void BM_UnicodeToBijoyHostile(benchmark::State& state) {
  std::string text = repeated(hostile_unicode[state.range(0)], state.range(1) * megabyte);
  text += "কি";
  for (auto _ : state) benchmark::DoNotOptimize(varnel::unicode_to_bijoy(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_UnicodeToBijoyHostile)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 10}})
    ->Unit(benchmark::kMillisecond);

void BM_BijoyToUnicodeHostile(benchmark::State& state) {
  const std::size_t half = state.range(1) * megabyte / 2;
  std::string text = "K";
  text += repeated(hostile_bijoy[state.range(0)], half);
  text += repeated("©", half);
  for (auto _ : state) benchmark::DoNotOptimize(varnel::bijoy_to_unicode(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BijoyToUnicodeHostile)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 10}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
