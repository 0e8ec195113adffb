// Unicode <-> Proshika on real Bengali: the words of the hunspell-bn list as
// running text, repeated to 1 MB, 10 MB and 100 MB (of Unicode text; the
// Proshika direction reads the Proshika form of the same text). Throughput
// is in bytes of input; the times of the three sizes show the cost growing
// with the text and no faster.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "engine/legacy/cp1252.hpp"
#include "engine/legacy/proshika.hpp"
#include "support/hunspell_words.hpp"

namespace {

std::string words() {
  const std::vector<std::string> list = varnel::testing::hunspell_bn_words();
  if (list.empty()) return "আমার সোনার বাংলা, আমি তোমায় ভালোবাসি। চিরদিন তোমার আকাশ, তোমার বাতাস\n";
  std::string out;
  for (std::size_t n = 1; n <= list.size(); ++n) {
    out += list[n - 1];
    out += n % 12 == 0 ? '\n' : ' ';  // lines of a dozen words
  }
  return out;
}

// Unicode text of at least `megabytes` MB, cut at a line end.
const std::string& unicode_text(std::int64_t megabytes) {
  static std::map<std::int64_t, std::string> texts;
  std::string& text = texts[megabytes];
  if (text.empty()) {
    const std::string base = words();
    const std::size_t size = static_cast<std::size_t>(megabytes) << 20;
    while (text.size() < size) text += base;
    text.resize(text.rfind('\n', size) + 1);
  }
  return text;
}

const std::string& proshika_text(std::int64_t megabytes) {
  static std::map<std::int64_t, std::string> texts;
  std::string& text = texts[megabytes];
  if (text.empty()) text = varnel::unicode_to_proshika(unicode_text(megabytes));
  return text;
}

void unicode_to_proshika(benchmark::State& state) {
  const std::string& text = unicode_text(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(varnel::unicode_to_proshika(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(unicode_to_proshika)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(unicode_to_proshika)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

void proshika_to_unicode(benchmark::State& state) {
  const std::string& text = proshika_text(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(varnel::proshika_to_unicode(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(proshika_to_unicode)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(proshika_to_unicode)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same text as bytes (what `varnel convert` reads from files).
void proshika_bytes_to_unicode(benchmark::State& state) {
  const std::string bytes = varnel::cp1252_encode(proshika_text(state.range(0))).bytes;
  for (auto _ : state) benchmark::DoNotOptimize(varnel::proshika_bytes_to_unicode(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(proshika_bytes_to_unicode)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
