// Loading and typing through the built-in fixed layouts. Loading happens
// every time the session builds an engine (backspace rebuilds it).
#include <benchmark/benchmark.h>

#include <string_view>

#include "engine/fixed/builtin.hpp"
#include "engine/fixed/fixed.hpp"

namespace {

void from_json(benchmark::State& state, std::string_view id) {
  const std::string_view text = *varnel::builtin_layout_text(id);
  for (auto _ : state) {
    auto layout = varnel::Layout::from_json(text);
    benchmark::DoNotOptimize(layout);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(from_json, jatiya, "jatiya")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(from_json, probhat, "probhat")->Unit(benchmark::kMicrosecond);

void builtin_layout(benchmark::State& state) {
  for (auto _ : state) {
    auto layout = varnel::builtin_layout("jatiya");
    benchmark::DoNotOptimize(layout);
  }
}
BENCHMARK(builtin_layout)->Unit(benchmark::kMicrosecond);

// One word of ten keys on Jatiya, key by key.
void fixed_word(benchmark::State& state) {
  varnel::Fixed fixed(*varnel::builtin_layout("jatiya"));
  constexpr std::u32string_view word = U"jdkgjhbdmx";
  for (auto _ : state) {
    fixed.reset();
    for (const char32_t key : word) benchmark::DoNotOptimize(fixed.key(key, false));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * word.size()));
}
BENCHMARK(fixed_word);

}  // namespace

BENCHMARK_MAIN();
