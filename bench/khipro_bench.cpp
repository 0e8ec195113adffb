// The rule-based input engine: a key must cost the same whatever the size of
// the definition and however long the word is.
// The definitions here are generated: eight maps of random key sequences,
// four states, a vowel-sign map and the fusion_possible/shor_state pair.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "engine/khipro/input_method.hpp"
#include "engine/khipro/khipro.hpp"

namespace {

constexpr std::string_view kWord = "bhalobasha";  // ten keys

std::string generate(std::size_t rules) {
  std::mt19937 random(12345);
  const auto pick = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  constexpr std::size_t kMaps = 8;
  std::string text = "(map";
  for (std::size_t m = 0; m < kMaps; ++m) {
    text.append(" (m").append(std::to_string(m));
    // Every letter has a rule of its own somewhere, so every key is taken.
    if (m == 0) {
      for (const char c : letters) {
        text.append(" (\"").append(1, c).append("\" \"");
        varnel::utf8::append(text, U'\u0995' + static_cast<char32_t>(c - 'a'));
        text.append("\")");
      }
    }
    for (std::size_t r = 0; r < rules / kMaps; ++r) {
      std::string keys;
      for (std::size_t k = 0, n = 1 + pick(4); k < n; ++k) keys += letters[pick(letters.size())];
      text.append(" (\"").append(keys).append("\" \"");
      varnel::utf8::append(text, U'\u0995' + static_cast<char32_t>(pick(36)));
      text.append("\"");
      if (r % 7 == 0) text.append(" (mark m) (set v 1)");
      if (r % 11 == 0) text.append(" (cond ((> v 0) (delete @-) \"\u09CD\"))");
      text.append(")");
    }
    text.append(")");
  }
  text.append(
      " (sign (\"a\" \"\u09BE\") (\"i\" \"\u09BF\") (\"u\" \"\u09C1\") (\"e\" \"\u09C7\") "
      "(\"o\")))\n");
  text.append(
      "(state (init (m0 (shift consonant)) (m1 (shift consonant)) (m2) (m3))\n"
      " (consonant (sign (shift fusion_possible)) (m4) (m5 (shift consonant)) (m6))\n"
      " (fusion_possible (m7 (shift init)) (m0 (shift consonant)))\n"
      " (shor_state (m1) (m2 (shift consonant))))\n");
  return text;
}

std::shared_ptr<const varnel::khipro::InputMethod> definition(std::size_t rules) {
  return std::make_shared<const varnel::khipro::InputMethod>(
      varnel::khipro::InputMethod::parse(generate(rules)));
}

void rule_count(benchmark::State& state, const varnel::khipro::InputMethod& im) {
  std::size_t rules = 0;
  for (const auto& [name, list] : im.maps()) rules += list.size();
  state.counters["rules"] = static_cast<double>(rules);
}

// Typing a ten-key word key by key; "per_key" is the time of one key.
void khipro_key(benchmark::State& state) {
  const auto im = definition(static_cast<std::size_t>(state.range(0)));
  varnel::Khipro engine(im);
  for (auto _ : state) {
    engine.reset();
    for (const char c : kWord) benchmark::DoNotOptimize(engine.key(static_cast<char32_t>(c)));
  }
  rule_count(state, *im);
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(kWord.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(khipro_key)->Arg(100)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

std::shared_ptr<const varnel::khipro::InputMethod> example() {
  std::ifstream in(VARNEL_SOURCE_DIR "/data/khipro/example.khipro", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return std::make_shared<const varnel::khipro::InputMethod>(
      varnel::khipro::InputMethod::parse(text));
}

// The keys at position range(0) of one word without a break, through the
// example definition: each iteration types range(0) keys untimed, then times
// the next 64; the time is per key.
void khipro_key_at_position(benchmark::State& state) {
  static const auto im = example();
  constexpr std::string_view kText = "amartomarsonarbanglabhaikolkatabhalobashi";
  const auto position = static_cast<std::size_t>(state.range(0));
  std::u32string keys;
  while (keys.size() < position + 64) keys += varnel::utf8::decode(kText);
  varnel::Khipro engine(im);
  for (auto _ : state) {
    engine.reset();
    for (std::size_t i = 0; i < position; ++i) benchmark::DoNotOptimize(engine.key(keys[i]));
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = position; i < position + 64; ++i) {
      benchmark::DoNotOptimize(engine.key(keys[i]));
    }
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / 64);
  }
}
BENCHMARK(khipro_key_at_position)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(8000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void khipro_convert(benchmark::State& state) {
  const auto im = definition(static_cast<std::size_t>(state.range(0)));
  const std::u32string keys = varnel::utf8::decode(kWord);
  for (auto _ : state) benchmark::DoNotOptimize(im->convert(std::u32string_view(keys)));
  rule_count(state, *im);
}
BENCHMARK(khipro_convert)->Arg(100)->Arg(4000)->Unit(benchmark::kMicrosecond);

void khipro_parse(benchmark::State& state) {
  const std::string text = generate(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto im = varnel::khipro::InputMethod::parse(text);
    benchmark::DoNotOptimize(im);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(khipro_parse)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
